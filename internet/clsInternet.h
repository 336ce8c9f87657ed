#pragma once
// The program's one internet object: finds the maker's update server through the chain of
// redirection files, keeps the support file, fetches texts and files over HTTP or HTTPS and
// brings data files up to date from zip archives. Transfers are synchronous: a local event loop
// waits for the network (user input stays excluded unless the progress window is shown).
// Only http and https are opened; a file transfer lands in a temporary file beside the target
// and replaces it in one step only when the whole body arrived.
#include "core/IInternet.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QEventLoop;
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
class clsInfoWindow;
class clsZip;
class IUpdateHelper;
namespace FileReplace {
struct Result;
}

class clsInternet : public QObject, public IInternet, public IAssistentOwner {
    Q_OBJECT
public:
    enum InternetTypes { itTextFile = 0, itAnyText = 1, itBinary = 2 };
    // Limits of a transfer: the opening until the headers arrive, a body that stalls, the whole
    // transfer while no progress window offers its cancel (a larger file may take longer while
    // it arrives at minRate bytes a second at least), how long a slow opening stops all
    // transfers; the size of an answer read into memory or of a server's text file, and of a
    // file whose size nobody announced.
    struct Limits {
        int openMs = 10000;
        int stallMs = 30000;
        int answerMs = 120000;
        qint64 minRate = 4096;
        qint64 timeOutHoldMs = 3600000;
        qint64 textBytes = 4 * 1024 * 1024;
        qint64 fileBytes = qint64(1024) * 1024 * 1024;
    };

    clsInternet();
    ~clsInternet() override;

    // Home page (the search runs at the first read and while it is still empty).
    QString Homepage() override;
    QString MakeURL(const QStringList& parts) override;
    // The resource into fileName: > 0 bytes received (or the announced length when the local file
    // is current, changed stays false), 0 no transfer, -1 failed (slow opening, read error, cut
    // body, cancel, target not replaceable or a symbolic link, more than maxLen bytes when
    // maxLen > 0, else more than the file limit, no progress window and the time limit passed).
    long Download(const QString& url, const QString& fileName, bool showProgress, long maxLen, bool& changed) override;
    // The whole resource as text; "" on failure and, for itTextFile, for an HTML page.
    QString ReadToString(const QString& url, InternetTypes typ);
    long ReadToByteBuffer(const QString& url, QByteArray& buffer);
    // Status, length and local modification date and time of a resource; no body is read and the
    // time-out flag is neither read nor changed. 0 when the address could not be opened.
    long GetInternetFileInfo(const QString& url, long& laenge, QString& datum, QString& zeit);
    // One value of an INI file; "" when the file, section or key is missing.
    static QString ReadIniKey(const QString& fileName, const QString& section, const QString& key);

    // ---- program update: check entry, update information, news, wizard
    struct UpdateFile {
        QString URL;
        long Status = 0;
        long Laenge = 0;
        QString Datum;
        QString Zeit;
    };
    // What the update server offers, as the last update-information check found it.
    struct UpdateInfo {
        QString UpdateIni;
        QString UpdateVer, UpdateVerFrom;
        long VerMajor = 0, VerMinor = 0, VerRevision = 0;
        long FromMajor = 0, FromMinor = 0, FromRevision = 0;
        // 0 undetermined, 1 newer than the running program, 2 same, 3 older, 4 the running
        // program is too old for it.
        long UpdateState = 0;
        bool UpdateAvailable = false;
        QString UpdateMsg;
        std::vector<UpdateFile> Files;
        long FileCount = 0;
        QString UpdateExecute;
        long ExecuteLength = 0;
        long AnzahlNeuerungen = 0, AnzahlVerbesserungen = 0, AnzahlKorrekturen = 0;
    };
    const UpdateInfo& Info() const { return m_upd; }

