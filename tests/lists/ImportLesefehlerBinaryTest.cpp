// The real program imports a CSV file whose read fails part-way (a failing disk, a share that
// went away; the failing read comes from a library preloaded into the program): the import
// stops at its first page with the cause, and the address database holds no record of it, read
// back with the database shell.
#include "TestEnv.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"
#include "support/TestStorage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// The records of the address database in the folder dbd, read back with the engine's own client;
// empty when the program never made it (no data file, no database on the server).
QString Anzahl(const QString& dbd) {
    if (RunEngine() == Engine::Pg) {
        const QString n = ReadBackStorage(dbd.chopped(4), QStringLiteral("SELECT count(*) FROM records"));
        return n.startsWith(QLatin1String("(keine Datenbank")) ? QString() : n;
    }
    const QString daten = dbd + QStringLiteral("/Daten.sqlite");
    return QFile::exists(daten) ? SqliteShell(daten, QStringLiteral("SELECT count(*) FROM records")) : QString();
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
    // The choice "CSV-Datei" and the file; page 1 stays with its message, then the wizard is left.
    const QString labels = TestEnv::Folder(QStringLiteral("import-seite1")) + QStringLiteral("/labels");
    RealProgram program(TestEnv::Home(), ("1\ntext:" + csv + "\n1\n1\n").toUtf8(),
                        ("menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nlabels:" + labels + "\nclick:Abbrechen\n").toUtf8());
    program.SetEnv(QStringLiteral("XDG_DOCUMENTS_DIR"), dokumente);
    program.SetEnv(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_READ_SHIM));
    program.SetEnv(QStringLiteral("LESEN_SCHEITERT_IN"), csv);
    program.SetEnv(QStringLiteral("LESEN_SCHEITERT_NACH"), QString::number(200 * 1024));
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(6, 120000);
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    QFile l(labels);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(l.readAll());
    EXPECT_TRUE(texte.contains(QStringLiteral("Die Datei „%1“ konnte nicht vollständig gelesen werden").arg(csv))) << texte.toStdString();
    EXPECT_FALSE(program.Shown().contains(QLatin1String("Datensätze angelegt"))) << program.Record();
    // No table of records yet, or an empty one.
    const QString anzahl = Anzahl(dbd);
    EXPECT_TRUE(anzahl.isEmpty() || anzahl == QStringLiteral("0")) << anzahl.toStdString();
}

// A CSV named by a named pipe that no one writes to: page 1 refuses it with the cause at once
// instead of waiting on it, nothing is imported, and the session's end still ends the program
// in order.
TEST(ImportLesefehlerBinary, ACsvNamedByAPipeIsRefusedAndTheProgramStillEnds) {
    const QString dokumente = TestEnv::Folder(QStringLiteral("Dokumente-pipe"));
    const QString dbd = dokumente + QStringLiteral("/Talvenor Velinor/Adressen.DBD");
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
    const QString pipe = TestEnv::Folder(QStringLiteral("import-pipe")) + QStringLiteral("/Kunden.csv");
    QFile::remove(pipe);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const QString labels = TestEnv::Folder(QStringLiteral("import-pipe-seite1")) + QStringLiteral("/labels");
    RealProgram program(TestEnv::Folder(QStringLiteral("pipe-lauf")), ("1\ntext:" + pipe + "\n1\n1\n").toUtf8(),
                        ("menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nlabels:" + labels + "\n").toUtf8());
    program.SetEnv(QStringLiteral("XDG_DOCUMENTS_DIR"), dokumente);
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(5, 120000);
    ASSERT_TRUE(fertig) << program.Record();
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(60000)) << "not ended with status 0 after SIGTERM\n" << program.Record();
    QFile l(labels);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(l.readAll());
    EXPECT_TRUE(texte.contains(QStringLiteral("„%1“ ist keine gewöhnliche Datei").arg(pipe))) << texte.toStdString();
    // No table of records yet, or an empty one.
    const QString anzahl = Anzahl(dbd);
    EXPECT_TRUE(anzahl.isEmpty() || anzahl == QStringLiteral("0")) << anzahl.toStdString();
}
