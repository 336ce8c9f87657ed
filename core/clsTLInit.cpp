/*
 * Takes the program from launch to a visible main window and down again at the end. DoInit works
 * through its steps in a fixed order, since later ones build on the application object and
 * settings of earlier ones; a failed mandatory step removes the splash, calls EndProgram and
 * leaves. The loaded window is kept in one static pointer, which MainWindow() and DoExit read. The
 * settings LastStart and LastEnd connect one run with the next: DoInit writes the first and
 * empties the second, DoExit fills the second, and CrashCheck judges the pair at the following
 * start.
 */
#include "core/clsTLInit.h"

#include "core/Broadcast.h"
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "core/clsStartObjects.h"
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/SystemMessageBox.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QPrinterInfo>
#include <QThread>
#include <QWidget>

#include <exception>
#include <new>
#include <system_error>

namespace {

// Set by DoInit once loading has succeeded, and null before that and after DoExit. The window is
// not deleted through this pointer.
IMainWindow*& LoadedMain() {
    static IMainWindow* main = nullptr;
    return main;
}

// The loopback interface is left out because it is up even on a machine without a network. True
// means only that some interface is running, not that a server can be reached.
bool AnyInterfaceUp() {
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) && !(f & QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

// Runs f and swallows any error: the program end goes on with its next step.
template <typename F>
void StepIgnoringErrors(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

// Turns a date text into its Julian day, so that dates compare correctly across months and years:
// 1 January 2000 gives 2451545. An empty or unreadable text gives 0 and thus ranks before any real
// date of today.
long DayNumber(const QString& date) {
    const QDate d = QDate::fromString(date.trimmed(), clsDates::Anzeigemuster());
    return d.isValid() ? static_cast<long>(d.toJulianDay()) : 0;
}

const QString kTitle = QStringLiteral("Talvenor Velinor");

}  // namespace

// One set of hooks and wait times for the whole class. PrinterCount and InternetConnected fall
// back to Qt queries when they are not set, whereas a start without CreateApplication or
// LoadMainWindow ends in failure.
clsTLInit::Services& clsTLInit::Environment() {
    static Services s;
    return s;
}

// Also forgets the main window, without closing it.
void clsTLInit::ResetEnvironment() {
    Environment() = Services{};
    LoadedMain() = nullptr;
}

IMainWindow* clsTLInit::MainWindow() { return LoadedMain(); }

QString clsTLInit::StartStamp(const QDateTime& t) { return Env().DateText(t) + QLatin1Char(' ') + Env().TimeText(t); }

// A null splash is allowed, because DoInit passes its current pointer, which may be null.
void clsTLInit::Show(ISplash* splash, const QString& text) {
    if (splash && !TLStart::IsIDE()) splash->SetText(text);
}

// Returns true when the start may go on. No LastStart means a first run and a filled LastEnd a
// proper end; only a start without an end is logged and put to the user. It must run before DoInit
// empties LastEnd, or each start would look like one after a crash.
bool clsTLInit::CrashCheck() {
    clsSettings& settings = Common().Settings();
    const QString lastStart = settings.LastStart();
    if (lastStart.isEmpty()) return true;
    if (!settings.LastEnd().isEmpty()) return true;
    TLStart::WriteLog(QStringLiteral("Programmstart"), QStringLiteral("Nach Start am ") + lastStart + QStringLiteral(" nicht korrekt beendet"));
    const int answer = Common().MsgBox(QStringLiteral("Das Programm wurde am ") + lastStart +
                                           QStringLiteral(" gestartet, jedoch nicht ordnungsgemäß beendet.\r"
                                                          "Soll das Programm jetzt trotzdem normal gestartet werden?"),
                                       MB::YesNo | MB::Critical, kTitle);
    return answer == MB::IdYes;
}

bool clsTLInit::InternetConnected() {
    try {
        return Environment().InternetConnected ? Environment().InternetConnected() : AnyInterfaceUp();
    } catch (...) {
        // A failed query counts as not connected, which holds the update back instead of stopping
        // the start.
        return false;
    }
}

// Decides whether an update check is queued at this start. Mode 0 or below is due at once, even
// without a connection, and adds "/First"; mode 1 is never due; mode 3 is due at each start with a
// connection; other modes at most once a day. The args mean something only when the result is
// true.
bool clsTLInit::UpdateDue(QString& args) {
    bool has = false;
    try {
        has = TLStart::AppObj && TLStart::AppObj->HasInternetUpdate().value_or(false);
    } catch (...) {
        has = false;
    }
    if (!has) return false;
    args = QStringLiteral("/Start");
    const long mode = Common().Settings().UpdateMode();
    const bool connected = InternetConnected();
    if (mode <= 0) {
        args += QStringLiteral(" /First");
        return true;
    }
    if (mode == 1) return false;
    // With mode 2 and a last check today, both day numbers are equal and nothing is due; with
    // yesterday's date the connection decides. An empty date gives 0, so a check that never took
    // place is due.
    if (mode != 3 && DayNumber(Common().Settings().LastUpdateCheck()) >= DayNumber(Env().DateText())) return false;
    return connected;
}

void clsTLInit::DoInit(std::unique_ptr<ISplash>& splash) {
    Services& env = Environment();
    // Development mode skips the software, version and crash checks, the start broadcast and the
    // hiding of the developer menu.
    const bool ide = TLStart::IsIDE();
    // The splash in use: the one handed in (owned by the caller's pointer), or one that the
    // application object put in its place (owned by the application).
    ISplash* cur = splash.get();
    // Unload comes before reset, because cur may point to the very object that splash owns. Errors
    // in Unload are swallowed so that both pointers are cleared in any case, and a second call
    // does nothing.
    auto unloadSplash = [&] {
        if (cur) {
            try {
                cur->Unload();
            } catch (...) {
            }
        }
        cur = nullptr;
        splash.reset();
    };
    auto failure = [&] {
        unloadSplash();
        EndProgram();
    };

    // The installed-software list for the software check (step 9), read meanwhile. Without a
    // thread for it the check reads it itself.
    if (!ide) {
        try {
            // The file name is copied into the task, so the thread does not touch the shared
            // Services. std::launch::async demands a thread of its own and throws
            // std::system_error when there is none, hence the catch.
            m_softwareAhead = std::async(std::launch::async, [file = env.InstalledSoftwareFile] {
                bool ok = false;
                std::vector<SoftwareEntry> list = ReadInstalledSoftware(file, ok);
                return std::pair{ok, std::move(list)};
            });
        } catch (const std::system_error&) {
        }
    }

    // 1. Nothing to register on this system: the broadcast travels on the session bus.
    // 2.
    Show(cur, QStringLiteral("Initialisieren des Fehler-Managements"));
    Fehlerwacht::Instance().CallStack(QStringLiteral("Programmstart"));
    Show(cur, QStringLiteral("Kontrolle der Systemumgebung"));
    TLStart::AppActive = true;

    // 3. The system check: the platform reports the running system, which is supported.
    bool ok = GetCheckFlag(QStringLiteral("NoWinVerCheck")) != 0 || OSVersion() > 600;
    if (!ok) {
        WinApi::SystemMessageBox(QStringLiteral("Sie benötigen als Betriebssystem mindestens Windows 7"), MB::Critical,
                                 QStringLiteral("Programmstart ") + kTitle);
        return failure();
    }

    // 4. Without a printer, wait a while (a printer may still be coming up), keeping the
    // window messages flowing.
    const auto printers = [&] { return env.PrinterCount ? env.PrinterCount() : int(QPrinterInfo::availablePrinterNames().size()); };
    // Asked once here; asked again after the wait, when there was none.
    int printerCount = printers();
    if (printerCount < 1) {
        QElapsedTimer t;
        t.start();
        // The wait runs its full time and does not look for printers in between. The 10 ms pause
        // keeps the loop from occupying a processor core.
        while (t.elapsed() <= env.PrinterWaitMs) {
            RunPulse::MitEingabe(50);
            if (env.PrinterWaitMs > 0) QThread::msleep(10);
        }
        // Marks the count as unknown, as the figure from before the wait may be out of date.
        printerCount = -1;
    }
    ScreenFacts facts;
    PixelFactors(cur, facts);

    // 5. Printer and screen: messages only.
    PrinterAndScreenCheck(facts, printerCount);

    // 6. Components.
    Show(cur, QStringLiteral("Kontrolle der Zusatzkomponenten"));
    ok = GetCheckFlag(QStringLiteral("NoComponentCheck")) != 0 || CheckObjects(cur);
    if (!ok) return failure();

    // 7. The application object, once the components are verified.
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] CheckObjects Okay"));
    TLStart::AppObj = env.CreateApplication ? env.CreateApplication() : nullptr;

    // 8.
    TLStart::VersionLine = kTitle + QStringLiteral(" Version ") + TLStart::VersionText(2) +
                           QStringLiteral(" - Alle Rechte vorbehalten.");

    // 9. Software changes (the switch is read in development mode too).
    const long noSoftware = GetCheckFlag(QStringLiteral("NoSoftwareCheck"));
    if (!ide && noSoftware == 0) {
        Show(cur, QStringLiteral("Kontrolle der Systemumgebung"));
        CheckSoftware();
        Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] CheckSoftware Okay"));
    }

