#pragma once
// The runtime's picture object: encoders by file extension and saving with a quality, scaling.
// Pictures are QImage here; a null image stands for no picture.
#include <QImage>
#include <QString>

class QIODevice;

class clsPictures {
public:
    // The image format that writes files of extension ext (no dot, any case); empty when none.
    QString EncoderFor(const QString& ext) const;
    // Writes picture to path with the encoder of its extension at quality (0-100); true when written.
    bool SavePicture(const QImage& picture, const QString& path, int quality) const;
    // The same into an open device, in the given format (as EncoderFor names it).
    bool SavePicture(const QImage& picture, QIODevice& device, const QString& format, int quality) const;
    // The picture scaled to width x height pixels.
    QImage ScalePicture(const QImage& picture, int width, int height) const;
};
