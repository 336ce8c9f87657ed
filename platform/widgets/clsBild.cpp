/*
 * Builds a picture control out of a frame widget holding an image label above a caption label, and
 * keeps the picture itself apart from the widgets. BildCreate makes the widgets; the setters store
 * a picture, redraw through Show and then emit Change. Until BildCreate has run, a picture is only
 * remembered and the caption and geometry setters have no effect. Places are given in twips but
 * held by the frame in pixels. Clicks reach the object through an event filter on the image label.
 */
#include "platform/widgets/clsBild.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/Units.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

clsBild::clsBild(QObject* parent) : QObject(parent) {}

clsBild::~clsBild() {
    // The picture's control goes at the next turn of the event loop (a click on it may be what
    // ends its page).
    if (m_frame) {
        // Deletion waits for the event loop, so hiding takes the picture off the screen at once.
        m_frame->hide();
        m_frame->deleteLater();
    }
}

void clsBild::BildCreate(const QString& folder, QWidget* window, QWidget* container, long left, long top, long right,
                         long bottom, long index) {
    Q_UNUSED(window);
    if (m_frame) m_frame->deleteLater();
    m_folder = folder;
    // SetBildIndex may change this later; the signals carry the value held when they are emitted.
    m_index = index;
    m_frame = new QWidget(container);
    m_frame->setObjectName(QStringLiteral("picBild"));
    auto* lay = new QVBoxLayout(m_frame);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_image = new QLabel(m_frame);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFrameShape(QFrame::StyledPanel);
    m_image->setMinimumSize(1, 1);
    // With the size hint ignored and the minimum at one pixel, a large pixmap cannot force the
    // layout to widen the frame.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_caption = new QLabel(m_frame);
    // The caption is a record's text: shown as written, never as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    // A hidden caption takes no room in the layout, so the image fills the frame until a caption
    // that is not empty is set.
    m_caption->hide();
    lay->addWidget(m_image, 1);
    lay->addWidget(m_caption);
    m_image->installEventFilter(this);
    m_frame->setGeometry(Units::TwipsToPixelsX(int(left)), Units::TwipsToPixelsY(int(top)),
                         Units::TwipsToPixelsX(int(right - left)), Units::TwipsToPixelsY(int(bottom - top)));
    m_frame->show();
    // Draws a picture that was set before the control existed.
    Show();
}

QString clsBild::BildCaption() const { return m_caption ? m_caption->text() : QString(); }

void clsBild::SetBildCaption(const QString& caption) {
    if (!m_caption) return;
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

QWidget* clsBild::BildControl() const { return m_frame; }

void clsBild::SetFileName(const QString& fileName) {
    m_fileName = fileName;
    QString path = fileName;
    // Only the path used for loading gets the folder; m_fileName keeps the name as it was given.
    if (!m_folder.isEmpty() && QFileInfo(path).isRelative()) path = QDir(m_folder).filePath(path);
    m_picture = QPixmap(path);
    Show();
    Q_EMIT Change(m_index);
}

void clsBild::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    Show();
    Q_EMIT Change(m_index);
}

void clsBild::Show() {
    if (!m_image) return;
    if (m_picture.isNull()) {
        m_image->clear();
        return;
    }
    // Scaling starts from m_picture, not from the label's scaled copy, so repeated resizing does
    // not degrade it. A 400 x 200 picture in a 100 x 100 frame becomes 100 x 50. An empty frame
    // size would give a null pixmap, hence the picture's own size then.
    const QSize room = m_frame ? m_frame->size() : m_picture.size();
    m_image->setPixmap(m_picture.scaled(room.isEmpty() ? m_picture.size() : room, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
}

bool clsBild::Enabled() const { return m_frame ? m_frame->isEnabled() : false; }
void clsBild::SetEnabled(bool on) {
    if (m_frame) m_frame->setEnabled(on);
}

// The getters convert whole pixels back, so a value read may differ slightly from the twips that
// were set.
long clsBild::Left() const { return m_frame ? Units::PixelsToTwipsX(m_frame->x()) : 0; }
long clsBild::Top() const { return m_frame ? Units::PixelsToTwipsY(m_frame->y()) : 0; }
long clsBild::Width() const { return m_frame ? Units::PixelsToTwipsX(m_frame->width()) : 0; }
long clsBild::Height() const { return m_frame ? Units::PixelsToTwipsY(m_frame->height()) : 0; }
void clsBild::SetLeft(long t) {
    if (m_frame) m_frame->move(Units::TwipsToPixelsX(int(t)), m_frame->y());
}
void clsBild::SetTop(long t) {
    if (m_frame) m_frame->move(m_frame->x(), Units::TwipsToPixelsY(int(t)));
}
void clsBild::SetWidth(long t) {
    // Zero and negative sizes are ignored; Show then refits the picture to the frame.
    if (m_frame && t > 0) m_frame->resize(Units::TwipsToPixelsX(int(t)), m_frame->height());
    Show();
}
void clsBild::SetHeight(long t) {
    if (m_frame && t > 0) m_frame->resize(m_frame->width(), Units::TwipsToPixelsY(int(t)));
    Show();
}

bool clsBild::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("clsBild", "eventFilter", false, [&]() -> bool {
        // A release of any mouse button counts. The event still goes on to the base class, so the
        // label handles it as usual.
        if (watched == m_image && event->type() == QEvent::MouseButtonRelease && m_frame && m_frame->isEnabled())
            Q_EMIT Click(m_index);
        return QObject::eventFilter(watched, event);
    });
}