    // Program function 68.
    long Go(long progID, const ArgDictPtr& args) override;
    // The update-information check; quick leaves out description, counts and file headers.
    // True when an update applies and is newer.
    bool GetUpdateInfo(bool quickCheck = false);
    // The news of every source; forceShow shows unchanged ones again.
    void CheckMOTD(bool forceShow);
    // The update description: shown (by the application's update helper for plain text),
    // tested for RTF, its counts read through the helper.
    void ShowUpdateMsg(const QString& msgFile);
    static bool IsUpdateMsgRTF(const QString& msgFile);
    void ReadUpdateCounts();
    bool CanInstall() const;
    // Connection test: 64 online, -1 offline; InternetActive runs it and answers Active.
    long CheckInternetState();
    bool InternetActive();
    long ConnectionState() const { return m_connectionState; }
    bool FullCheck();
    // The download folder and its default (documents, "Downloads", "Talvenor").
    QString Speicherort() const { return m_speicherort; }
    static QString DefaultSpeicherort();
    void ResetSpeicherort(bool mitFrage = false);
    // The open update wizard, or null.
    frmTLAssistent* UpdateAssi() const { return m_assi; }
    long StartPage() const { return m_startPage; }
    bool ShowAgain() const { return m_showAgain; }
    bool RunUpdate() const { return m_runUpdate; }
    // The last part of the setup file's address or name.
    QString SetupName() const;

    // Seams for tests: the running version compared with the server's, the dispatcher that
    // runs program functions 2 and 28, how long the connection test may take (ms).
    void SetRunningVersion(long major, long minor, long revision) { m_running = {major, minor, revision}; }
    void SetStartProgID(std::function<long(long)> start) { m_startProgID = std::move(start); }
    void SetConnectLimit(int ms) { m_connectMs = ms; }

    bool TimedOut() const { return m_timedOut; }
    void SetTimedOut(bool on) { m_timedOut = on; }

    // Brings a data file, database folder (".DBD") or archive (".zip") up to date in
    // targetFolder from the data address of the update server. Only when the application object
    // allows internet use.
    bool Update(const QString& programKey, const QString& fileName, const QString& targetFolder, bool showProgress);

    // Local path of the support file when the home page was found and the file has content.
    QString SupportFilePath();
    // Local paths of the general and the program INI file (the support file when not redirected).
    QString GeneralRedirectFile();
    QString ProgramRedirectFile();
    // A full address from a value read in a server file (on https when the home page is).
    QString CompleteURL(const QString& text) const;
    static bool IsHttps(const QString& address);
    // Address of the counter request; empty until a site was found.
    QString CountURL() const { return m_countURL; }
    QString SupportName() const { return m_supportName; }
    // The built-in site: "UpdateServer" under "DEDovuz\Internet" (user, then machine), else the
    // build's default.
    static QString BuiltInSite();

    // Seams for tests: limits, the monotonic clock (ms) of the time-out hold, the 1..100 draw.
    void SetLimits(const Limits& limits) { m_limits = limits; }
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void SetDraw(std::function<int()> draw) { m_draw = std::move(draw); }
    // The progress window while a transfer shows one.
    clsInfoWindow* ProgressWindow() const { return m_info.get(); }
    int InfoMode() const { return m_infoMode; }

public Q_SLOTS:
    void mInfo_Abbruch();

Q_SIGNALS:
    void cancelRequested();

private:
    struct Answer;
    // One action of the user (the start-up check, page 1's check, the download of the update's
    // files, a transfer with progress): its requests share one cancel, which is cleared only when
    // the outermost action begins, and after about a second of waiting its progress window with
    // "Abbrechen" appears, if none is shown yet. The outermost action closes what it opened.
    class Action {
    public:
        Action(clsInternet& net, const QString& text);
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        clsInternet& m_net;
        bool m_outer;
        QString m_text;
    };
    // Shows the action's progress window once the action has waited long enough.
    void ActionWindowDue();
    // The progress text of a transfer: a percentage when the length is known, else the bytes.
    void ShowProgress(qint64 total, long maxLen, const QString& fileName);
    long ReadURLFile(const QString& url, InternetTypes typ, QByteArray& buffer, const QString& fileName,
                     bool showProgress, long maxLen, bool& changed);
    long Transfer(const QString& url, QByteArray& buffer, const QString& fileName, bool showProgress, long maxLen,
                  bool& changed);
    // Opens url and waits for the final answer's headers (redirects followed to http/https only,
    // never from https to http, at most five). Null with slow set when the limit passed.
    QNetworkReply* Open(const QUrl& url, bool& slow);
    // Runs the local event loop until reply has news, the limit passes or a cancel arrives.
    bool Wait(QNetworkReply* reply, int limitMs, const std::function<bool()>& done);
    // The same wait, woken by what wakeOn connects to the loop's quit.
    bool Wait(const std::function<void(QEventLoop&)>& wakeOn, int limitMs, const std::function<bool()>& done);
    // Whose close stops the transfers: the update wizard while it is open, else this object.
    QObject* WorkOwner();
    void ResetTimeOut();
    void CloseProgress();
    QString FindHomePage();
    QString RedirectFile(const QString& section, QString& field);
    bool UseInternet() const;
    // Unpacks archive into target off the window's thread; the zip's own answer.
    bool Unpack(clsZip& zip, const QString& archive, const QString& target);

