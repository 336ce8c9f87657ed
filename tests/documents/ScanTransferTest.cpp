// Pages from SANE's test backend into files: BMP at 24, 8 and 1 bits, an extension without an
// encoder as BMP, JPEG through its encoder at quality 90, PDF; the files as outside readers see
// them and the pixels as the command-line scanner reads them; failures leave no file and an
// existing file as it was.
#include "ScanTestSupport.h"
#include "documents/clsScanHelper.h"
#include "platform/widgets/clsDib.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QDir>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The page is 80 x 100 mm, but the device's area reaches to 200 mm. This lets a test tell the
// preset page from the whole area.
const QByteArray kGeometry = "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\ngeometry_max 200.0\n";

using TestFiles::ReadBytes;

// Reads four bytes in the little-endian order of BMP headers without checking the length, so
// callers make sure first that the array is long enough.
quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The pixel offsets follow from the BMP layout: 14 bytes of file header and 40 of info header make
// 54. The palette comes on top with 4 bytes a colour, so 256 colours give 1078 and 2 colours give
// 62. The row for ohne.xyz expects the same as farbe.bmp, as its extension has no encoder.
TEST(ScanTransfer, BitmapFilesAtEachColourType) {
    ScanTest::SaneConfig("test\n", 1, kGeometry + "test-picture \"Color pattern\"\n");
    const QString dir = TestEnv::Folder(QStringLiteral("scans"));
    struct Case {
        long colourType;
        const char* name;
        int bits, offset;
        const char* mode;
        const char* depth;
    } cases[] = {{2, "farbe.bmp", 24, 54, "Color", "8"},
                 {1, "grau.bmp", 8, 1078, "Gray", "8"},
                 {0, "sw.bmp", 1, 62, "Gray", "1"},
                 {2, "ohne.xyz", 24, 54, "Color", "8"}};
    for (const Case& c : cases) {
        clsScanHelper h;
        ASSERT_TRUE(h.Twain());
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.name);
        const QImage picture = h.TransferWithoutUI(100, c.colourType, 0, 0, 80, 100, path);
        ASSERT_FALSE(picture.isNull()) << c.name;
        // Scans the same area at the same resolution from outside. Colour type 0 is compared with
        // gray at a depth of 1, which is how the black and white page is asked for here.
        const QImage expected = ScanTest::Scanimage({QStringLiteral("--mode"), QString::fromLatin1(c.mode), QStringLiteral("--depth"),
                                                     QString::fromLatin1(c.depth), QStringLiteral("--resolution"), QStringLiteral("100"),
                                                     QStringLiteral("-l"), QStringLiteral("0"), QStringLiteral("-t"), QStringLiteral("0"),
                                                     QStringLiteral("-x"), QStringLiteral("80"), QStringLiteral("-y"), QStringLiteral("100")});
        ASSERT_FALSE(expected.isNull()) << c.name;
        const QByteArray b = ReadBytes(path);
        // Protects the header reads below, the last of which ends at byte 30.
        ASSERT_GE(b.size(), 54) << c.name;
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(U32(b, 2), quint32(b.size())) << c.name;  // nothing after the last row
        EXPECT_EQ(int(U32(b, 10)), c.offset) << c.name;
        EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28), c.bits) << c.name;
        // BMP rows are filled up to a multiple of 4 bytes. A row of 315 pixels takes 945 bytes at
        // 24 bits and is stored in 948, at 8 bits in 316, and at 1 bit in 40.
        const int row = ((c.bits * expected.width() + 31) / 32) * 4;
        EXPECT_EQ(b.size(), c.offset + row * expected.height()) << c.name;
        EXPECT_EQ(ScanTest::FileType(path).contains(QStringLiteral("%1 x %2 x %3").arg(expected.width()).arg(expected.height()).arg(c.bits)), true)
            << ScanTest::FileType(path).toStdString();
        // Every pixel as the command-line scanner reads it.
        QImage shown;
        // The format is named, so the bytes have to be readable as BMP and no other reader is
        // tried.
        ASSERT_TRUE(shown.loadFromData(b, "BMP")) << c.name;
        // Both sides are brought to RGB32 first, because one may hold palette indexes and the
        // other gray or colour values, and images of different formats do not compare as equal.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)) << c.name;
        EXPECT_EQ(picture.size(), expected.size());
    }
}

