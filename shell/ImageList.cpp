/*
 * Keeps pictures under text keys, scaled as they are added, and maps fixed icon numbers to the
 * application style's pictures. The size has to be set before adding, because SetPixelSize does
 * not rescale what is stored.
 */
#include "shell/ImageList.h"

#include <QApplication>
#include <QStyle>

void ImageList::Add(const QString& key, const QPixmap& picture) {
    // A null picture changes nothing: an entry already under the key stays.
    if (picture.isNull()) return;
    // The proportions are kept, so at size 16 a 32 x 16 picture becomes 16 x 8.
    m_images.insert(key, picture.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QIcon ImageList::Icon(const QString& key) const {
    const auto it = m_images.constFind(key);
    return it == m_images.constEnd() ? QIcon() : QIcon(it.value());
}

QPixmap ImageList::OwnIcon(int n, int size) {
    // 1 end, 2 print, 3 preview, 4 open, 5 new letter, 6 save; 37 help, 45 and 46 back/forward.
    QStyle::StandardPixmap sp;
    switch (n) {
    case 1: sp = QStyle::SP_DialogCloseButton; break;
    case 2: sp = QStyle::SP_DialogSaveButton; break;
    case 3: sp = QStyle::SP_FileDialogContentsView; break;
    case 4: sp = QStyle::SP_DialogOpenButton; break;
    case 5: sp = QStyle::SP_FileIcon; break;
    case 6: sp = QStyle::SP_DriveFDIcon; break;
    case 37: sp = QStyle::SP_DialogHelpButton; break;
    case 45: sp = QStyle::SP_ArrowBack; break;
    case 46: sp = QStyle::SP_ArrowForward; break;
    default: return QPixmap();
    }
    return QApplication::style()->standardIcon(sp).pixmap(size, size);
}