    QNetworkAccessManager* m_nam = nullptr;
    Limits m_limits;
    std::function<qint64()> m_clock;
    std::function<int()> m_draw;
    std::unique_ptr<clsInfoWindow> m_info;
    int m_infoMode = 0;
    bool m_cancelled = false;
    int m_actionDepth = 0;
    qint64 m_actionStarted = 0;
    QString m_actionText;
    // How long an action waits before its progress window appears.
    int m_actionWindowMs = 1000;
    bool m_timedOut = false;
    qint64 m_lastAttempt = 0;
    QString m_supportName;
    QString m_homepage;
    QString m_supportText;
    QString m_supportPath;
    QString m_generalIni;
    QString m_programIni;
    QString m_countURL;

    // ---- program update
    bool StartCheck();
    void ShowWelcomeInfo();
    void OpenWizard();
    void ShowMessage(const QString& iniFile, const QString& section, const QString& key, const QString& regKey,
                     const QString& regName, const QString& caption, bool forceShow);
    std::shared_ptr<IUpdateHelper> Helper() const;
    // The update description for a window: read whole within the limit of server texts (a
    // larger file is refused with a German text), then under the presentation limit.
    FileReplace::Result ReadUpdateMsg(const QString& msgFile, bool isRtf, QString& text) const;
    // A copy of the plain description so read, for the application's update helper; its path,
    // empty when the description cannot be read or the copy not written.
    QString HelperCopy(const QString& msgFile) const;
    // A server file named by an INI value, downloaded anew into the folder of server files; its
    // local path or empty.
    QString FetchRedirect(const QString& value);
    // Where the local copy of the server file at address goes: the folder of server files joined
    // with the address's last part; empty when that is no plain file name.
    static QString ServerCopyPath(const QString& address);
    void UpdateAssi_AssInitialize();
    void UpdateAssi_LoadPage(long page, QString& titel, QString& hilfe);
    void UpdateAssi_ControlClick(long page, long index);
    void UpdateAssi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr);
    void UpdateAssi_SaveResults(long page);
    void UpdateAssi_Ready();
    void UpdateAssi_AssTerminate();
    QString Page2Text() const;
    bool DownloadFiles(QString& msg);
    // Where the private folder of a setup's start is made: the user's runtime folder, and when
    // that takes none, the temporary folder.
    static QStringList PrivateStartFolders();
    // The names the update's files are saved under, as page 2 lists them.
    QStringList UpdateFileNames() const;
    // The listed address of the setup file (for its signature), empty when it is not listed.
    QString SetupURL() const;

    UpdateInfo m_upd;
    struct Version {
        long major, minor, revision;
    } m_running;
    std::function<long(long)> m_startProgID;
    int m_connectMs = 5000;
    long m_progID = 0;
    bool m_isFirst = false, m_isStart = false;
    long m_startPage = 0;
    bool m_showAgain = false;
    bool m_runUpdate = false;
    long m_updateMode = 0;
    QString m_speicherort;
    long m_connectionState = 0;
    bool m_active = false;
    QPointer<frmTLAssistent> m_assi;
    // Fetch files even when the local copy looks current (the wizard's update files).
    bool m_fetchAnew = false;
};
