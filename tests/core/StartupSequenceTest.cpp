// The start-up sequence and the program end of clsTLInit with a test splash, main window and
// application object.
#include "TestEnv.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "core/clsStartObjects.h"
#include "core/clsTLInit.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>

#include <algorithm>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Writes into a list that belongs to the fixture, because DoInit destroys the splash before the
// test looks at the texts. The list must therefore outlive the splash.
class RecordingSplash : public ISplash {
public:
    explicit RecordingSplash(QStringList& log) : m_log(log) {}
    void SetTitle(const QString&) override {}
    void Show() override {}
    void SetText(const QString& t) override {
        // m_text holds just the latest text, which Text() gives back, while the list keeps each
        // one in order, repeated texts included.
        m_text = t;
        m_log << t;
    }
    QString Text() const override { return m_text; }
    // The mark goes into the same list as the texts, so a test can see that the unloading came
    // after the last of them.
    void Unload() override { m_log << QStringLiteral("<unload>"); }

private:
    QStringList& m_log;
    QString m_text;
};

class TestMainWindow : public QMainWindow, public IMainWindow {
public:
    // The object name becomes part of the registry key under which DoExit stores the window's
    // place, here DEDovuz\Forms\frmMain.
    TestMainWindow() { setObjectName(QStringLiteral("frmMain")); }
    // Init returns this value; true makes the start leave the window hidden. It has to be set
    // before DoInit calls Init, so a test that needs it must supply its own LoadMainWindow.
    bool hiddenAfterInit = false;
    bool developerMenuHidden = false;
    int startNextCalls = 0;
    QWidget* Widget() override { return this; }
    void HideDeveloperMenu() override { developerMenuHidden = true; }
    bool Init(ISplash*) override { return hiddenAfterInit; }
    clsStartObjects& StartObjects() override { return queue; }
    // Only counts the call and takes nothing from the queue, so what the start has queued can
    // still be looked at afterwards.
    long StartNext() override {
        ++startNextCalls;
        return 0;
    }
    clsStartObjects queue;
};

class TestApplication : public IApplication {
public:
    // Only true lets the start go on by its value. Both false and an empty value end it, whereas
    // an exception from App_Init does not.
    std::optional<bool> appInit = true;
    bool throwInAppInit = false;
    // Empty by default, which means that no update is due, so the queue stays empty unless a test
    // sets this.
    std::optional<bool> hasUpdate;
    QStringList events;
    std::optional<bool> App_Init(ISplash*& splash) override {
        // The text is set before the exception or the return, so the splash list shows where in
        // the sequence the application was called, even when the call fails.
        if (splash) splash->SetText(QStringLiteral("Programm-Initialisierung"));
        if (throwInAppInit) throw TLError(5, QStringLiteral("Ungültiger Prozeduraufruf"));
        return appInit;
    }
    std::optional<bool> HasInternetUpdate() override { return hasUpdate; }
    bool TLEvent(long code, long lParam, const QString& text) override {
        events << QStringLiteral("%1|%2|%3").arg(code).arg(lParam).arg(text);
        return true;
    }
};