    // 10.
    if (env.ChangeToProgramFolder) QDir::setCurrent(QCoreApplication::applicationDirPath());

    // 11.-13. Version check and crash detection (not in development mode).
    if (!ide) {
        if (GetCheckFlag(QStringLiteral("NoVersionCheck")) == 0) {
            Show(cur, QStringLiteral("Kontrolle der Programmversion"));
            const QString notes = Common().MakePath(QCoreApplication::applicationDirPath(), Env().ProgramName() + QStringLiteral(".txt"));
            ok = CheckVersion(kTitle, notes);
            if (!ok) return failure();
        }
        Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] CheckVersion Okay"));
        // A restart leaves LastEnd empty, because DoExit does not write it then. Without the test
        // for Restarting, the crash question would appear after each restart.
        if (!TLStart::Restarting && !CrashCheck()) return failure();
    }

    // 14.-15.
    Show(cur, QStringLiteral("Benutzereinstellungen lesen"));
    Show(cur, QStringLiteral("Initialisieren der Anwendung"));
    // User name and rights must be in place before the application's own code runs, since
    // HasPermission decides by them.
    TLStart::GetParam(QStringLiteral("User"), TLStart::UserName);
    TLStart::GetParam(QStringLiteral("UserID"), TLStart::UserID);
    TLStart::GetParam(QStringLiteral("Perm"), TLStart::UserPerm);

    // 16.-17. The application's own start.
    ok = true;
    if (TLStart::AppObj) {
        // Result and errors are both dropped, so the start does not depend on this call.
        try {
            (void)TLStart::AppObj->MyData();
        } catch (...) {
        }
        try {
            // App_Init gets this copy of the pointer and may change it; the comparison with cur
            // then shows whether a new splash took over.
            ISplash* given = cur;
            const std::optional<bool> answer = TLStart::AppObj->App_Init(given);
            if (given != cur) {
                // The application put a splash window of its own in place of ours.
                if (splash) {
                    splash->Unload();
                    splash.reset();
                }
                cur = given;
            }
            ok = answer.value_or(false);  // no App_Init: the application cannot start
        } catch (...) {
            // An error thrown by App_Init lets the start go on, unlike the answer false or no
            // answer.
            ok = true;
        }
    } else {
        ok = false;
    }
    if (!ok) return failure();

    // 18.-19. The main window.
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] App_Init Okay"));
    Show(cur, QStringLiteral("Anwendungs-Hauptfenster starten"));
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Loading frmMain ..."));
    IMainWindow* main = nullptr;
    long loadError = 0;
    QString loadDescription;
    // Each kind of error is reduced to a number and a text for the message below. The mark of
    // failure is that main stays null.
    try {
        if (!env.LoadMainWindow) throw TLError(TLErr::ObjectMissing, QStringLiteral("Objektvariable nicht festgelegt"));
        IMainWindow* loaded = env.LoadMainWindow();
        // A window object without a widget counts as not loaded, because the steps below use the
        // widget without asking again.
        if (!loaded || !loaded->Widget()) throw TLError(TLErr::ObjectMissing, QStringLiteral("Objektvariable nicht festgelegt"));
        main = loaded;
    } catch (const TLError& e) {
        loadError = e.Number;
        loadDescription = e.Description;
    } catch (const std::bad_alloc&) {
        loadError = 7;
        loadDescription = QStringLiteral("Nicht genügend Speicher");
    } catch (const std::exception& e) {
        loadError = TLErr::InvalidCall;
        loadDescription = QString::fromLocal8Bit(e.what());
    } catch (...) {
        loadError = 51;  // internal error: nothing more is known
        loadDescription = QStringLiteral("Interner Fehler");
    }
    if (!main) {
        const QString p = kTitle;
        Common().MsgBox(QStringLiteral("Beim Laden des Hauptfensters ist der Fehler ") + QString::number(loadError) + QStringLiteral(": '") +
                            loadDescription + QStringLiteral("' aufgetreten.\r\rDies kann möglicherweise damit zusammenhängen, dass ") + p +
                            QStringLiteral(" nicht korrekt installiert wurde. Versuchen Sie, das Programm neu zu installieren.\r\r"
                                           "Möglicherweise liegt auch ein Problem mit dem Betriebssystem vor oder mit einer anderen Software. "
                                           "Falls Sie seit dem letzten erfolgreichen Start von ") +
                            p +
                            QStringLiteral(" neue Software installiert haben, versuchen Sie, das Problem durch Deinstallieren der neuen "
                                           "Software zu beheben.\r\rWenn Sie sich an die Hotline wenden, halten Sie bitte die genaue "
                                           "Fehlerbeschreibung bereit und detaillierte Informationen darüber, was an Ihrem Computersystem "
                                           "seit dem letzten erfolgreichen Programmstart verändert worden ist, damit wir Ihnen zielsicher "
                                           "helfen können."),
                        MB::Critical, kTitle);
        return failure();
    }
    // From here on MainWindow() and DoExit find the window; a start that fails earlier leaves them
    // with null.
    LoadedMain() = main;
    QWidget* w = main->Widget();

    // 20. The main window is known to the runtime and to the broadcast receiver; the receiver
    // listens when the application object answers the broadcast (its trial call).
    Fehlerwacht::Instance().CallStack(QStringLiteral("[clsTLInit] Load frmMain Okay"));
    Show(cur, QStringLiteral("Anwendungs-Hauptfenster gestartet"));
    Broadcast::SetMainWindow(w);
    if (!ide && TLStart::AppObj) {
        bool answers = false;
        try {
            answers = TLStart::AppObj->TLEvent(0, 0, QString());
        } catch (...) {
        }
        // An error in the trial call counts as no answer, so the receiver stays off.
        if (answers) Broadcast::StartListening();
    }

    // 21.
    if (!ide) main->HideDeveloperMenu();

    // 22.-24.
    const bool hidden = main->Init(cur);
    // When Init asks for a hidden start, the fade and the raising of the splash are skipped as
    // well.
    if (hidden) {
        w->hide();
    } else {
        QWidget* sw = cur ? cur->Window() : nullptr;
        if (sw && sw->isVisible()) {
            // Keeps the splash above the main window that is about to appear. Qt hides a window
            // when its flags change, so it has to be shown again.
            sw->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            sw->show();
        }
        m_fade = Common().Settings().FadeEffect();
        // Fully transparent before show(), otherwise the window would flash up at full strength
        // ahead of the fade.
        if (m_fade) w->setWindowOpacity(0.0);
        w->show();
        if (m_fade) {
            // Eight steps, 31, 63 and so on up to 255, take the opacity from about 0.12 to exactly
            // 1.
            for (int o = 31; o <= 255; o += 32) {
                w->setWindowOpacity(o / 255.0);
                QThread::msleep(env.FadeStepMs);
            }
            w->setWindowOpacity(1.0);
        }
    }

    // 25.
    unloadSplash();

    // 26.-27.
    TLStart::Restarting = false;
    (void)Common().Settings().SetLastEnd(QString());
    // Taken once, so that the settings and Fehlerwacht hold the same time. From here until DoExit,
    // LastStart is filled and LastEnd empty, which is the state CrashCheck reports if the program
    // breaks off.
    const QString stamp = StartStamp();
    (void)Common().Settings().SetLastStart(stamp);
    Fehlerwacht::Instance().SetProgStart(stamp);
    TLStart::WriteLog(QStringLiteral("Programmstart"), TLStart::CommandLine());

    // 28.
    if (!ide) TLStart::BroadcastMessage(1, 1, QString());

    // 29.-30.
    QString args;
    // Goes to the front of the queue, ahead of entries that are already waiting, and therefore has
    // to be added before StartNext().
    if (UpdateDue(args)) main->StartObjects().Add(68, args, true, true);
    main->StartNext();
}

