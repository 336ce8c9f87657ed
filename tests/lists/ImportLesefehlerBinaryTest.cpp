// The real program imports a CSV file whose read fails part-way (a failing disk, a share that
// went away; the failing read comes from a library preloaded into the program): the import
// stops at its first page with the cause, and the address database holds no record of it, read
// back with the database shell.
#include "TestEnv.h"
#include "support/RealProgram.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString Shell(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(ImportLesefehlerBinary, ACsvFileWhoseReadFailsPartWayImportsNothingAndSaysWhy) {
    constexpr int kZeilen = 20000;
    const QString dokumente = TestEnv::Folder(QStringLiteral("Dokumente"));
    const QString dbd = dokumente + QStringLiteral("/Talvenor Velinor/Adressen.DBD");
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));

    const QString csv = TestEnv::Folder(QStringLiteral("import-quelle")) + QStringLiteral("/Kunden.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "Name 1;PLZ/Ort\r\n";
        for (int i = 1; i <= kZeilen; ++i) text += "Kunde " + QByteArray::number(i) + ";" + QByteArray::number(10000 + i) + " Musterstadt\r\n";
        ASSERT_GT(text.size(), 400 * 1024);
        f.write(text);
    }
    // The choice "CSV-Datei", the file, the message of page 1; then the wizard is left.
    RealProgram program(TestEnv::Home(), ("1\ntext:" + csv + "\n1\n1\n1\n").toUtf8(),
                        "menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nclick:Abbrechen\n");
    program.SetEnv(QStringLiteral("XDG_DOCUMENTS_DIR"), dokumente);
    program.SetEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_READ_SHIM));
    program.SetEnv(QStringLiteral("LESEN_SCHEITERT_IN"), csv);
    program.SetEnv(QStringLiteral("LESEN_SCHEITERT_NACH"), QString::number(200 * 1024));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitShown(QStringLiteral("konnte nicht vollständig gelesen werden"), 120000)) << program.Record();
    program.WaitDone(5, 60000);
    program.End();
    EXPECT_TRUE(program.Shown().contains(csv)) << program.Record();
    EXPECT_FALSE(program.Shown().contains(QLatin1String("Datensätze angelegt"))) << program.Record();
    const QString daten = dbd + QStringLiteral("/Daten.sqlite");
    if (QFile::exists(daten)) {
        EXPECT_EQ(Shell(daten, QStringLiteral("SELECT count(*) FROM records")), QStringLiteral("0"));
    }
}