// Replaces the services around clsTLInit with hooks that read the fields of the fixture when they
// are called. A test can therefore change printers, withApp or loadFails after SetUp and still
// influence the next Start.
class StartupSequence : public testing::Test {
protected:
    void SetUp() override {
        // Has to come first, because it would otherwise undo the hooks that are set below.
        clsTLInit::ResetEnvironment();
        Env().EnsureRtmDataDir();
        clsTLInit::Services& env = clsTLInit::Environment();
        env.PrinterCount = [this] { return printers; };
        env.PrinterWaitMs = 0;
        env.FadeStepMs = 0;
        env.FadeHoldMs = 0;
        env.ChangeToProgramFolder = false;
        // One required component whose check succeeds. A check returns its result and, on failure,
        // fills in the error number, the description and whether the file was not found.
        env.Components = {{QStringLiteral("libtest.so"), true, [](long&, QString&, bool&) { return true; }}};
        env.InstalledSoftwareFile = TestEnv::Fixture(QStringLiteral("dpkg/status-before"));
        // The start gets a plain pointer to a member of the fixture, so the application must not
        // be deleted by it. With withApp false it gets nullptr, which ends the start.
        env.CreateApplication = [this]() -> IApplication* { return withApp ? &app : nullptr; };
        env.LoadMainWindow = [this]() -> IMainWindow* {
            // Runs before the window is made, so main stays null when the loading fails.
            if (loadFails) loadFails();
            main = new TestMainWindow;
            return main;
        };
        // A start that is broken off sets a flag here, and the test program goes on running.
        SetEndProgramHandler([this] { ended = true; });
        // Emptied so that a test can tell whether the start has handed the program key over.
        Env().SetProgramKey(QString());
    }
    void TearDown() override {
        // The handler refers to this fixture and must be gone before the fixture is. AppObj is
        // cleared below for the same reason, as it points to the member app.
        SetEndProgramHandler(nullptr);
        delete main;
        TLStart::AppObj = nullptr;
    }
    // Runs DoInit as the program entry does; true when the start went through.
    bool Start(const QString& commandLine = QString()) {
        TLStart::SetCommandLine(commandLine);
        // The capitals make "/Restart" and "/RESTART" equal. The flag is set here because DoInit
        // expects to find it already set.
        TLStart::Restarting = commandLine.toUpper().contains(QStringLiteral("RESTART"));
        // Declared as a pointer to ISplash because DoInit takes the owning pointer by reference
        // and empties it when it unloads the splash.
        std::unique_ptr<ISplash> splash = std::make_unique<RecordingSplash>(splashLog);
        // A test may call Start more than once, and a broken-off first start must not make the
        // second look broken off too.
        ended = false;
        clsTLInit().DoInit(splash);
        EXPECT_FALSE(splash) << "the splash window is unloaded";
        return !ended;
    }

    TestApplication app;
    bool withApp = true;
    std::function<void()> loadFails;  // throws what the main window's loading raises
    int printers = 1;
    bool ended = false;
    // The fixture owns the window, since DoExit does not delete it. A test that starts again after
    // a successful start must delete it and set the pointer to null first; otherwise
    // LoadMainWindow overwrites the only pointer to it.
    TestMainWindow* main = nullptr;
    QStringList splashLog;
};

TEST_F(StartupSequence, FirstStartShowsTheMainWindowAndRecordsTheStart) {
    // The two switches end up in UserName and UserPerm, and the whole command line is also written
    // into the log entry for the start.
    ASSERT_TRUE(Start(QStringLiteral("/User:Anna /Perm:ab")));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->developerMenuHidden);
    EXPECT_EQ(main->startNextCalls, 1);
    // The component check shows its general text, adds the name while a component is checked and
    // then goes back to the general text. "Programm-Initialisierung" comes from TestApplication,
    // so App_Init runs after the user settings are read and before the main window is loaded.
    EXPECT_EQ(splashLog, (QStringList{QStringLiteral("Initialisieren des Fehler-Managements"), QStringLiteral("Kontrolle der Systemumgebung"),
                                      QStringLiteral("Kontrolle der Zusatzkomponenten"), QStringLiteral("Kontrolle der Zusatzkomponenten: libtest.so"),
                                      QStringLiteral("Kontrolle der Zusatzkomponenten"), QStringLiteral("Kontrolle der Systemumgebung"),
                                      QStringLiteral("Kontrolle der Programmversion"), QStringLiteral("Benutzereinstellungen lesen"),
                                      QStringLiteral("Initialisieren der Anwendung"), QStringLiteral("Programm-Initialisierung"),
                                      QStringLiteral("Anwendungs-Hauptfenster starten"), QStringLiteral("Anwendungs-Hauptfenster gestartet"),
                                      QStringLiteral("<unload>")}));
    EXPECT_EQ(TestEnv::LogEvents(), QStringList{QStringLiteral("Programmstart: /User:Anna /Perm:ab")});
    // A start stamp without an end stamp is the mark of a running program. If it is still like
    // this at the next start, the crash question is asked.
    EXPECT_FALSE(Common().Settings().LastStart().isEmpty());
    EXPECT_TRUE(Common().Settings().LastEnd().isEmpty());
    EXPECT_EQ(TLStart::UserName, QStringLiteral("Anna"));
    EXPECT_EQ(TLStart::UserPerm, QStringLiteral("ab"));
    EXPECT_EQ(TLStart::AppObj, &app);
    EXPECT_EQ(Env().ProgramKey(), QStringLiteral("DEDovuz"));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("WM_Talvenor")), QStringLiteral("DEDovuz"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(clsTLInit::MainWindow(), main);
}

