/*
 * Packs page samples into one byte buffer of header, colour table and pixel rows, and turns such a
 * buffer back into a BMP file or a QImage. FromSamples builds the buffer and SetDib takes one
 * unchecked, so BmpFile and Picture ask IsValid first. Nothing is kept beside the buffer: size,
 * depth and table length are read from the header at each call. The row length formula stands in
 * FromSamples, DataSize and Picture and must stay the same in all three.
 */
#include "platform/widgets/clsDib.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kHeader = 40;

void Put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void Put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }
}  // namespace

// Gives 0 when the buffer ends before the field, so Width and Height answer 0 on an empty object
// and IsValid rejects it.
quint32 clsDib::U32(int offset) const {
    return m_dib.size() >= offset + 4 ? qFromLittleEndian<quint32>(m_dib.constData() + offset) : 0;
}

int clsDib::Width() const { return int(qint32(U32(4))); }
int clsDib::Height() const { return int(qint32(U32(8))); }
int clsDib::BitCount() const { return m_dib.size() >= kHeader ? qFromLittleEndian<quint16>(m_dib.constData() + 14) : 0; }
int clsDib::XPelsPerMeter() const { return int(qint32(U32(24))); }
int clsDib::YPelsPerMeter() const { return int(qint32(U32(28))); }

int clsDib::ColorTableEntries() const {
    const int bits = BitCount();
    const int used = int(U32(32));
    const bool bitFields = U32(16) == 3;
    if (bits == 1 || bits == 4 || bits == 8) return used ? used : 1 << bits;
    // The three 4-byte colour masks after the header count as table entries here, so that DataSize
    // and the pixel offset step over them: with used 0 the pixels start 12 bytes after the header.
    if ((bits == 16 || bits == 32) && bitFields) return used + 3;
    return used;
}

qsizetype clsDib::DataSize() const {
    // Rounds the row up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // = 8 words, 32 bytes.
    const qsizetype row = ((qsizetype(BitCount()) * Width() + 31) / 32) * 4;
    return 4 * qsizetype(ColorTableEntries()) + row * std::abs(Height());
}

bool clsDib::IsValid() const {
    // A negative height passes, as it marks rows stored top down.
    if (m_dib.size() < kHeader || U32(0) != kHeader || Width() <= 0 || Height() == 0) return false;
    const int bits = BitCount();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    return m_dib.size() >= kHeader + DataSize();
}

bool clsDib::FromSamples(const QByteArray& samples, int width, int height, int channels, int depth, int bytesPerLine,
                         double resolution) {
    // Cleared before the checks, so a refused page leaves the object empty and invalid instead of
    // holding the previous one.
    m_dib.clear();
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3) || (depth != 1 && depth != 8 && depth != 16) ||
        (depth == 1 && channels != 1) || samples.size() < qsizetype(bytesPerLine) * height)
        return false;
    const int bits = depth == 1 ? 1 : channels * 8;
    // These counts must equal what ColorTableEntries derives from a header whose used field is 0:
    // 2 for 1 bit, 256 for 8, none for 24.
    const int entries = bits == 24 ? 0 : (bits == 1 ? 2 : 256);
    const qsizetype row = ((qsizetype(bits) * width + 31) / 32) * 4;
    // The zero fill does part of the work: the compression and table count fields, the black entry
    // of the 1-bit table and the row padding are not written later.
    m_dib = QByteArray(kHeader + 4 * entries + row * height, '\0');
    // Dots per inch to dots per metre: 300 dpi gives 3000000 / 254, rounded to 11811.
    const quint32 ppm = quint32(std::lround(resolution * 10000.0 / 254.0));
    Put32(m_dib, 0, kHeader);
    Put32(m_dib, 4, quint32(width));
    Put32(m_dib, 8, quint32(height));
    Put16(m_dib, 12, 1);
    Put16(m_dib, 14, quint16(bits));
    Put32(m_dib, 20, quint32(row * height));
    Put32(m_dib, 24, ppm);
    Put32(m_dib, 28, ppm);
    char* table = m_dib.data() + kHeader;
    if (bits == 1) {
        // A set bit is black, as the scanner gives it: entry 0 white, entry 1 black.
        table[0] = table[1] = table[2] = char(0xFF);
    } else if (bits == 8) {
        for (int i = 0; i < 256; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = char(i);
    }
    const int step = depth == 16 ? 2 : 1;
    // Samples of 16 bits come in the machine's byte order: the high byte is the one kept.
    const int high = depth == 16 ? (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 0) : 0;
    char* pixels = table + 4 * entries;
    for (int y = 0; y < height; ++y) {
        const char* src = samples.constData() + qsizetype(y) * bytesPerLine;
        char* dst = pixels + qsizetype(height - 1 - y) * row;  // bottom up
        if (bits == 1) {
            memcpy(dst, src, size_t((width + 7) / 8));
        } else if (bits == 8) {
            for (int x = 0; x < width; ++x) dst[x] = src[x * step + high];
        } else {
            // Swaps red and blue: with 8-bit samples, byte 3 of the target row (blue of pixel 1)
            // comes from source byte 3 + 2 = 5.
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) dst[3 * x + c] = src[(3 * x + (2 - c)) * step + high];  // BGR
        }
    }
    return true;
}

