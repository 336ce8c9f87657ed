// The test mode's clicks, keys and menu commands reach the real program as a user's do: through
// the window, so that a modal window in front keeps them from the window behind until it closes.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "support/AdressenShell.h"
#include "support/RealProgram.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

// The quit question is open (a real message box on an X server): the main window's menu is out of
// reach while the box is open, and the test mode says what its command waits for.
TEST(TestModusBinary, AMenuCommandBehindAModalBoxWaitsForTheBoxAndSaysSo) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    RealProgram program(TestEnv::Folder(QStringLiteral("modal")), "", "menu:Beenden\nmenu:Adressen\n");
    program.UseRealDialogs(x.Display());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitShown(QStringLiteral("MsgBox|"))) << program.Record();
    ASSERT_TRUE(program.WaitFor([&] { return program.Waits().contains(QStringLiteral("menu:Adressen|blocked by the modal window")); }))
        << program.Record();
    EXPECT_FALSE(program.Done().contains(QStringLiteral("menu:Adressen"))) << "chosen behind the open box\n" << program.Record();

    // The session's end closes the box; the command behind it never ran.
    program.Terminate();
    EXPECT_TRUE(program.WaitEnded(60000)) << program.Record();
    EXPECT_FALSE(program.Done().contains(QStringLiteral("menu:Adressen"))) << program.Record();
}

// A long text typed into the memo editor and the record saved by the next actions: each key turns
// the event loop, yet the next action comes only once the text's last key has arrived, so the
// saved memo holds the whole text (read back with the database shell).
TEST(TestModusBinary, TheActionAfterATypedTextComesOnlyOnceTheWholeTextHasArrived) {
    QString text;
    for (int i = 0; i < 150; ++i) text += QStringLiteral("abcdefghij ");
    text = text.trimmed();
    const QByteArray actions = "menu:Textbausteine\nclick:Neu\ntype:frmIOM=lang\nkey:Tab\ntype:=Titel\nkey:Tab\n"
                               "click:cmdFunktion3\ntype:frmBigEdit=" +
                               text.toUtf8() + "\nkey:F10\nclick:OK\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("tippen")), "", actions);
    program.UseRealDialogs(QString());
    program.SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitDone(int(actions.count('\n')), 60000)) << program.Record();
    const QString datei = XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor/Texte.DBD/Daten.sqlite");
    // The memo is stored as rich text: the typed text stands in its paragraph whole and once,
    // wherever the file's lines break.
    const QString frage =
        QStringLiteral("SELECT instr(replace(replace(f3, char(13), ''), char(10), ''), '\\f0 %1}') > 0 FROM records WHERE f1 = 'lang'").arg(text);
    ASSERT_TRUE(RealProgram::WaitFor([&] { return SqliteShell(datei, QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'lang'")) == QStringLiteral("1"); }))
        << program.Record();
    EXPECT_EQ(SqliteShell(datei, frage), QStringLiteral("1")) << SqliteShell(datei, QStringLiteral("SELECT f3 FROM records")).toStdString();
    program.End();
}