// The end stamp written by DoExit is what keeps the second start quiet. No answer is scripted, and
// the list of shown dialogs must stay empty.
TEST_F(StartupSequence, OrderlyEndWritesTheEndAndTheNextStartAsksNothing) {
    ASSERT_TRUE(Start());
    clsTLInit().DoExit(false);
    EXPECT_FALSE(Common().Settings().LastEnd().isEmpty());
    EXPECT_EQ(TestEnv::LogEvents(), (QStringList{QStringLiteral("Programmstart: "), QStringLiteral("Programmende: ")}));
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Forms\\frmMain"), QStringLiteral("Status")), QStringLiteral("0"))
        << "the main window's place is stored";
    delete main;
    main = nullptr;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // The new start empties the end stamp again, so a crash of this second run would be noticed as
    // well.
    EXPECT_TRUE(Common().Settings().LastEnd().isEmpty());
}

// A start stamp with no end stamp looks like a crash. After No, the old stamp stays and the log
// entry gives the reason in place of the command line, so the question returns at the next start.
TEST_F(StartupSequence, CrashQuestionNoEndsWithoutFurtherTrace) {
    EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
    EXPECT_TRUE(Common().Settings().SetLastVersion(TLStart::VersionText(0)));
    TestEnv::Dialogs() << MB::IdNo;
    EXPECT_FALSE(Start());
    EXPECT_EQ(main, nullptr);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& q = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(q.flags, 20);
    EXPECT_EQ(q.title, QStringLiteral("Talvenor Velinor"));
    EXPECT_EQ(q.text, QStringLiteral("Das Programm wurde am 01.02.2026 10:11:12 gestartet, jedoch nicht ordnungsgemäß beendet.\r"
                                     "Soll das Programm jetzt trotzdem normal gestartet werden?"));
    EXPECT_EQ(TestEnv::LogEvents(), QStringList{QStringLiteral("Programmstart: Nach Start am 01.02.2026 10:11:12 nicht korrekt beendet")});
    EXPECT_EQ(Common().Settings().LastStart(), QStringLiteral("01.02.2026 10:11:12"));
    EXPECT_EQ(splashLog.last(), QStringLiteral("<unload>"));

    // Nothing was changed by the No, so the same question comes up. Yes lets the start go through,
    // and only then is the old stamp replaced.
    TestEnv::Dialogs() << MB::IdYes;
    EXPECT_TRUE(Start());
    EXPECT_NE(Common().Settings().LastStart(), QStringLiteral("01.02.2026 10:11:12"));
}

// The stamps are those of a crash, yet the restart switch suppresses the question.
TEST_F(StartupSequence, RestartAsksNoCrashQuestionAndItsEndKeepsTheEndStampEmpty) {
    EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
    ASSERT_TRUE(Start(QStringLiteral("/Restart")));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // DoInit resets the flag, so that the end of this run is not taken for a restart unless the
    // flag is set anew.
    EXPECT_FALSE(TLStart::Restarting);
    // The restart command of this run sets Restarting before the main window unloads.
    TLStart::Restarting = true;
    clsTLInit().DoExit(true);
    // An end that leads to a restart writes no end stamp, which fits the start that follows: with
    // the restart switch it does not ask about the missing stamp. The log has its own word for
    // this end.
    EXPECT_TRUE(Common().Settings().LastEnd().isEmpty());
    EXPECT_EQ(TestEnv::LogEvents().last(), QStringLiteral("Programmneustart: "));
}

