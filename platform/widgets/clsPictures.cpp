/*
 * Matches a file extension to an encoder Qt has and writes or scales QImages without keeping
 * anything between calls. Saving by path picks the encoder from the extension, while saving to a
 * device takes the format from the caller.
 */
#include "platform/widgets/clsPictures.h"

#include "platform/base/TLPath.h"

#include <QImageWriter>

QString clsPictures::EncoderFor(const QString& ext) const {
    const QByteArray wanted = ext.trimmed().toLower().toLatin1();
    if (wanted.isEmpty()) return QString();
    for (const QByteArray& f : QImageWriter::supportedImageFormats())
        if (f == wanted) return QString::fromLatin1(f);
    return QString();
}

bool clsPictures::SavePicture(const QImage& picture, const QString& path, int quality) const {
    const QString format = EncoderFor(TLPath::Extension(path));
    // Refused before a writer exists, so a file already at path stays as it was.
    if (picture.isNull() || format.isEmpty()) return false;
    QImageWriter w(TLPath::Native(path), format.toLatin1());
    w.setQuality(quality);
    return w.write(picture);
}

bool clsPictures::SavePicture(const QImage& picture, QIODevice& device, const QString& format, int quality) const {
    if (picture.isNull() || format.isEmpty()) return false;
    QImageWriter w(&device, format.toLatin1());
    w.setQuality(quality);
    return w.write(picture);
}

QImage clsPictures::ScalePicture(const QImage& picture, int width, int height) const {
    if (picture.isNull() || width <= 0 || height <= 0) return QImage();
    // The aspect ratio is not kept: a 400 x 200 picture asked for at 100 x 100 comes out squeezed
    // to a square.
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
