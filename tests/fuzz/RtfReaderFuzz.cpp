// Feeds the RTF reader mutated documents for a bounded time. Built with AddressSanitizer and
// UBSan as a test of its own: a memory error or undefined behaviour ends it with a report.
//   fuzz_rtf_reader [--seconds N] [--seed N] [--seeds FOLDER]
#include "platform/tlrtm/rtf/RtfReader.h"
#include "platform/tlrtm/rtf/RtfWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {
// Fragments aimed at a parser's edges: unbalanced braces, escapes cut short, numbers far out of
// range and bytes above 0x7f. They are inserted as C strings, so a token cannot carry a NUL; that
// byte has to come from a flip or a seed file.
const char* const kTokens[] = {"{", "}", "\\", "\\'", "\\'8", "\\u-", "\\u65535", "\\uc0", "\\uc9 ", "\\bin",
                               "\\bin99999999 ", "\\*", "\\*\\", "{\\*\\x ", "{\\pict ", "{\\fonttbl", "{\\colortbl;",
                               "\\red300", "\\f-1 ", "\\fs-4 ", "\\cf999 ", "\\par", "\\line", "\\tab", "\\cell",
                               "\\row", "\\plain", "\\pard", "\\qc", "\\li-99999999999 ", "\\'zz", "\\\r\n", ";",
                               "\xff", "\x80", "{\\field{\\*\\fldinst x}{\\fldrslt y}}", "\\-", "\\~"};

// Makes 1 to 8 random edits on a copy of the input. The choices come from rng alone, so the same
// seed number and the same seed list give the same inputs again. The list must not be empty,
// because case 3 indexes into it.
QByteArray Mutate(const QByteArray& in, const std::vector<QByteArray>& seeds, QRandomGenerator& rng) {
    QByteArray s = in;
    const int steps = 1 + int(rng.bounded(8));
    for (int i = 0; i < steps; ++i) {
        // The range includes the end, so a text of 10 bytes gives 0 to 10 and an insert can also
        // append. The byte flip below clamps 10 back to 9.
        const int pos = s.isEmpty() ? 0 : int(rng.bounded(quint32(s.size() + 1)));
        switch (rng.bounded(6)) {
        case 0:  // flip a byte
            if (!s.isEmpty()) s[qMin(pos, int(s.size()) - 1)] = char(rng.bounded(256));
            break;
        case 1:  // insert a token
            s.insert(pos, kTokens[rng.bounded(quint32(std::size(kTokens)))]);
            break;
        case 2:  // delete a stretch
            s.remove(pos, int(rng.bounded(32)));
            break;
        case 3: {  // splice in a piece of another seed
            const QByteArray& o = seeds[rng.bounded(quint32(seeds.size()))];
            if (!o.isEmpty()) {
                const int from = int(rng.bounded(quint32(o.size())));
                s.insert(pos, o.mid(from, int(rng.bounded(200))));
            }
            break;
        }
        case 4:  // repeat a stretch
            // mid() hands back a copy, so inserting into s does not disturb its own source. A
            // repeat count of 0 inserts nothing; the largest insert is 63 * 19 = 1197 bytes.
            s.insert(pos, s.mid(pos, int(rng.bounded(64))).repeated(int(rng.bounded(20))));
            break;
        default:  // digits after a control word
            // Up to 19 digits with a possible minus sign: landing behind a control word, they
            // exceed what an int parameter can hold.
            s.insert(pos, QByteArray::number(qint64(rng.generate64())));
            break;
        }
        // Repeats and splices could otherwise pile up; the cap keeps a single run short.
        if (s.size() > 200000) s.truncate(200000);
    }
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first. A value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int seconds = 10;
    quint32 seed = 1;
    QString seedDir, single;
    const QStringList args = app.arguments();
    // An option counts only with a value behind it, which ++i then skips.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds")) seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed")) seed = args[++i].toUInt();
        else if (args[i] == QLatin1String("--seeds")) seedDir = args[++i];
        else if (args[i] == QLatin1String("--file")) single = args[++i];
    }
    // These two keep the list filled even without a folder. In the second, the three braces after
    // \bin3 are binary data, so the picture ends at the last brace and the outer group stays open.
    std::vector<QByteArray> seeds = {
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\f0\\fs24 {\\b fett}\\'ab\\u8364?\\par\\cf1 rot\\tab x\\line y\\par}",
        "{\\rtf1{\\*\\generator x;}{\\info{\\title t}}\\trowd\\cellx100 a\\cell\\row{\\pict\\bin3 }}}x}",
    };
    if (!seedDir.isEmpty())
        for (const QFileInfo& f : QDir(seedDir).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly)) seeds.push_back(file.readAll());
        }
    if (!single.isEmpty()) {
        // Replays one input and shows what the round trip made of it.
        QFile file(single);
        if (!file.open(QIODevice::ReadOnly)) return 2;
        QTextDocument doc, back;
        Rtf::Read(QString::fromLatin1(file.readAll()), doc);
        const QString again = Rtf::Write(doc);
        Rtf::Read(again, back);
        std::printf("%s\n--\n%s\n--\n%s\n", qPrintable(doc.toPlainText().toUtf8().toPercentEncoding(" ")),
                    qPrintable(again), qPrintable(back.toPlainText().toUtf8().toPercentEncoding(" ")));
        // Exit code 0 means the text survived, 1 that it changed, 2 that the file could not be
        // opened.
        return back.toPlainText() == doc.toPlainText() ? 0 : 1;
    }
    QRandomGenerator rng(seed);
    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    while (timer.elapsed() < seconds * 1000LL) {
        // Each run starts from an untouched seed, so damage does not add up from run to run.
        const QByteArray input = Mutate(seeds[rng.bounded(quint32(seeds.size()))], seeds, rng);
        QTextDocument doc;
        Rtf::Read(QString::fromLatin1(input), doc);
        const QString again = Rtf::Write(doc);
        QTextDocument back;
        Rtf::Read(again, back);
        // Broken input has no correct text to compare with. The rule checked is that whatever the
        // first read made of it survives writing and reading again.
        if (back.toPlainText() != doc.toPlainText()) {
            std::fprintf(stderr, "round trip changed the text of input %ld (seed %u); kept as rtf-fuzz-failure.rtf\n",
                         runs, seed);
            // The mutated bytes themselves are kept, so --file can replay them.
            QFile out(QStringLiteral("rtf-fuzz-failure.rtf"));
            if (out.open(QIODevice::WriteOnly)) out.write(input);
            return 1;
        }
        ++runs;
    }
    std::printf("RTF reader: %ld inputs in %d s without a fault\n", runs, seconds);
    return 0;
}
