// The real program's access keys: in every window it opens no key stands on two controls, and
// Alt+A in the record mask presses "Abbrechen" (the mask closes), not "Seitenansicht".
#include "TestEnv.h"
#include "TestFiles.h"
#include "support/RealProgram.h"
#include "support/XInput.h"
#include "support/XServer.h"

#include <QFile>
#include <QMap>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The key a caption shows: the character after its first single "&", upper case; null for none.
QChar KeyOf(const QString& caption) {
    // The bound i + 1 < size keeps the look at the next character inside the string, so an empty
    // caption or a lone "&" at the very end gives the null character.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            // A doubled "&" is a literal ampersand. This step and the loop's own pass both
            // characters, so the second one is not taken for a key mark: "A&&B &Co" gives C, not
            // B.
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return QChar();
}

}  // namespace

// The program walks through the steps with VELINOR_TEST_ACCESSKEYS naming a record file. The test
// reads that file only after the program has ended and looks for clashes line by line.
TEST(ZugriffstastenBinary, NoWindowTheProgramOpensHasAnAccessKeyTwice) {
    const QString ordner = TestEnv::Folder(QStringLiteral("zugriffstasten"));
    const QString record = ordner + QStringLiteral("/tasten");
    // Only what this run writes may count in the checks below.
    QFile::remove(record);
    const QString csv = QStringLiteral(VELINOR_FIXTURES_DIR "/csv/Adressen.csv");
    const QStringList steps{QStringLiteral("menu:Adressen"),      QStringLiteral("wait:frmDatengridMDI"),
                            QStringLiteral("click:Neu"),          QStringLiteral("wait:frmIOM"),
                            QStringLiteral("click:Import..."),    QStringLiteral("click:Datei wählen..."),
                            QStringLiteral("click:Weiter >"),     QStringLiteral("click:Fertigstellen"),
                            QStringLiteral("click:Selektieren"),  QStringLiteral("wait:Start"),
                            QStringLiteral("menu:Brief erstellen"), QStringLiteral("wait:frmBrief"),
                            QStringLiteral("menu:Textbausteine"), QStringLiteral("wait:Reorganisation"),
                            QStringLiteral("click:Neu"),          QStringLiteral("wait:Abbrechen"),
                            QStringLiteral("menu:Briefköpfe"),    QStringLiteral("menu:Briefe")};
    RealProgram program(ordner, QByteArray("1\ntext:") + csv.toUtf8() + "\n", steps.join(QLatin1Char('\n')).toUtf8() + "\n");
    program.SetEnv(QStringLiteral("VELINOR_TEST_ACCESSKEYS"), record);
    ASSERT_TRUE(program.Start());
    // The wait takes its count from the list, so a step can be added without changing a number
    // here. The result is asserted only after End, because a failing ASSERT leaves the test at
    // once.
    const bool alle = program.WaitDone(int(steps.size()), 90000);
    program.End();
    ASSERT_TRUE(alle) << program.Record();

    const QStringList zeilen = TestFiles::ReadText(record).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QMap<QString, int> fenster;
    bool maske = false, kriterien = false;
    for (const QString& zeile : zeilen) {
        // A line holds the window's name first and then its captions, separated by "|".
        const QStringList teile = zeile.split(QLatin1Char('|'));
        ++fenster[teile.first()];
        // The map is new for each line, so the same key in two windows, or in two states of one
        // window, is no clash. With "&Neu" and "&Nein" in one line the second finds N taken and
        // fails.
        QMap<QChar, QString> tasten;
        for (qsizetype i = 1; i < teile.size(); ++i) {
            const QChar k = KeyOf(teile[i]);
            // Every field after the name must carry a key; a caption without one, or an empty
            // field, ends the test here.
            ASSERT_FALSE(k.isNull()) << zeile.toStdString();
            EXPECT_FALSE(tasten.contains(k)) << teile.first().toStdString() << ": \"" << tasten.value(k).toStdString() << "\" and \""
                                             << teile[i].toStdString() << "\" share Alt+" << QString(k).toStdString();
            tasten.insert(k, teile[i]);
        }
        // frmIOM is recorded in more than one state. The record mask is the one with both
        // captions: Abbrechen must have its key on the A, while Seitenansicht may have its key on
        // any letter, so its "&" is removed before comparing.
        if (teile.first() == QLatin1String("frmIOM") && teile.contains(QStringLiteral("&Abbrechen")) &&
            std::any_of(teile.begin(), teile.end(), [](const QString& t) { return QString(t).remove(QLatin1Char('&')) == QLatin1String("Seitenansicht"); }))
            maske = true;
        if (teile.first() == QLatin1String("frmIOM") && teile.contains(QStringLiteral("&Start"))) kriterien = true;
    }
    // The windows of the walk were all seen.
    for (const char* name : {"frmMain", "frmDatengridMDI", "frmIOM", "frmTLAssistent", "frmBrief"})
        EXPECT_TRUE(fenster.contains(QString::fromLatin1(name))) << name << "\n" << zeilen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(maske) << "the record mask keeps Abbrechen's A";
    EXPECT_TRUE(kriterien) << "the selection criteria keep Start's S";
}

