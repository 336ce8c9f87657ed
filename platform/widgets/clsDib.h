#pragma once
// The runtime's bitmap object: a packed device-independent bitmap as scanners deliver it, the
// 40-byte header, its colour table and the pixel rows bottom up, each padded to 4 bytes. Made
// from a page of samples (1 bit with 1 black, 8-bit grey, 8 or 16 bits per colour sample), it
// answers the picture and the bytes of a BMP file.
#include <QByteArray>
#include <QImage>

class clsDib {
public:
    // Samples of one page: width x height pixels, channels 1 or 3, depth 1, 8 or 16 bits per
    // sample (16 cut to 8), rows of bytesPerLine; resolution in dots per inch.
    bool FromSamples(const QByteArray& samples, int width, int height, int channels, int depth, int bytesPerLine,
                     double resolution);
    // Takes a packed DIB as it is.
    void SetDib(const QByteArray& packed) { m_dib = packed; }
    bool IsValid() const;

    const QByteArray& Packed() const { return m_dib; }
    int Width() const;
    int Height() const;
    int BitCount() const;
    int XPelsPerMeter() const;
    int YPelsPerMeter() const;
    // Entries of the colour table (4 bytes each) as the header and the bit count give them.
    int ColorTableEntries() const;
    // The bytes after the header: colour table and rows.
    qsizetype DataSize() const;
    // The 14-byte file header, the header and the data: a BMP file.
    QByteArray BmpFile() const;
    QImage Picture() const;

private:
    quint32 U32(int offset) const;
    QByteArray m_dib;
};