TEST_F(StartupSequence, EveryStepOfTheEndRunsEvenWhenOneFails) {
    ASSERT_TRUE(Start());
    bool detached = false;
    // Exchanged only after the start, so it affects nothing but the end. The flag is set before
    // the exception, which proves that the step was reached, and the end stamp and the log entry
    // show that the later steps still ran.
    clsTLInit::Environment().DetachAll = [&] {
        detached = true;
        throw TLError(91, QStringLiteral("Objektvariable nicht festgelegt"));
    };
    clsTLInit().DoExit(false);
    EXPECT_TRUE(detached);
    EXPECT_FALSE(Common().Settings().LastEnd().isEmpty());
    EXPECT_EQ(TestEnv::LogEvents().last(), QStringLiteral("Programmende: "));
}

// The stored values would otherwise lead to the crash question and to a version change. No answer
// is scripted for either, and the unchanged "1.0.0" shows that the version check did not run.
TEST_F(StartupSequence, DevelopmentModeSkipsChecksTextsAndBroadcasts) {
    EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
    EXPECT_TRUE(Common().Settings().SetLastVersion(QStringLiteral("1.0.0")));
    ASSERT_TRUE(Start(QStringLiteral("/IDE")));
    // App_Init is still called, so its own text is the only one on the splash. The texts of the
    // start itself are left out.
    EXPECT_EQ(splashLog, (QStringList{QStringLiteral("Programm-Initialisierung"), QStringLiteral("<unload>")}));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_FALSE(main->developerMenuHidden);
    EXPECT_FALSE(QFile::exists(clsTLInit::StartLogPath()));
    EXPECT_EQ(Common().Settings().LastVersion(), QStringLiteral("1.0.0"));
    EXPECT_TRUE(Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("WM_Talvenor")).isEmpty());
    // The program key is handed over in this mode even though the checks are skipped, unlike a
    // start with NoComponentCheck, which leaves it empty.
    EXPECT_EQ(Env().ProgramKey(), QStringLiteral("DEDovuz"));
}

TEST_F(StartupSequence, SwitchesLeaveOutTheirChecks) {
    // The switches are written under the program's name, where they are found although the program
    // key itself is still empty when the start begins.
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), QStringLiteral("NoVersionCheck"), QStringLiteral("1")));
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), QStringLiteral("NoSoftwareCheck"), QStringLiteral("1")));
    EXPECT_TRUE(Registry::User().Write(QStringLiteral("DEDovuz"), QStringLiteral("NoComponentCheck"), QStringLiteral("1")));
    EXPECT_TRUE(Common().Settings().SetLastVersion(QStringLiteral("1.0.0")));
    EXPECT_TRUE(Common().Settings().SetLastStart(QStringLiteral("01.02.2026 10:11:12")));
    // No switch covers the crash detection, so the single answer is for its question. A version
    // notice would need a second one and would raise the number of dialogs.
    TestEnv::Dialogs() << MB::IdYes;  // the crash detection still runs
    ASSERT_TRUE(Start());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(Common().Settings().LastVersion(), QStringLiteral("1.0.0"));
    EXPECT_FALSE(QFile::exists(clsTLInit::StartLogPath()));
    EXPECT_TRUE(Env().ProgramKey().isEmpty()) << "no component check: the program key is not handed over";
}

TEST_F(StartupSequence, ApplicationWithoutAppInitEndsSilently) {
    app.appInit = std::nullopt;
    EXPECT_FALSE(Start());
    EXPECT_EQ(main, nullptr);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_TRUE(TestEnv::LogEvents().isEmpty());
    // The start ends before its stamp is written. The second Start below therefore finds no sign
    // of a crash and needs no scripted answer.
    EXPECT_TRUE(Common().Settings().LastStart().isEmpty());

    withApp = false;
    EXPECT_FALSE(Start());
}

