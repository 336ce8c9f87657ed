// The broadcast on the session bus and the context help.
#include "TestEnv.h"
#include "XdgOpenStub.h"

#include "core/Broadcast.h"
#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Stands in for the program object and records what arrives: code, lParam and text are joined with
// bars, so that a test compares a whole delivery as one string such as "2|1|DEDandere|Text".
class EventApplication : public IApplication {
public:
    QStringList events;
    bool TLEvent(long code, long lParam, const QString& text) override {
        events << QStringLiteral("%1|%2|%3").arg(code).arg(lParam).arg(text);
        return true;
    }
};

// Turns the event loop until the condition holds or the time is up. Deliveries from the bus and
// focus changes arrive through that loop, so a plain sleep would not let them happen.
bool WaitProcessingEvents(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked once more, so that a change made by the last turn of the loop still
    // counts even when the time has run out.
    return done();
}

// ---------------------------------------------------------------- broadcast

TEST(Broadcast, ReachesTheApplicationObjectWithTheSenderText) {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus (scripts/test provides one)";
    EventApplication app;
    TLStart::AppObj = &app;
    // Listening starts, with AppObj already set, before anything is sent, so that the message
    // finds both a listener and a receiver.
    ASSERT_TRUE(Broadcast::StartListening());
    // A fresh marker tells this run's message from a value left in the registry and from messages
    // of other senders on the same bus.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TLStart::BroadcastMessage(7, 1, marker);
    // The registry value is there as soon as the call returns, without a turn of the event loop.
    // It holds the program's name, a bar and the text, which is also what the receiver gets as its
    // text.
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("WM_Talvenor")), QStringLiteral("DEDovuz|") + marker);
    const QString expected = QStringLiteral("7|1|DEDovuz|") + marker;
    // The list is searched for the expected entry rather than compared as a whole, since the bus
    // is shared and further messages may arrive.
    EXPECT_TRUE(WaitProcessingEvents([&] { return app.events.contains(expected); })) << app.events.join(QLatin1Char(';')).toStdString();
    Broadcast::StopListening();
    // AppObj points to a local object, so it has to be cleared before the test returns, or the
    // next delivery would go to a destroyed object.
    TLStart::AppObj = nullptr;
}

// Deliver is called directly, so this test needs no bus. The text of code 3 names the program that
// is meant: "DEDandere" leaves the window minimized, "DEDovuz" brings it back.
TEST(Broadcast, CodeThreeBringsOnlyThisProgramToTheFront) {
    EventApplication app;
    TLStart::AppObj = &app;
    QMainWindow w;
    w.showMinimized();
    Broadcast::SetMainWindow(&w);
    // The window is to come back in the remembered main state, not just in normal size: with 2 it
    // is expected maximized.
    TLStart::LastMainState = 2;
    Broadcast::Deliver(3, 1, QStringLiteral("DEDandere"));
    EXPECT_TRUE(w.isMinimized());
    Broadcast::Deliver(3, 1, QStringLiteral("DEDovuz"));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(app.events.isEmpty()) << "code 3 does not reach TLEvent";
    // Another code reaches TLEvent even when the text names another program, and the text is
    // handed on undivided.
    Broadcast::Deliver(2, 1, QStringLiteral("DEDandere|Text"));
    EXPECT_EQ(app.events, QStringList{QStringLiteral("2|1|DEDandere|Text")});
    Broadcast::SetMainWindow(nullptr);
    TLStart::AppObj = nullptr;
}

// Runs in a process of its own and reports through the exit code: 1 means that something was sent
// or listened to without a bus, 2 that the registry value is wrong, 0 that both are right. With an
// empty text the value is the bare program name, without a bar.
int NoBusChild(const QStringList&) {
    Env().EnsureRtmDataDir();
    const bool sent = Broadcast::Send(1, 1, QStringLiteral("DEDovuz"));
    TLStart::BroadcastMessage(1, 1, QString());
    if (sent || Broadcast::StartListening()) return 1;
    return Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("WM_Talvenor")) == QLatin1String("DEDovuz") ? 0 : 2;
}
// Ties the name to the function; the parent passes the same name to ChildArguments, so the two
// have to change together.
TestEnv::Child noBus("broadcast-no-bus", NoBusChild);

TEST(Broadcast, WithoutABusNothingIsSentButTheValueIsWritten) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt keeps one session bus connection for the whole process, so the address has to be in the
    // environment before the process starts. That is why this case runs in a child and not with a
    // changed variable here.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + TestEnv::Home() + QStringLiteral("/no-bus"));
    p.setProcessEnvironment(env);
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("broadcast-no-bus"), {}));
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
}

// ---------------------------------------------------------------- help

