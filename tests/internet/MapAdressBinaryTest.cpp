// The real program: the letter window's addressee from the address database goes to the map and
// the telephone search through the menu; the desktop's URL handler (a stub xdg-open) receives
// the addresses. The program runs on a virtual X display: the offscreen platform opens no URLs.
#include "InternetTestSupport.h"
#include "support/WaitFor.h"

#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace InternetTest;

using TestWait::WaitFor;

// The address record, the registry values, the stub and the script files must all be in place
// before the program starts, since it runs as a separate process and finds them through files and
// its environment.
TEST(MapAdressBinary, MenuCommandsFromTheLetterWindow) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    // A display of its own: Xvfb writes the display number it took.
    QProcess display;
    // Xvfb picks a free display itself, so the test does not collide with one in use. Descriptor 1
    // is its standard output, which QProcess collects.
    display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(display.waitForStarted(10000));
    // waitForReadyRead reports only new data, so bytes that have already arrived are checked for
    // separately.
    ASSERT_TRUE(WaitFor([&] { return display.waitForReadyRead(100) || display.bytesAvailable() > 0 || display.canReadLine(); }, 10000));
    const QString number = QString::fromLatin1(display.readAll()).trimmed();
    ASSERT_FALSE(number.isEmpty());
    // One address in the program's address database.
    TLStart::WorkDir = Common().MakePath(XdgPaths::DocumentsDir(), Env().AppTitle());
    ClassFactoryBrief::ResetForTests();
    {
        clsTLRecordPtr r = ClassFactoryBrief::Adressen()->NeuerRecord();
        // The map search uses the street and town, fields 4 and 5; the telephone search uses the
        // name and town, fields 1 and 5.
        r->SetFeld(1, QStringLiteral("Erika Mustermann"));
        r->SetFeld(4, QStringLiteral("Heidestraße 17"));
        r->SetFeld(5, QStringLiteral("51147 Köln"));
        r->Speichern();
    }
    // The record pointer went out of scope with the block above, so the test no longer holds it
    // when the factory is reset.
    ClassFactoryBrief::ResetForTests();
    TLStart::WorkDir.clear();
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("KartenServer"), QStringLiteral("http://karten.test")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("BranchenServer"), QStringLiteral("http://branchen.test")));

    // The desktop's URL handler: records each address on a line.
    const QString bin = TestEnv::Folder(QStringLiteral("bin"));
    const QString opened = TestEnv::Home() + QStringLiteral("/opened.txt");
    // Appending keeps both addresses in the order of the calls. arg fills in only %1 and leaves
    // the %s for the shell's printf.
    TestFiles::WriteBytes(bin + QStringLiteral("/xdg-open"), QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8());
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::permissions(bin + QStringLiteral("/xdg-open")) | QFileDevice::ExeOwner);

    const QString answers = TestEnv::Home() + QStringLiteral("/answers");
    const QString actions = TestEnv::Home() + QStringLiteral("/actions");
    TestFiles::WriteBytes(answers, "1\n");
    // The order matters: the letter window has to be open and the address chosen before the two
    // menu commands can use it.
    TestFiles::WriteBytes(actions, "menu:Brief erstellen\nclick:cmdAdresseSuchen\nmenu:Adresse in Karte zeigen\nmenu:Telefonnummer suchen\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
    env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
    env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
    // The stub's folder comes first, so it is found before an installed xdg-open. The two browser
    // variables are removed so that the caller's own choice of browser plays no part.
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.remove(QStringLiteral("BROWSER"));
    env.remove(QStringLiteral("DEFAULT_BROWSER"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnv::BinaryPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Kept in a variable and asserted only after both processes are stopped, so a timeout still
    // goes through the orderly shutdown below.
    const bool done = WaitFor([&] { return TestFiles::ReadText(actions + QStringLiteral(".done")).contains(QLatin1String("Telefonnummer suchen")); });
    // The menu command can be reported as done before the stub has written its line. The result is
    // not needed, as the comparison at the end fails if a line is missing.
    WaitFor([&] { return TestFiles::ReadText(opened).count(QLatin1Char('\n')) >= 2; }, 5000);
    program.terminate();
    program.waitForFinished(15000);
    // Reached with the program still running only if it ignored the request to end for 15 seconds.
    if (program.state() != QProcess::NotRunning) program.kill();
    program.waitForFinished(5000);
    display.terminate();
    if (!display.waitForFinished(5000)) display.kill();
    ASSERT_TRUE(done) << TestFiles::ReadText(actions + QStringLiteral(".done")).toStdString();
    // Umlauts are sent as single bytes, ß as %DF and ö as %F6; UTF-8 would give two bytes each.
    // Blanks become %20 and the comma between street and town %2C, while the slash between name
    // and town stays a path separator.
    EXPECT_EQ(TestFiles::ReadText(opened), QStringLiteral("http://karten.test/maps?f=q&hl=de&ie=ansi&z=16&t=h&q=Heidestra%DFe%2017%2C51147%20K%F6ln\n"
                                               "http://branchen.test/suche/Erika%20Mustermann/51147%20K%F6ln\n"))
        << TestFiles::ReadText(answers + QStringLiteral(".shown")).toStdString();
}

}  // namespace
