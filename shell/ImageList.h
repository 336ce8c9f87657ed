#pragma once
// The toolbar's image list: square pictures of one size under text keys ("R1", "A5").
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QString>

class ImageList {
public:
    int PixelSize() const { return m_size; }
    void SetPixelSize(int size) { m_size = size; }
    void Clear() { m_images.clear(); }
    void Add(const QString& key, const QPixmap& picture);
    bool Contains(const QString& key) const { return m_images.contains(key); }
    QIcon Icon(const QString& key) const;
    int Count() const { return static_cast<int>(m_images.size()); }
    QStringList Keys() const { return m_images.keys(); }

    // The program's own icons (numbers 16000 + n of its resources); a null pixmap when it
    // has none of that number.
    static QPixmap OwnIcon(int n, int size);

private:
    int m_size = 16;
    QMap<QString, QPixmap> m_images;
};