// The picture, the JPEG and the PDF of a page show the colours the command-line scanner reads, at
// each colour type: a pixel of the pattern in every file as an outside reader decodes it.
TEST(ScanTransfer, PicturesAndFilesShowTheScannersColours) {
    ScanTest::SaneConfig("test\n", 1, kGeometry + "test-picture \"Color pattern\"\n");
    const QString dir = TestEnv::Folder(QStringLiteral("farben"));
    struct Case {
        long colourType;
        const char* mode;
        const char* depth;
    } cases[] = {{2, "Color", "8"}, {1, "Gray", "8"}, {0, "Gray", "1"}};
    for (const Case& c : cases) {
        // No left or top is given, unlike in the test above: the configuration has both at 0
        // already.
        const QImage expected = ScanTest::Scanimage({QStringLiteral("--mode"), QString::fromLatin1(c.mode), QStringLiteral("--depth"),
                                                     QString::fromLatin1(c.depth), QStringLiteral("--resolution"), QStringLiteral("100"),
                                                     QStringLiteral("-x"), QStringLiteral("80"), QStringLiteral("-y"), QStringLiteral("100")})
                                      .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << c.mode << c.depth;
        clsScanHelper h;
        // The colour type in the name keeps the passes apart, so each reads the files it wrote
        // itself.
        const QString jpg = dir + QStringLiteral("/seite%1.jpg").arg(c.colourType);
        const QString pdf = dir + QStringLiteral("/seite%1.pdf").arg(c.colourType);
        const QImage picture = h.TransferWithoutUI(100, c.colourType, 0, 0, 80, 100, jpg);
        ASSERT_FALSE(picture.isNull()) << c.colourType;
        // The returned picture has to match exactly, as it has not gone through JPEG; only the two
        // files get a tolerance.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), expected) << c.colourType;
        // A second scan of the same page. The test pattern does not change between scans, so one
        // expected image serves for both files.
        ASSERT_FALSE(h.TransferWithoutUI(100, c.colourType, 0, 0, 80, 100, pdf).isNull()) << c.colourType;
        QImage fromJpg;
        ASSERT_TRUE(fromJpg.load(jpg)) << c.colourType;
        // The picture the PDF holds, as an outside reader takes it out.
        QProcess extract;
        // The last argument is a prefix to which pdfimages adds a number starting at 000, so the
        // page's only picture becomes seite-000.png. It is loaded before the next pass writes the
        // same name again.
        extract.start(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, dir + QStringLiteral("/seite")});
        extract.waitForFinished(20000);
        QImage fromPdf;
        ASSERT_TRUE(fromPdf.load(dir + QStringLiteral("/seite-000.png"))) << c.colourType;
        // The loops below run over the expected size and read the same positions in both files, so
        // other sizes must stop the test here.
        ASSERT_EQ(fromJpg.size(), expected.size());
        ASSERT_EQ(fromPdf.size(), expected.size());
        // The pattern's lines are a few pixels apart, too fine for JPEG (in the PDF too) to keep
        // each pixel: each channel is compared by its mean difference (about 25 at most at
        // quality 90), well below the difference red and blue swapped give (about 60).
        for (const QImage* got : {&fromJpg, &fromPdf}) {
            // same adds up the difference for red, green and blue separately. swapped sets the red
            // that was read against the blue that was expected, which would come out small if the
            // two channels had changed places.
            double same[3] = {}, swapped = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb w = expected.pixel(x, y), g = got->pixel(x, y);
                    same[0] += std::abs(qRed(g) - qRed(w));
                    same[1] += std::abs(qGreen(g) - qGreen(w));
                    same[2] += std::abs(qBlue(g) - qBlue(w));
                    swapped += std::abs(qRed(g) - qBlue(w));
                }
            // Dividing by the number of pixels gives a mean difference on the scale of 0 to 255.
            // It is a double, so the division keeps its fraction.
            const double n = double(expected.width()) * expected.height();
            // The limit of 35 lies between the loss JPEG causes, about 25, and the 60 or so of
            // swapped channels.
            for (double d : same) EXPECT_LT(d / n, 35.0) << c.colourType << (got == &fromJpg ? " jpg" : " pdf");
            // In gray pages red and blue are equal, so the swapped sum would be as small as the
            // others and the check would fail. Only the colour page can show the order of the
            // channels.
            if (c.colourType == 2) {
                EXPECT_GT(swapped / n, 50.0) << (got == &fromJpg ? " jpg" : " pdf");
            }
        }
    }
}