// An exception and a plain false are treated differently: with the exception the start still goes
// through, while false ends it.
TEST_F(StartupSequence, ErrorsOfAppInitAreIgnored) {
    app.throwInAppInit = true;
    EXPECT_TRUE(Start());
    app.throwInAppInit = false;
    app.appInit = false;
    // The orderly end comes before the next start, so the false result there is due to appInit and
    // not to a crash question.
    clsTLInit().DoExit(true);
    delete main;
    main = nullptr;
    EXPECT_FALSE(Start());
}

// A TLError keeps its number and text. Other exceptions get a number: std::runtime_error becomes 5
// with its own text, std::bad_alloc 7 with the text for lack of memory, and a thrown int 51 as an
// internal error, whatever its value.
TEST_F(StartupSequence, MainWindowThatCannotLoadIsReported) {
    // Whatever the loading raises reaches the user as the main-window message.
    const struct {
        std::function<void()> raise;
        const char* start;
    } cases[] = {
        {[] { throw TLError(7, QStringLiteral("Nicht genügend Speicher")); }, "Beim Laden des Hauptfensters ist der Fehler 7: 'Nicht genügend Speicher' aufgetreten.\r\r"},
        {[] { throw std::runtime_error("Ressource fehlt"); }, "Beim Laden des Hauptfensters ist der Fehler 5: 'Ressource fehlt' aufgetreten.\r\r"},
        {[] { throw std::bad_alloc(); }, "Beim Laden des Hauptfensters ist der Fehler 7: 'Nicht genügend Speicher' aufgetreten.\r\r"},
        {[] { throw 42; }, "Beim Laden des Hauptfensters ist der Fehler 51: 'Interner Fehler' aufgetreten.\r\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        loadFails = c.raise;
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        EXPECT_FALSE(Start());
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        // Only the beginning is compared, because more text follows after the empty line.
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs()[0].text.startsWith(QString::fromUtf8(c.start)))
            << TestEnv::Dialogs().ShownDialogs()[0].text.toStdString();
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 16);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Talvenor Velinor"));
        EXPECT_EQ(main, nullptr);
        // The start is recorded only after the window has been loaded. That is also why the next
        // pass sees no crash and has exactly one dialog again.
        EXPECT_TRUE(TestEnv::LogEvents().isEmpty());
    }
}

TEST_F(StartupSequence, MainWindowHiddenByTheApplicationStillRecordsTheStart) {
    clsTLInit::Environment().LoadMainWindow = [this]() -> IMainWindow* {
        main = new TestMainWindow;
        // Set while the window is being made, because Init is called on it as soon as this hook
        // has returned it.
        main->hiddenAfterInit = true;
        return main;
    };
    ASSERT_TRUE(Start());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(TestEnv::LogEvents().size(), 1);
    // Hiding the window changes only its display: the start is still logged and the queue of start
    // objects still begins.
    EXPECT_EQ(main->startNextCalls, 1);
}

// The optional component is checked first and its failure goes only into the call stack, so the
// check moves on to the required one. That failure brings the message and ends the start.
TEST_F(StartupSequence, FailedRequiredComponentEndsTheStartOptionalOnlyNotes) {
    clsTLInit::Environment().Components = {
        {QStringLiteral("libopt.so"), false, [](long& n, QString& d, bool& nf) { n = 53, d = QStringLiteral("Datei nicht gefunden"), nf = true; return false; }},
        {QStringLiteral("libneed.so"), true, [](long& n, QString& d, bool& nf) { n = -2147221231, d = QStringLiteral("Klasse nicht verfügbar"), nf = false; return false; }},
    };
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_FALSE(Start());
    const QStringList stack = Fehlerwacht::Instance().CallStackEntries();
    EXPECT_FALSE(stack.filter(QStringLiteral("[clsTLInit] Check libopt.so failed")).isEmpty());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& m = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(m.kind, QStringLiteral("SystemMsgBox"));
    EXPECT_EQ(m.title, QStringLiteral("Registrierung für DEDovuz"));
    // A negative number is shown in hexadecimal as an unsigned 32-bit value: 4294967296 -
    // 2147221231 = 2147746065, which is 80040111. No file is known for this component, so the
    // message uses its name and has no date or length.
    EXPECT_TRUE(m.text.contains(QStringLiteral("Aufruf der Komponente \"libneed.so\" mit folgender Meldung fehlgeschlagen:\r"
                                                "Fehlernr. &h80040111: Klasse nicht verfügbar\r\r"
                                                "Komponententeninformationen: Versionsnummer: (nicht verfügbar).\r\r")))
        << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("\r\rDie Anwendung kann nicht gestartet werden.\rBitte setzen Sie sich mit unserer Hotline in Verbindung.")));
    // The last entry is the unload mark, so the one before it is the final text. It still names
    // the failed component, because the start ends before the general text is put back.
    EXPECT_EQ(splashLog.value(splashLog.size() - 2), QStringLiteral("Kontrolle der Zusatzkomponenten: libneed.so"));
}

