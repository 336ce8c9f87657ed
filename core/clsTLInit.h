#pragma once
// The start-up class: carries the program from its entry to a running main window (DoInit) and,
// when the main window unloads, back out (DoExit). DoInit runs the system checks with their
// registry switches, the component check, the software-change check, the version check and the
// crash detection, creates the application object, loads and shows the main window and starts
// the queued start objects. A failed check ends the program at once (EndProgram()).
#include "core/IApplication.h"
#include "core/IMainWindow.h"
#include "core/StartupHooks.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class clsTLInit {
public:
    // One component that the component check asks for at run time. probe answers true when the
    // component is there and usable; otherwise it sets error (number and description) and
    // notFound (nothing of it is on the system).
    struct Component {
        QString file;   // the name the messages and the call stack show
        bool required = true;
        std::function<bool(long& errNumber, QString& errText, bool& notFound)> probe;
        // The file on this system that provides the component, for the call stack and the
        // failure message; none or an empty answer: the name above stands for it.
        std::function<QString()> locate = {};
    };

    // What the start-up uses of the rest of the program and of the machine. The composition
    // root fills in the factories; tests replace the machine facts and the waits.
    struct Services {
        // Installed printers (CUPS through Qt).
        std::function<int()> PrinterCount;
        // The wait for a printer when none is installed, and the fade pauses (milliseconds).
        int PrinterWaitMs = 5000;
        int FadeStepMs = 10;
        int FadeHoldMs = 300;
        // Creates the application object (TLStart::AppObj). The start-up does not own it: it
        // must live as long as the program. Null or no factory: no application object.
        std::function<IApplication*()> CreateApplication;
        // Loads the main window; throws TLError when it cannot be loaded. The window owns
        // itself and must live while the program runs.
        std::function<IMainWindow*()> LoadMainWindow;
        // Removes the subclassing of all windows and the hooks (program end).
        std::function<void()> DetachAll;
        // The installed-software list (the dpkg status file).
        QString InstalledSoftwareFile = QStringLiteral("/var/lib/dpkg/status");
        // The components to check; empty = the program's own list (DefaultComponents).
        std::vector<Component> Components;
        // Whether the machine is on line (the update decision); no function = on line.
        std::function<bool()> InternetConnected;
        // Make the program's folder the current folder during the start.
        bool ChangeToProgramFolder = true;
    };
    static Services& Environment();
    // Back to the defaults (tests).
    static void ResetEnvironment();

    // The main window that DoInit loaded (null before, or when loading failed).
    static IMainWindow* MainWindow();

    // ---- start-up and end
    // The start-up sequence. splash is the loaded splash window or null; it is unloaded and
    // reset before DoInit returns or ends the program. Returns when the main window is up;
    // every failure ends the program through EndProgram().
    void DoInit(std::unique_ptr<ISplash>& splash);
    // The program end: called by the shell while the main window unloads. zwangsEnde = forced
    // end (session end, restart): no fade. Every step runs, even when an earlier one failed.
    void DoExit(bool zwangsEnde);

    // ---- checks
    // The number of the check switch name: the first non-empty text of four places (user
    // "DEDovuz", user suite key, machine "DEDovuz", machine suite key), its leading number
    // rounded half to even; 0 when not set.
    long GetCheckFlag(const QString& name);
    // The system's version number (major * 100 + minor); the platform reports the running
    // system, and Linux counts as a supported one.
    long OSVersion();
    // The crash detection: true when the last run ended in order or the user wants to start
    // anyway.
    bool CrashCheck();
    // Whether the system reports a network connection: the injected test, else any running
    // interface other than loopback.
    static bool InternetConnected();
    // Whether the program update is queued at start, and with which arguments.
    bool UpdateDue(QString& args);

    // ---- component check
    bool CheckObjects(ISplash* frm);
    static std::vector<Component> DefaultComponents(bool withPdf);
    // "Versionsnummer: ..., Dateidatum/-uhrzeit: ..., Dateilänge: ..." of a file.
    QString FileInfoText(const QString& path);
    // The version of a file: the program's own version for the program file, otherwise
    // "(nicht verfügbar)" (files on this system carry no version resource).
    QString FileVersionText(const QString& path);

    // ---- version check
    bool CheckVersion(const QString& programm, const QString& textdatei);
    // -1 the running version is older, 0 equal, +1 newer.
    static int CompareVersions(long major, long minor, long revision, long lastMajor, long lastMinor, long lastRevision);
    // "a.b.c" into its three numbers; false when it is not three whole numbers joined by dots.
    static bool SplitVersion(const QString& text, long& major, long& minor, long& revision);

    // ---- software-change check
    struct SoftwareEntry {
        QString key;
        QString display;
    };
    // Compares the installed software with the list stored at the last start. The installed list
    // is the one DoInit began to read at its start, when it did (see below), else read here.
    void CheckSoftware();
    // The installed list for CheckSoftware: the one read ahead when there is one, else read
    // now. ok = it could be read.
    std::vector<SoftwareEntry> LeseRegistry(bool& ok);
    // The installed packages of a dpkg status file: key = package name, display = package and
    // version. ok = the file could be read.
    static std::vector<SoftwareEntry> ReadInstalledSoftware(const QString& statusFile, bool& ok);
    static QString StartLogPath();

    // ---- screen check
    struct ScreenFacts {
        int workLeft = 0, workTop = 0, workRight = 0, workBottom = 0;  // pixels
        int screenW = 0, screenH = 0;
        int captionH = 0, menuH = 0;
        int tppx = 15, tppy = 15;
        int monitors = 1;
        int MinW() const { return 12000 / tppx; }
        int MinH() const { return 8010 / tppy + captionH + menuH; }
        bool Fits() const { return workRight - workLeft >= MinW() && workBottom - workTop >= MinH(); }
    };
    static QString ScreenQuestionText(const ScreenFacts& f);

    // "dd.mm.yyyy hh:mm:ss"
    static QString StartStamp(const QDateTime& t = QDateTime::currentDateTime());

private:
    void Show(ISplash* splash, const QString& text);
    void PixelFactors(ISplash* splash, ScreenFacts& facts);
    // printers: the count already asked for, or -1 to ask.
    void PrinterAndScreenCheck(const ScreenFacts& facts, int printers = -1);
    bool CheckObjectsRun(ISplash* frm);
    bool m_fade = false;
    // The installed-software list (whether it could be read, and the list), read on a thread of
    // its own from DoInit's start on: the reading is a wait on the disk that the steps before the
    // software check need not wait for.
    std::future<std::pair<bool, std::vector<SoftwareEntry>>> m_softwareAhead;
};