TEST(ScanTransfer, JpegThroughItsEncoderIntoANewFolder) {
    ScanTest::SaneConfig("test\n", 1, kGeometry + "test-picture \"Color pattern\"\n");
    // Neither neu nor tief exists yet, so the transfer has to create both levels before it can
    // write.
    const QString path = TestEnv::Folder(QStringLiteral("scans")) + QStringLiteral("/neu/tief/seite.jpg");
    clsScanHelper h;
    const QImage picture = h.TransferWithoutUI(100, 2, 0, 0, 80, 100, path);
    ASSERT_FALSE(picture.isNull());
    const QByteArray b = ReadBytes(path);
    ASSERT_GE(b.size(), 2);
    // FF D8 is the marker each JPEG file begins with.
    EXPECT_EQ(b.left(2), QByteArray("\xFF\xD8"));
    QBuffer same;
    same.open(QIODevice::WriteOnly);
    // Encoding the returned picture again at quality 90 must give the very bytes of the file. This
    // holds only if the picture is the one that was encoded, not one read back from the JPEG, and
    // if quality and encoder agree.
    picture.save(&same, "JPG", 90);
    EXPECT_EQ(b, same.data());
    const QImage expected = ScanTest::Scanimage({QStringLiteral("--mode"), QStringLiteral("Color"), QStringLiteral("--resolution"),
                                                 QStringLiteral("100"), QStringLiteral("-x"), QStringLiteral("80"), QStringLiteral("-y"),
                                                 QStringLiteral("100")});
    EXPECT_TRUE(ScanTest::FileType(path).contains(QStringLiteral("%1x%2").arg(expected.width()).arg(expected.height())))
        << ScanTest::FileType(path).toStdString();
}

TEST(ScanTransfer, SolidBlackWholeAreaAndBitmapObject) {
    ScanTest::SaneConfig("test\n", 1, kGeometry + "test-picture \"Solid black\"\n");
    clsScanHelper h;
    // The bit depth follows the colour type: 0 gives 1 bit, 1 gives 8 and 2 gives 24.
    for (long ct : {0L, 1L, 2L}) {
        std::shared_ptr<clsDib> dib = h.TransferWithoutUIBmp(50, ct, 0, 0, 0, 0);  // right and bottom 0: the whole area
        ASSERT_TRUE(dib) << ct;
        EXPECT_TRUE(dib->IsValid());
        EXPECT_EQ(dib->BitCount(), ct == 0 ? 1 : ct == 1 ? 8 : 24);
        // Gray serves for all three colour types, because only the size is compared. The 200 mm
        // asked for are the device's limit from geometry_max, not the 80 x 100 mm of the preset
        // page.
        const QImage whole = ScanTest::Scanimage({QStringLiteral("--mode"), QStringLiteral("Gray"), QStringLiteral("--resolution"),
                                                  QStringLiteral("50"), QStringLiteral("-x"), QStringLiteral("200"), QStringLiteral("-y"),
                                                  QStringLiteral("200")});
        EXPECT_EQ(QSize(dib->Width(), dib->Height()), whole.size()) << ct;
        // 50 / 0.0254 is 1968.5 dots per metre, rounded up to 1969.
        EXPECT_EQ(dib->XPelsPerMeter(), 1969);  // 50 dpi
        const QImage picture = dib->Picture();
        // The first and the last pixel together show that the data reaches the end of the picture.
        // At 1 bit they also show that the palette is not reversed, which would turn black into
        // white.
        EXPECT_EQ(qGray(picture.pixel(0, 0)), 0) << ct;
        EXPECT_EQ(qGray(picture.pixel(picture.width() - 1, picture.height() - 1)), 0) << ct;
    }
}