TEST_F(StartupSequence, ComponentCheckNamesTheFilesItFound) {
    // A component whose file is on the disk: the call stack and the failure message name that
    // file, and the message gives its information line; one that is nowhere says so instead.
    const QString present = TestEnv::Folder(QStringLiteral("lib")) + QStringLiteral("/libda.so.2");
    {
        // The inner block closes the file through the destructor, so all five bytes are on the
        // disk when the component check reads the length.
        QFile f(present);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    const QString missing = TestEnv::Folder(QStringLiteral("lib")) + QStringLiteral("/libweg.so");
    // The fourth value returns the path of the component's file. The first component is called
    // libok.so but points to libda.so.2, so the call stack entry shows that the path is used
    // instead of the name.
    clsTLInit::Environment().Components = {
        {QStringLiteral("libok.so"), true, [](long&, QString&, bool&) { return true; }, [present] { return present; }},
        {QStringLiteral("libweg.so"), true, [](long& n, QString& d, bool& nf) { n = 53, d = QStringLiteral("Datei nicht gefunden"), nf = true; return false; },
         [missing] { return missing; }},
    };
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_FALSE(Start());
    const QStringList stack = Fehlerwacht::Instance().CallStackEntries();
    // The time at the front is allowed for and the rest must match to the end of the entry, so an
    // entry with additional text does not count. The text is escaped because its brackets and dots
    // have a meaning in a pattern.
    const auto recorded = [&](const QString& text) { return !stack.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ") + QRegularExpression::escape(text) + QLatin1Char('$'))).isEmpty(); };
    EXPECT_TRUE(recorded(QStringLiteral("[clsTLInit] Private Function CheckObjects(ByVal Frm As Form) As Boolean")));
    EXPECT_TRUE(recorded(QStringLiteral("[clsTLInit] Check TLRTM.DLL Ok"))) << stack.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorded(QStringLiteral("[clsTLInit] Check ") + present + QStringLiteral(" Ok")));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const QString text = TestEnv::Dialogs().ShownDialogs()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Aufruf der Komponente \"") + missing + QStringLiteral("\" mit folgender Meldung fehlgeschlagen:\r"
                                                                                             "Fehlernr. 53: Datei nicht gefunden\r\r"
                                                                                             "Die Komponente konnte auf Ihrem System nicht gefunden werden.\r\r")))
        << text.toStdString();
    // Without a file there is nothing to describe, so the message says that the component was not
    // found and leaves the information line out.
    EXPECT_FALSE(text.contains(QStringLiteral("Komponententeninformationen")));

    // The same component present but failing: its information line gives the file's length.
    clsTLInit::Environment().Components = {
        {QStringLiteral("libda.so.2"), true, [](long& n, QString& d, bool& nf) { n = 429, d = QStringLiteral("Objekterstellung fehlgeschlagen"), nf = false; return false; },
         [present] { return present; }},
    };
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_FALSE(Start());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const QString second = TestEnv::Dialogs().ShownDialogs()[0].text;
    // The date and time depend on the moment of the test and are matched only as some text without
    // a comma. The length 5 comes from the "12345" written above.
    const QRegularExpression info(QStringLiteral("\r\rKomponententeninformationen: Versionsnummer: \\(nicht verfügbar\\), "
                                                 "Dateidatum/-uhrzeit: [^,\r]+, Dateilänge: 5\\.\r\r"));
    EXPECT_TRUE(info.match(second).hasMatch()) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Aufruf der Komponente \"") + present + QStringLiteral("\" mit folgender Meldung fehlgeschlagen:\rFehlernr. 429: ")));
}

