#pragma once
// Shared pieces of the mask print tests: small databases written for a test, and the texts and
// lines of a recorded print job by page.
#include "MaskFixture.h"

#include "platform/base/Cp1252.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/print/PrintRecording.h"

#include <QFile>

#include <map>

namespace MaskPrintTest {

constexpr double kTwipsPerMM = 1440.0 / 25.4;

// A database folder Daten/<name>.DBD of the running test with these field lines and, per chain
// field number, the field lines of its chain; opened.
inline clsTLDBPtr MakeDatabase(const QString& name, const QStringList& fields, const std::map<long, QStringList>& chains = {}) {
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/") + name + QStringLiteral(".DBD"));
    const auto write = [&](const QString& file, const QStringList& lines, const QString& tail) {
        QFile f(dbd + QLatin1Char('/') + file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString text = QStringLiteral("TL1,%1\r\n").arg(lines.size()) + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + tail;
        f.write(Cp1252::encode(text));
    };
    write(QStringLiteral("Control.tld"), fields, QStringLiteral("1, 2147483647, 1\r\n1, 0, 0\r\n"));
    for (const auto& [feld, lines] : chains) write(QStringLiteral("Kette%1.tld").arg(feld), lines, QStringLiteral("1, 2147483647, 0\r\n"));
    return Common().OpenDatabase(dbd.chopped(4));
}

struct Text {
    int page = 0;  // from 1
    const PrintOp* op = nullptr;
};

inline std::vector<Text> Texts(const PrintJob& job) {
    std::vector<Text> out;
    for (size_t p = 0; p < job.pages.size(); ++p)
        for (const PrintOp& op : job.pages[p].ops)
            if (op.kind == PrintOp::Kind::Text) out.push_back({int(p) + 1, &op});
    return out;
}

// The first text op whose text is text (trailing blanks ignored); page 0 = any page.
inline const PrintOp* Find(const PrintJob& job, const QString& text, int page = 0) {
    for (const Text& t : Texts(job))
        if ((page == 0 || t.page == page) && t.op->text.trimmed() == text) return t.op;
    return nullptr;
}

inline QStringList PageTexts(const PrintJob& job, int page) {
    QStringList out;
    for (const Text& t : Texts(job))
        if (t.page == page) out << t.op->text.trimmed();
    return out;
}

// The "Seite n" texts of the job, in page order.
inline QStringList PageNumbers(const PrintJob& job) {
    QStringList out;
    for (const Text& t : Texts(job))
        if (t.op->text.startsWith(QLatin1String("Seite "))) out << QStringLiteral("%1:%2").arg(t.page).arg(t.op->text);
    return out;
}

}  // namespace MaskPrintTest