TEST(ZugriffstastenBinary, AltAInTheRecordMaskPressesAbbrechen) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not there";
    const QString ordner = TestEnv::Folder(QStringLiteral("alt-a"));
    const QString wo = ordner + QStringLiteral("/wo");
    QFile::remove(wo);
    // After Alt+A the child windows are listed on each gate the test opens, until the mask is gone.
    constexpr int kRunden = 20;
    QByteArray aktionen = ("menu:Adressen\nclick:Neu\nwait:frmIOM\nwhere:frmIOM=" + wo + "\n").toUtf8();
    // Each round adds two actions, a gate and a listing, to the four above. So round i is finished
    // at 4 + 2 * i actions: 6 after the first, 44 after the twentieth.
    for (int i = 1; i <= kRunden; ++i)
        aktionen += ("gate:" + ordner + QStringLiteral("/tor%1").arg(i) + "\nframes:" + ordner + QStringLiteral("/fenster%1").arg(i) + "\n").toUtf8();
    RealProgram program(ordner, QByteArray(), aktionen);
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.SetEnv(QStringLiteral("DISPLAY"), x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(4, 60000)) << program.Record();
    const QList<QByteArray> xy = [&] {
        QFile f(wo);
        // A file that can't be opened gives an empty list and an empty one gives a single part, so
        // the size check stops both before xy is indexed.
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split(' ') : QList<QByteArray>();
    }();
    ASSERT_EQ(xy.size(), 2);
    // The pointer over the mask, as the user's hand; then Alt+A.
    ASSERT_TRUE(XInput::Click(x.Display(), xy[0].toInt(), xy[1].toInt())) << "no XTEST on the test's X server";
    ASSERT_TRUE(XInput::KeyWith(x.Display(), 0xffe9, 0x61)) << "no XTEST on the test's X server";
    bool zu = false;
    // The key press is handled in another process at its own pace, so one listing could come too
    // early. The rounds stop at the first listing without the mask.
    for (int i = 1; i <= kRunden && !zu; ++i) {
        // Opening for writing creates the file, and that alone is the signal; nothing is written
        // into it.
        QFile tor(ordner + QStringLiteral("/tor%1").arg(i));
        ASSERT_TRUE(tor.open(QIODevice::WriteOnly));
        tor.close();
        ASSERT_TRUE(program.WaitDone(4 + 2 * i, 60000)) << program.Record();
        // The line break and the bar tie the match to a line whose first field is exactly frmIOM.
        zu = !TestFiles::ReadText(ordner + QStringLiteral("/fenster%1").arg(i)).contains(QLatin1String("\nfrmIOM|"));
    }
    // Fetched while the program still runs; the checks come after End, so a failure can't leave it
    // running.
    const QString gezeigt = program.Shown();
    program.End();
    EXPECT_TRUE(zu) << "the mask stays open";
    EXPECT_FALSE(gezeigt.contains(QLatin1String("Druck"), Qt::CaseInsensitive)) << gezeigt.toStdString();
}