// A missing printer is only reported: after the message the start goes through. In the second part
// there is still no printer, but the switch at the suite level is enough to suppress the message.
TEST_F(StartupSequence, NoPrinterGivesItsMessageAndNoScreenCheck) {
    printers = 0;
    TestEnv::Dialogs() << MB::IdOK;
    ASSERT_TRUE(Start());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Fehlender Drucker"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Auf Ihrem System sind keine Drucker installiert.\r\rBitte installieren Sie einen Drucker und starten Sie das Programm erneut."));

    // Without this end the next start would find no end stamp and ask the crash question, which
    // would spoil the check for no dialogs.
    clsTLInit().DoExit(true);
    delete main;
    main = nullptr;
    TestEnv::Dialogs().Clear();
    EXPECT_TRUE(Registry::User().Write(QString(), QStringLiteral("NoPrinterCheck"), QStringLiteral("1")));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// The printer list comes from the print system, which takes a while to answer: the start asks it
// once when a printer is there, and again after the wait when there was none, so that a printer
// that came up meanwhile counts.
TEST_F(StartupSequence, AsksForThePrintersOnceUnlessItWaitedForOne) {
    struct Case {
        const char* name;
        std::vector<int> answers;  // the print system's answers in turn (the last one repeats)
        int asked;
        bool message;
    };
    for (const Case& c : {Case{"a printer at once", {1}, 1, false}, Case{"one came up during the wait", {0, 1}, 2, false},
                          Case{"none at all", {0}, 2, true}}) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // The index stops at the last answer. With {0, 1} the calls give 0 and then 1, while {0}
        // gives 0 both times, which leads to the message after two calls.
        clsTLInit::Environment().PrinterCount = [&] { return c.answers[std::min<std::size_t>(asked++, c.answers.size() - 1)]; };
        TestEnv::Dialogs().Clear();
        if (c.message) TestEnv::Dialogs() << MB::IdOK;
        ASSERT_TRUE(Start());
        EXPECT_EQ(asked, c.asked);
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        // Both sides are truth values: exactly one dialog with the printer title must be there
        // when a message is expected, and that must not be so otherwise.
        EXPECT_EQ(shown.size() == 1 && shown[0].title == QStringLiteral("Fehlender Drucker"), c.message);
        if (!c.message) {
            EXPECT_TRUE(shown.empty());
        }
        clsTLInit().DoExit(true);
        delete main;
        main = nullptr;
    }
    // The hook from the loop refers to variables that end with each pass, so the fixture's own
    // hook is put back.
    clsTLInit::Environment().PrinterCount = [this] { return printers; };
}

TEST(ScreenQuestion, NamesTheRequiredSizeWithTheTaskBarAdded) {
    clsTLInit::ScreenFacts f;
    f.workLeft = 0, f.workTop = 0, f.workRight = 800, f.workBottom = 560;
    f.screenW = 800, f.screenH = 600;
    f.captionH = 23, f.menuH = 20;
    f.tppx = 15, f.tppy = 15;
    f.monitors = 2;
    EXPECT_EQ(f.MinW(), 800);
    // The height is the 534 of the application plus 23 for the caption and 20 for the menu, which
    // makes 577. The work area has only 560, so the window does not fit, although the width of 800
    // is just enough.
    EXPECT_EQ(f.MinH(), 534 + 43);
    EXPECT_FALSE(f.Fits());
    const QString t = clsTLInit::ScreenQuestionText(f);
    // The task bar takes 600 - 560 = 40 pixels, and 577 + 40 = 617 is the screen height named to
    // the user. The last lines of the text still give the bare 534.
    EXPECT_TRUE(t.startsWith(QStringLiteral("Die Bildschirmauflösung muss auf diesem Monitor mindestens 800 x 617 Pixel bei Ihren")));
    EXPECT_TRUE(t.contains(QStringLiteral("\r\rWindows-Daten: Workarea Left=0 Right=800 Top=0 Bottom=560\r  CXScreen=800 CYScreen=600 CYCaption=23 CYMenu=20\r"
                                          "  ScreenX=15 ScreenY=15\r  MinAppX=800 MinAppY=534\r\rWollen Sie jetzt die Anzeigeeigenschaften bearbeiten?")));
    EXPECT_FALSE(t.contains(QStringLiteral("Kompatibilitätseinstellungen")));
    // With a work area of 1024 x 728 both measures are above the required 800 x 577.
    f.workBottom = 728;
    f.screenW = 1024, f.screenH = 768, f.workRight = 1024;
    EXPECT_TRUE(f.Fits());
}