// Each step is guarded on its own, so an error in one does not keep the next from running. It also
// works without a main window: saving the place and fading are then left out. A forced end
// (zwangsEnde) drops only the fade.
void clsTLInit::DoExit(bool zwangsEnde) {
    IMainWindow* main = LoadedMain();
    QWidget* w = main ? main->Widget() : nullptr;
    StepIgnoringErrors([&] {
        Broadcast::StopListening();
        if (Environment().DetachAll) Environment().DetachAll();
    });
    StepIgnoringErrors([&] {
        if (w) (void)TLStart::SaveFormPlace(w);
    });
    StepIgnoringErrors([&] {
        if (!TLStart::IsIDE()) TLStart::BroadcastMessage(2, 1, QString());
    });
    StepIgnoringErrors([&] {
        if (!TLStart::Restarting) (void)Common().Settings().SetLastEnd(StartStamp());
    });
    StepIgnoringErrors([&] {
        TLStart::WriteLog(TLStart::Restarting ? QStringLiteral("Programmneustart") : QStringLiteral("Programmende"), QString());
    });
    StepIgnoringErrors([&] { Fehlerwacht::Instance().Unload(); });
    StepIgnoringErrors([&] {
        if (w && !zwangsEnde && Common().Settings().FadeEffect()) {
            w->setWindowOpacity(1.0);
            QThread::msleep(Environment().FadeHoldMs);
            // Runs from 240 down in steps of 24 and so lands exactly on 0, with the window fully
            // transparent at the end.
            for (int o = 240; o >= 0; o -= 24) {
                w->setWindowOpacity(o / 255.0);
                QThread::msleep(Environment().FadeStepMs);
            }
        }
    });
    // Stands outside the guarded steps, so both references are cleared even after errors and
    // nobody gets a pointer to a closed window from MainWindow().
    Broadcast::SetMainWindow(nullptr);
    LoadedMain() = nullptr;
}
