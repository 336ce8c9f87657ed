// A double click on "Fertigstellen" of the import wizard, pressed through the X server as a
// user's: the first click starts the import, which holds the user's input back while it stores;
// the second click is dropped at the import's end, not delivered to page 3's button at the same
// spot, so page 3 stays open with its count.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "support/AdressenMitSaetzen.h"
#include "support/RealProgram.h"
#include "support/XInput.h"
#include "support/XServer.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(ImportDoppelklickBinary, ADoubleClickOnFertigstellenLeavesPage3Open) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not there";
    constexpr int kZeilen = 100000;
    const QString csv = TestEnv::Folder(QStringLiteral("doppelklick-quelle")) + QStringLiteral("/Adressen.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "Name 1;PLZ/Ort\r\n";
        for (int i = 1; i <= kZeilen; ++i) text += "Adressat " + QByteArray::number(i) + ";" + QByteArray::number(10000 + i % 90000) + " Musterstadt\r\n";
        f.write(text);
    }
    TestDaten::AdressenMitSaetzen(XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor"), 10);
    const QString ordner = TestEnv::Folder(QStringLiteral("doppelklick"));
    const QString wo = ordner + QStringLiteral("/wo");
    const QString labels = ordner + QStringLiteral("/labels");
    QFile::remove(wo);
    QFile::remove(labels);
    // Page 3's "Schließen" is waited for once the import holds the input back (the test's double
    // click has started it): the address window behind has a "Schließen" of its own.
    const QByteArray aktionen = ("menu:Adressen\nclick:Import...\nclick:Datei wählen...\nclick:Weiter >\nwhere:Fertigstellen=" + wo +
                                 "\nheld:\nwait:Schließen\nlabels:" + labels + "\nshot:" + ordner + "/seite3.png\n")
                                    .toUtf8();
    // The choice "CSV-Datei", the file, the notice about automatic assignments.
    RealProgram program(ordner, ("1\ntext:" + csv + "\n1\n").toUtf8(), aktionen);
    // The program's windows on the test's X server, its dialogs still scripted.
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(5, 60000)) << program.Record();
    QFile w(wo);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    const QList<QByteArray> xy = w.readAll().trimmed().split(' ');
    ASSERT_EQ(xy.size(), 2);
    ASSERT_TRUE(XInput::DoubleClick(x.Display(), xy[0].toInt(), xy[1].toInt())) << "no XTEST on the test's X server";
    const bool fertig = program.WaitDone(int(aktionen.count('\n')), 180000);
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    QFile l(labels);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(l.readAll());
    EXPECT_TRUE(texte.contains(QStringLiteral("Es wurden %1 Datensätze angelegt.").arg(kZeilen))) << texte.toStdString() << program.Record();
}
