#pragma once
// The program's one internet object: finds the maker's update server through the chain of
// redirection files, keeps the support file, fetches texts and files over HTTP or HTTPS and
// brings data files up to date from zip archives. Transfers are synchronous: a local event loop
// waits for the network (user input stays excluded unless the progress window is shown).
// Only http and https are opened; a file transfer lands in a temporary file beside the target
// and replaces it in one step only when the whole body arrived.
#include "core/IInternet.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;
class clsInfoWindow;

class clsInternet : public QObject, public IInternet {
    Q_OBJECT
public:
    enum InternetTypes { itTextFile = 0, itAnyText = 1, itBinary = 2 };
    // Time limits of a transfer: the opening until the headers arrive, a body that stalls, and
    // how long a slow opening stops all transfers.
    struct Limits {
        int openMs = 10000;
        int stallMs = 30000;
        qint64 timeOutHoldMs = 3600000;
    };

    clsInternet();
    ~clsInternet() override;

    // Home page (the search runs at the first read and while it is still empty).
    QString Homepage() override;
    QString MakeURL(const QStringList& parts) override;
    // The resource into fileName: > 0 bytes received (or the announced length when the local file
    // is current, changed stays false), 0 no transfer, -1 failed (slow opening, read error, cut
    // body, cancel, target not replaceable).
    long Download(const QString& url, const QString& fileName, bool showProgress, long maxLen, bool& changed) override;
    // The whole resource as text; "" on failure and, for itTextFile, for an HTML page.
    QString ReadToString(const QString& url, InternetTypes typ);
    long ReadToByteBuffer(const QString& url, QByteArray& buffer);
    // Status, length and local modification date and time of a resource; no body is read and the
    // time-out flag is neither read nor changed. 0 when the address could not be opened.
    long GetInternetFileInfo(const QString& url, long& laenge, QString& datum, QString& zeit);
    // One value of an INI file; "" when the file, section or key is missing.
    static QString ReadIniKey(const QString& fileName, const QString& section, const QString& key);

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
    // A full address from a value read in a server file.
    QString CompleteURL(const QString& text) const;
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
    long ReadURLFile(const QString& url, InternetTypes typ, QByteArray& buffer, const QString& fileName,
                     bool showProgress, long maxLen, bool& changed);
    long Transfer(const QString& url, QByteArray& buffer, const QString& fileName, bool showProgress, long maxLen,
                  bool& changed);
    // Opens url and waits for the final answer's headers (redirects followed to http/https only,
    // never from https to http, at most five). Null with slow set when the limit passed.
    QNetworkReply* Open(const QUrl& url, bool& slow);
    // Runs the local event loop until reply has news, the limit passes or a cancel arrives.
    bool Wait(QNetworkReply* reply, int limitMs, const std::function<bool()>& done);
    void ResetTimeOut();
    void ShowProgress(qint64 total, long maxLen, const QString& fileName, bool& madeWindow, QString& suffix);
    void CloseProgress();
    QString FindHomePage();
    QString RedirectFile(const QString& section, QString& field);
    bool UseInternet() const;

    QNetworkAccessManager* m_nam = nullptr;
    Limits m_limits;
    std::function<qint64()> m_clock;
    std::function<int()> m_draw;
    std::unique_ptr<clsInfoWindow> m_info;
    int m_infoMode = 0;
    bool m_cancelled = false;
    bool m_timedOut = false;
    qint64 m_lastAttempt = 0;
    QString m_supportName;
    QString m_homepage;
    QString m_supportText;
    QString m_supportPath;
    QString m_generalIni;
    QString m_programIni;
    QString m_countURL;
};