struct UpdateCase {
    std::optional<bool> has;
    // In the rows, 0 is due even without a connection and adds "/First", and 1 is not due. 2 needs
    // a connection and no check on the same day, so never checked counts as due. 3 needs the
    // connection only, even when the last check was today.
    long mode;
    int lastCheckDaysAgo;  // -1 = never
    bool connected;
    bool expected;
    const char* args;
};

class UpdateDecision : public testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateDecision, QueuesTheUpdateOnlyWhenDue) {
    const UpdateCase& c = GetParam();
    clsTLInit::ResetEnvironment();
    TestApplication app;
    app.hasUpdate = c.has;
    // UpdateDue asks the application through this shared pointer. The object lives on the stack of
    // this test, so the pointer is cleared again at the end.
    TLStart::AppObj = &app;
    EXPECT_TRUE(Common().Settings().SetUpdateMode(c.mode));
    // For -1 no date is written at all, which is how a program that has never checked looks in the
    // settings.
    if (c.lastCheckDaysAgo >= 0) {
        EXPECT_TRUE(Common().Settings().SetLastUpdateCheck(QDate::currentDate().addDays(-c.lastCheckDaysAgo).toString(QStringLiteral("dd.MM.yyyy"))));
    }
    clsTLInit::Environment().InternetConnected = [&] { return c.connected; };
    QString args;
    EXPECT_EQ(clsTLInit().UpdateDue(args), c.expected);
    // The arguments are compared only when an update is due, so the empty texts in the other rows
    // are not checked.
    if (c.expected) {
        EXPECT_EQ(args, QString::fromUtf8(c.args));
    }
    TLStart::AppObj = nullptr;
}

// An empty answer and a false one from the application both rule the update out before the mode
// matters. The two rows for mode 2 with a connection differ only in the date: a check today is not
// repeated, one from yesterday is.
INSTANTIATE_TEST_SUITE_P(
    Modes, UpdateDecision,
    testing::Values(UpdateCase{std::nullopt, 0, -1, true, false, ""}, UpdateCase{false, 0, -1, true, false, ""},
                    UpdateCase{true, 0, -1, false, true, "/Start /First"}, UpdateCase{true, 1, -1, true, false, ""},
                    UpdateCase{true, 2, 0, true, false, ""}, UpdateCase{true, 2, 1, true, true, "/Start"},
                    UpdateCase{true, 2, 1, false, false, ""}, UpdateCase{true, 3, 0, true, true, "/Start"},
                    UpdateCase{true, 3, 0, false, false, ""}, UpdateCase{true, 2, -1, true, true, "/Start"}));

// No update mode is set here, and the arguments are the same as those for mode 0. The queue counts
// from 1, and the entry is still waiting because StartNext of the test window does not take it
// out.
TEST_F(StartupSequence, DueUpdateIsQueuedFirstAndWaiting) {
    app.hasUpdate = true;
    ASSERT_TRUE(Start());
    ASSERT_EQ(main->queue.Count(), 1);
    EXPECT_EQ(main->queue.ProgID(1), 68);
    EXPECT_TRUE(main->queue.Waiting(1));
    EXPECT_EQ(main->queue.Args(1).toString(), QStringLiteral("/Start /First"));
}

}  // namespace