TEST(ScanTransfer, AFailedReadWritesNothing) {
    for (const char* code : {"SANE_STATUS_JAMMED", "SANE_STATUS_IO_ERROR", "SANE_STATUS_COVER_OPEN"}) {
        // The backend answers reads with the given status, so the scan starts from a working
        // device and fails only while the page is being read.
        ScanTest::SaneConfig("test\n", 1, kGeometry + "enable-test-options true\nread-status-code \"" + QByteArray(code) + "\"\n");
        const QString dir = TestEnv::Folder(QStringLiteral("fehler"));
        const QString fresh = dir + QStringLiteral("/neu.jpg"), old = dir + QStringLiteral("/alt.bmp");
        {
            // The inner block closes the file, so its content is on disk before the scan tries the
            // same name.
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("bisher");
        }
        clsScanHelper h;
        EXPECT_TRUE(h.TransferWithoutUI(50, 2, 0, 0, 80, 100, fresh).isNull()) << code;
        EXPECT_TRUE(h.TransferWithoutUI(50, 2, 0, 0, 80, 100, old).isNull()) << code;
        EXPECT_FALSE(h.TransferWithoutUIBmp(50, 2, 0, 0, 80, 100)) << code;
        EXPECT_FALSE(QFile::exists(fresh)) << code;
        EXPECT_EQ(ReadBytes(old), QByteArray("bisher")) << code;
        // Hidden files are listed too, so a temporary file left by a failed transfer would show up
        // here.
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("alt.bmp")})
            << code;
    }
}

TEST(ScanTransfer, OnePagePdfSizedFromTheResolution) {
    ScanTest::SaneConfig("test\n", 1, kGeometry + "test-picture \"Color pattern\"\n");
    const QString path = TestEnv::Folder(QStringLiteral("pdf")) + QStringLiteral("/scan.pdf");
    clsScanHelper h;
    const QImage picture = h.TransferWithoutUI(100, 2, 0, 0, 80, 100, path);
    ASSERT_FALSE(picture.isNull());
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // The line end in the pattern keeps a count such as 10 from passing as 1.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // The page measures the picture at its resolution: pixels / 100 dpi * 72 points.
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // At 100 dpi a width of 315 pixels gives 226.8 points. The tolerance of one point leaves room
    // for rounding in the file and in the output of pdfinfo.
    EXPECT_NEAR(m.captured(1).toDouble(), picture.width() * 72.0 / 100.0, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), picture.height() * 72.0 / 100.0, 1.0);
    // Only the PDF itself may remain, without a picture or temporary file beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("scan.pdf")});
}

// The device takes whole dots per inch only: 50.45 asked is scanned at 50, and the page is
// sized from the 50 the device holds, not from what was asked.
TEST(ScanTransfer, ThePageIsSizedFromTheResolutionTheDeviceHolds) {
    ScanTest::SaneConfig("test\n", 1, kGeometry + "test-picture \"Color pattern\"\n");
    const QString path = TestEnv::Folder(QStringLiteral("pdf-gerundet")) + QStringLiteral("/scan.pdf");
    clsScanHelper h;
    // The fraction is the point of this test: it makes the resolution asked for differ from the
    // one the device uses.
    const QImage picture = h.TransferWithoutUI(50.45f, 2, 0, 0, 80, 100, path);
    ASSERT_FALSE(picture.isNull());
    // 80 mm at 50 dpi, as the device scanned it.
    EXPECT_NEAR(picture.width(), 80 / 25.4 * 50, 1.5);
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // The tolerance is narrow enough to tell the two resolutions apart: 157 pixels give 226.1
    // points at 50 dpi but 224.1 at 50.45.
    EXPECT_NEAR(m.captured(1).toDouble(), picture.width() * 72.0 / 50.0, 0.3);
    EXPECT_NEAR(m.captured(2).toDouble(), picture.height() * 72.0 / 50.0, 0.3);
}

}  // namespace
