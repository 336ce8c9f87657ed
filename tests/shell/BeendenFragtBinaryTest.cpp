// "Beenden" with an address typed into the record mask and an unprinted letter: before the quit
// question the program asks each window about its work, in the order they were opened; a
// cancel there keeps the program running with both windows as they were, and the address typed
// is stored only on "Ja".
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "support/AdressenMitSaetzen.h"
#include "support/RealProgram.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString Ordner() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor"); }

// The addresses named "Neumann" in the file, read with the database shell.
QString Neumanns() {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {Ordner() + QStringLiteral("/Adressen.DBD/Daten.sqlite"),
                                        QStringLiteral("SELECT count(*) FROM records NOT INDEXED WHERE f1 = 'Neumann'")});
    if (!p.waitForFinished(30000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(BeendenFragtBinary, TheEndAsksEachWindowWithTypedWorkBeforeTheQuitQuestion) {
    const QString maske = QStringLiteral("MsgBox|Änderung|Wollen Sie die Änderungen speichern?");
    const QString brief = QStringLiteral("MsgBox|Fenster schließen|Es wurde noch nicht gedruckt.\\rMöchten Sie das Fenster wirklich schließen?");
    const QString ende = QStringLiteral("Möchten Sie Talvenor Velinor jetzt beenden?");
    const struct {
        const char* name;
        QByteArray antworten;  // mask, letter, quit question
        QStringList gefragt;
        bool laeuft;           // the program is still running afterwards
        const char* gespeichert;
    } faelle[] = {
        {"Abbrechen in der Maske", "2\n", {maske}, true, "0"},
        {"Nein, Ja, Nein zum Beenden", "7\n6\n7\n", {maske, brief, ende}, true, "0"},
        {"Ja, Ja, Ja", "6\n6\n6\n", {maske, brief, ende}, false, "1"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDaten::AdressenMitSaetzen(Ordner(), 3);
        const QString home = TestEnv::Folder(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(','), QLatin1Char('_')));
        const QString fenster = home + QStringLiteral("/fenster");
        QFile::remove(fenster);
        const QByteArray aktionen = "menu:Adressen\nclick:Neu\ntype:frmIOM=Neumann\nmenu:Brief erstellen\ntab:Strip=Text\ntype:tlRTF=Ein Brief an Anna.\n"
                                    "menu:Beenden\nframes:" +
                                    fenster.toUtf8() + "\n";
        RealProgram program(home, f.antworten, aktionen);
        ASSERT_TRUE(program.Start());
        if (f.laeuft) {
            ASSERT_TRUE(program.WaitDone(int(aktionen.count('\n')), 60000)) << program.Record();
        } else {
            EXPECT_TRUE(program.WaitEnded(60000)) << program.Record();
        }
        // The questions asked from "Beenden" on, in their order.
        QStringList gefragt;
        for (const QString& zeile : program.Shown().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (zeile == maske || zeile == brief || zeile.endsWith(ende)) gefragt << (zeile.endsWith(ende) ? ende : zeile);
        EXPECT_EQ(gefragt, f.gefragt) << program.Record();
        if (f.laeuft) {
            // Both windows are still there.
            QFile l(fenster);
            ASSERT_TRUE(l.open(QIODevice::ReadOnly));
            const QString rahmen = QString::fromUtf8(l.readAll());
            EXPECT_TRUE(rahmen.contains(QLatin1String("\nfrmIOM|"))) << rahmen.toStdString();
            EXPECT_TRUE(rahmen.contains(QLatin1String("\nfrmBrief|"))) << rahmen.toStdString();
        }
        program.End();
        EXPECT_EQ(Neumanns(), QString::fromLatin1(f.gespeichert)) << program.Record();
    }
}
