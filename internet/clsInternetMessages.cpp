// Small services around the update: the update description and its counts, whether the user
// may install software, and whether the computer is on line.
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "core/clsTLInit.h"
#include "internet/InternetText.h"
#include "internet/ScreenText.h"
#include "internet/clsInternet.h"
#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QUrl>

std::shared_ptr<IUpdateHelper> clsInternet::Helper() const {
    try {
        return TLStart::AppObj ? TLStart::AppObj->UpdateHelper() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool clsInternet::IsUpdateMsgRTF(const QString& msgFile) {
    bool rtf = false;
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("IsUpdateMsgRTF")).Run({
        {50000, [&] {
             QFile f(TLPath::Native(msgFile));
             if (!f.open(QIODevice::ReadOnly)) throw TLError(53, QStringLiteral("Datei nicht gefunden: ") + msgFile);
             rtf = Cp1252::decode(f.read(16)).contains(QLatin1String("{\\rtf1"));
         }},
    });
    return rtf;
}

FileReplace::Result clsInternet::ReadUpdateMsg(const QString& msgFile, bool isRtf, QString& text) const {
    text.clear();
    QByteArray bytes;
    FileReplace::ReadWatch watch;
    watch.maxBytes = m_limits.textBytes;
    FileReplace::Result r = FileReplace::Read(TLPath::Native(msgFile), bytes, watch);
    if (r && !watch.whole)
        r = FileReplace::Result{false, 7, QStringLiteral("Die Datei \"%1\" ist zu groß, um angezeigt zu werden.").arg(msgFile)};
    if (!r) return r;
    text = ScreenText::ForWindow(Cp1252::decode(bytes), isRtf);
    return r;
}

QString clsInternet::HelperCopy(const QString& msgFile) const {
    QString text;
    if (!ReadUpdateMsg(msgFile, false, text)) return QString();
    // A file of the program's own, beside the folder of server files: no server name meets it.
    if (!Env().EnsureRtmDataDir()) return QString();
    const QString copy = Common().MakePath(Env().RtmDataDir(), QStringLiteral("Update-Informationen.txt"));
    if (!FileReplace::Write(copy, Cp1252::encode(text))) return QString();
    return copy;
}

void clsInternet::ReadUpdateCounts() {
    if (IsUpdateMsgRTF(m_upd.UpdateMsg)) return;
    try {
        const std::shared_ptr<IUpdateHelper> helper = Helper();
        if (!helper) return;
        long progID = m_progID;
        QString file = HelperCopy(m_upd.UpdateMsg);
        if (file.isEmpty()) return;
        helper->Go(progID, file, false);
        // A failing read leaves that count as it was.
        const auto read = [](long& field, const std::function<long()>& get) {
            try {
                field = get();
            } catch (...) {
            }
        };
        read(m_upd.AnzahlNeuerungen, [&] { return helper->AnzahlNeuerungen(); });
        read(m_upd.AnzahlVerbesserungen, [&] { return helper->AnzahlVerbesserungen(); });
        read(m_upd.AnzahlKorrekturen, [&] { return helper->AnzahlKorrekturen(); });
    } catch (...) {
    }
}

void clsInternet::ShowUpdateMsg(const QString& msgFile) {
    const bool isRtf = IsUpdateMsgRTF(msgFile);
    if (!isRtf) {
        try {
            if (const std::shared_ptr<IUpdateHelper> helper = Helper()) {
                // The helper shows the description as the program would: read within the limit
                // of server texts and under the presentation limit, from a copy of that text.
                long progID = m_progID;
                QString file = HelperCopy(msgFile);
                if (!file.isEmpty()) {
                    helper->Go(progID, file, true);
                    return;
                }
            }
        } catch (...) {
        }
    }
    // A text that cannot be read whole is told, not shown cut.
    QString text;
    if (const FileReplace::Result r = ReadUpdateMsg(msgFile, isRtf, text); !r) {
        if (isRtf) {
            // The error reporter's; what was read (nothing) is shown after it, as a plain
            // description that is missing is.
            Procedure(QStringLiteral("clsInternet"), QStringLiteral("ShowUpdateMsg")).Run({
                {50000, [&] {
                     if (r.Missing()) throw TLError(53, QStringLiteral("Datei nicht gefunden: ") + msgFile);
                     throw TLError(r.number, r.description);
                 }},
            });
        } else if (!r.Missing()) {
            Common().MsgBox(r.description, MB::Exclamation, QStringLiteral("Update-Informationen"));
            return;
        }
    }
    long selStart = 0;
    Common().EditText(QStringLiteral("Update-Informationen"), text, selStart, isRtf, 2, nullptr);
}

bool clsInternet::CanInstall() const {
    if (Env().WinVersion() >= 600) return true;
    // Older systems: the user must be able to write where programs are installed.
    for (const QString& folder : {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/local/lib"), QStringLiteral("/usr/lib")})
        if (!Common().HasFolderAccess(folder, 2)) return false;
    return true;
}

long clsInternet::CheckInternetState() {
    // The home page found in this run (no search is started), else the built-in site.
    const QString address = m_homepage.isEmpty() ? BuiltInSite() : m_homepage;
    const QUrl url(address);
    bool reached = false;
    if (InternetText::IsWebScheme(url)) {
        const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        // The connection is waited for as every internet wait is: the windows keep painting, and
        // the program's end or the user's cancel ends it.
        if (m_actionDepth == 0) m_cancelled = false;
        QTcpSocket socket;
        const auto settled = [&socket] {
            return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState;
        };
        if (!m_cancelled) socket.connectToHost(url.host(), quint16(url.port(https ? 443 : 80)));
        Wait(
            [&socket](QEventLoop& loop) {
                QObject::connect(&socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
                QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
            },
            m_connectMs, settled);
        reached = socket.state() == QAbstractSocket::ConnectedState;
        socket.abort();
    }
    if (reached) {
        m_active = true;
        m_connectionState = 64;
    } else {
        m_active = clsTLInit::InternetConnected();
        m_connectionState = m_active ? 64 : -1;
    }
    return m_connectionState;
}

bool clsInternet::InternetActive() {
    CheckInternetState();
    return m_active;
}