QByteArray clsDib::BmpFile() const {
    if (!IsValid()) return {};
    const qsizetype data = DataSize();
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, quint32(54 + data));
    // Where the pixels start in the file: 54 for 24 bits without a table, 54 + 1024 = 1078 for
    // grey with 256 entries.
    Put32(file, 10, quint32(54 + 4 * ColorTableEntries()));
    file += m_dib.left(kHeader + data);
    return file;
}

QImage clsDib::Picture() const {
    if (!IsValid()) return {};
    const int bits = BitCount();
    const int width = Width();
    const int height = std::abs(Height());
    QImage::Format format = QImage::Format_Invalid;
    if (U32(16) == 0) {  // uncompressed rows
        if (bits == 1) format = QImage::Format_Mono;
        else if (bits == 8) format = QImage::Format_Indexed8;
        else if (bits == 24) format = QImage::Format_BGR888;
    }
    QImage image;
    if (format == QImage::Format_Invalid) {
        // Other layouts through the image reader, without its size limit: scanned pages go beyond it.
        const int limit = QImageReader::allocationLimit();
        // The limit holds for the whole process, so it is put back right after the load.
        QImageReader::setAllocationLimit(0);
        image.loadFromData(BmpFile(), "BMP");
        QImageReader::setAllocationLimit(limit);
        return image;
    }
    // The rows are copied as they are (a colour A4 page at 600 dpi is larger than the image
    // reader takes at once), turned top down.
    image = QImage(width, height, format);
    if (image.isNull()) return image;  // not enough memory
    const int entries = ColorTableEntries();
    const char* table = m_dib.constData() + kHeader;
    if (format != QImage::Format_BGR888) {
        QList<QRgb> colours;
        colours.reserve(entries);
        for (int i = 0; i < entries; ++i)
            colours << qRgb(uchar(table[4 * i + 2]), uchar(table[4 * i + 1]), uchar(table[4 * i]));
        image.setColorTable(colours);
    }
    const qsizetype row = ((qsizetype(bits) * width + 31) / 32) * 4;
    const qsizetype used = std::min<qsizetype>(row, image.bytesPerLine());
    const char* pixels = table + 4 * qsizetype(entries);
    const bool bottomUp = Height() > 0;
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels + qsizetype(bottomUp ? height - 1 - y : y) * row, size_t(used));
    if (XPelsPerMeter() > 0) image.setDotsPerMeterX(XPelsPerMeter());
    if (YPelsPerMeter() > 0) image.setDotsPerMeterY(YPelsPerMeter());
    return image;
}