class Help : public testing::Test {
protected:
    // ShowHelp keeps the address once it has read it, so it is cleared here, or a test would go on
    // with the template of the one before. The hook takes the place of the real opener: it notes
    // the address in its encoded form and answers with openWorks.
    void SetUp() override {
        TLStart::HelpURL.clear();
        m_previousHook = UrlOpener::SetOpenHook([this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            return openWorks;
        });
        Env().EnsureRtmDataDir();
    }
    // The hook holds a pointer to this fixture, which is gone after the test, so the previous hook
    // is put back here.
    void TearDown() override { UrlOpener::SetOpenHook(m_previousHook); }
    UrlOpener::OpenHook m_previousHook;
    // Writes the settings file anew with just the help address. It has to run before the first
    // ShowHelp of a test, because later changes are not read. A failed ASSERT in here leaves this
    // function, not the test that called it.
    void Template(const QString& url) {
        QDir().mkpath(QFileInfo(TLStart::SettingsFilePath()).path());
        QFile f(TLStart::SettingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[URL]\r\nHELPURL=" + url.toLatin1() + "\r\n");
    }
    QStringList opened;
    bool openWorks = true;
};

TEST_F(Help, TopicNumberFillsTheAddressAndIgnoresTheWindow) {
    Template(QStringLiteral("https://hilfe.example/%1/%2/k%3?t=%4&w=%5"));
    TLStart::ShowHelp(10100, QString());
    // %1 is the program, %2 the version and %4 the topic. %3 and %5 are filled with nothing, so
    // "k%3" shrinks to "k" and "w=" stays empty: with a topic given, the window is not asked.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://hilfe.example/DEDovuz/") + TLStart::VersionText(0) + QStringLiteral("/k?t=10100&w=")});
    // The template is kept: a changed settings file counts from the next program start.
    Template(QStringLiteral("https://anders.example/%4"));
    TLStart::ShowHelp(-1, QString());
    EXPECT_TRUE(opened.last().startsWith(QStringLiteral("https://hilfe.example/DEDovuz/")));
    // A topic of -1 is passed on as 0, again without the window.
    EXPECT_TRUE(opened.last().endsWith(QStringLiteral("?t=0&w=")));
}

// Topic 0 asks for the context. The number of the control with the focus comes first (120); when
// that is 0, the window's own number counts (7). The window is named by its object name, with
// RegistryName in brackets if it has one.
TEST_F(Help, ContextOfTheActiveWindowAndControl) {
    Template(QStringLiteral("https://hilfe.example/?t=%4&w=%5"));
    QWidget other;
    // A second visible window makes sure that the active one is used and not just one that is
    // shown.
    other.show();
    QWidget wizard;
    wizard.setObjectName(QStringLiteral("frmTLAssistent"));
    wizard.setProperty("RegistryName", QStringLiteral("assInternetUpdate"));
    wizard.setProperty("HelpContextID", 7);
    auto* edit = new QLineEdit(&wizard);
    edit->setProperty("HelpContextID", 120);
    wizard.show();
    wizard.activateWindow();
    QApplication::setActiveWindow(&wizard);
    edit->setFocus();
    ASSERT_TRUE(WaitProcessingEvents([&] { return QApplication::activeWindow() == &wizard && edit->hasFocus(); }, 2000));
    TLStart::ShowHelp(0, QString());
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://hilfe.example/?t=120&w=frmTLAssistent(assInternetUpdate)")});
    wizard.setProperty("RegistryName", QString());
    wizard.setObjectName(QStringLiteral("frm Brief/Fax&Co"));
    edit->setProperty("HelpContextID", 0);
    TLStart::ShowHelp(0, QString());
    // Blank, slash and ampersand in the window's name are encoded; a bare "&" would end the
    // parameter w early.
    EXPECT_EQ(opened.last(), QStringLiteral("https://hilfe.example/?t=7&w=frm%20Brief%2FFax%26Co"));
}

TEST_F(Help, FailuresAreReported) {
    Template(QStringLiteral("https://hilfe.example/%4"));
    openWorks = false;
    // The answer is queued before the call, because the message box is answered from the script
    // while ShowHelp is still running.
    TestEnv::Dialogs() << MB::IdOK;
    TLStart::ShowHelp(42, QString());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Fehler beim Aufruf der Onlinehilfe zu Thema Nr. 42@URL: https://hilfe.example/42"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Hilfe"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 16);
}

// The real opener: xdg-open finds no program for the help address (status 3).
TEST_F(Help, AnAddressXdgOpenCannotOpenIsReported) {
    Template(QStringLiteral("https://hilfe.example/%4"));
    // An empty hook takes away the recorder from SetUp, so the address goes to the stub and is
    // checked there. TearDown still puts back the hook that was saved.
    UrlOpener::SetOpenHook({});
    XdgOpenStub stub(3);
    TestEnv::Dialogs() << MB::IdOK;
    TLStart::ShowHelp(42, QString());
    EXPECT_EQ(stub.Arguments(), QStringList{QStringLiteral("https://hilfe.example/42")});
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Fehler beim Aufruf der Onlinehilfe zu Thema Nr. 42@URL: https://hilfe.example/42"));
}

// There are no local help files: without an address the user is told that none is set and
// where it goes, whatever the topic, and no help file is named.
TEST_F(Help, WithoutAnAddressSaysThatNoneIsSet) {
    for (long topic : {5L, 0L, -1L}) {
        // Cleared in each round, so that the count of one dialog below holds for this topic alone.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        TLStart::ShowHelp(topic, QString());
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << topic;
        const auto& shown = TestEnv::Dialogs().ShownDialogs()[0];
        EXPECT_EQ(shown.text, QStringLiteral("Es ist keine Adresse für die Hilfe eingestellt.\rTragen Sie sie in der Datei "
                                             "tlsettings.ini im Abschnitt [URL] unter HELPURL ein."))
            << topic;
        EXPECT_EQ(shown.title, QStringLiteral("Hilfe"));
        EXPECT_EQ(shown.flags, MB::Information);
    }
}

// Without utf8 just blank, slash and ampersand are replaced, and "ö" and "?" stay. With utf8 the
// other characters are written as their UTF-8 bytes, so "ä" becomes %C3%A4, while a percent sign
// is left as it is.
TEST(UrlEncode, ReplacesSlashAmpersandAndBlank) {
    const struct {
        const char* in;
        bool utf8;
        const char* out;
    } cases[] = {{"", false, ""},
                 {"a b/c&d", false, "a%20b%2Fc%26d"},
                 {"Größe ä?", false, "Größe%20ä?"},
                 {"Größe ä?", true, "Gr%C3%B6%C3%9Fe%20%C3%A4%3F"},
                 {"100%", true, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(TLStart::UrlEncode(QString::fromUtf8(c.in), c.utf8), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
