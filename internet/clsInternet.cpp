#include "internet/clsInternet.h"
#include "platform/base/FileReplace.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "internet/InternetText.h"
#include "platform/base/ProfileFile.h"
#include "platform/base/Registry.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsInfoWindow.h"
#include "wizard/frmTLAssistent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>

#include <cstdlib>
#include <optional>

namespace {

constexpr qint64 ChunkSize = 65536;

qint64 MonotonicMs() {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int StatusOf(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A reply is dropped at once when its owner is done with it.
struct ReplyCloser {
    void operator()(QNetworkReply* reply) const {
        reply->abort();
        delete reply;
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyCloser>;

}  // namespace

clsInternet::clsInternet()
    : m_nam(new QNetworkAccessManager(this)),
      m_clock(MonotonicMs),
      m_draw([] { return static_cast<int>(QRandomGenerator::global()->bounded(1, 101)); }),
      m_running{TLStart::VersionMajor(), TLStart::VersionMinor(), TLStart::VersionRevision()},
      m_startProgID([](long id) { return TLStart::StartProgID(id); }) {
    m_nam->setProxy(QNetworkProxy::NoProxy);
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_supportName = Common().RegRead(RegRoot::CurrentUser, QString(), QStringLiteral("support.ini"));
    m_supportName = m_supportName.isEmpty() ? QStringLiteral("support.ini") : TLPath::SafeSegment(m_supportName);
}

clsInternet::~clsInternet() {
    if (m_assi) {
        // The owner goes: the wizard closes without reporting to anyone.
        disconnect(m_assi, nullptr, this, nullptr);
        if (m_assi->IsLoaded()) {
            bool cancel = false;
            m_assi->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
        }
        delete m_assi;
    }
    CloseProgress();
}

QString clsInternet::MakeURL(const QStringList& parts) { return InternetText::MakeURL(parts); }

QString clsInternet::CompleteURL(const QString& text) const {
    return InternetText::CompleteURL(text, m_homepage, IsHttps(m_homepage));
}

bool clsInternet::IsHttps(const QString& address) {
    return address.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

QString clsInternet::ReadIniKey(const QString& fileName, const QString& section, const QString& key) {
    if (fileName.isEmpty()) return QString();
    return ProfileFile::GetString(fileName, section, key, QString(), 32767);
}

void clsInternet::mInfo_Abbruch() {
    if (m_infoMode == 1 || m_infoMode == 2) {
        m_cancelled = true;
        Q_EMIT cancelRequested();
    }
}

clsInternet::Action::Action(clsInternet& net, const QString& text) : m_net(net), m_outer(net.m_actionDepth == 0), m_text(text) {
    if (m_outer) {
        net.m_cancelled = false;
        net.m_actionStarted = MonotonicMs();
        net.m_actionText = text;
    }
    ++net.m_actionDepth;
}

clsInternet::Action::~Action() {
    --m_net.m_actionDepth;
    if (m_outer && m_net.m_infoMode == 2) m_net.CloseProgress();
}

void clsInternet::ActionWindowDue() {
    if (m_actionDepth == 0 || m_info || MonotonicMs() - m_actionStarted < m_actionWindowMs) return;
    m_info = std::make_unique<clsInfoWindow>();
    m_infoMode = 2;
    m_info->SetAllowCancel(true);
    connect(m_info.get(), &clsInfoWindow::Abbruch, this, &clsInternet::mInfo_Abbruch);
    m_info->SetText(m_actionText);
    try {
        m_info->Show();
    } catch (const TLError& e) {
        if (e.Number != 401) throw;
        m_info.reset();  // a modal window is open: the wait goes on without a window
    }
}

void clsInternet::ResetTimeOut() {
    if (m_timedOut && std::llabs(m_clock() - m_lastAttempt) > m_limits.timeOutHoldMs) m_timedOut = false;
}

QObject* clsInternet::WorkOwner() {
    if (m_assi) return m_assi.data();
    return this;
}

bool clsInternet::Wait(QNetworkReply* reply, int limitMs, const std::function<bool()>& done) {
    return Wait(
        [reply](QEventLoop& loop) {
            QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
            QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        },
        limitMs, done);
}

bool clsInternet::Wait(const std::function<void(QEventLoop&)>& wakeOn, int limitMs, const std::function<bool()>& done) {
    if (done()) return true;
    // Every wait is a scope of its own, whichever call waits (a header query as well as a
    // transfer): the program's end, or the close of the update wizard it works for, ends it as
    // the user's cancel does, and while such a request waits no wait begins.
    QPointer<clsInternet> self(this);
    WorkGuard::Scope scope(WorkOwner(), [self] {
        if (!self) return;
        self->m_cancelled = true;
        Q_EMIT self->cancelRequested();
    });
    if (scope.Cancelled()) m_cancelled = true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    wakeOn(loop);
    connect(this, &clsInternet::cancelRequested, &loop, &QEventLoop::quit);
    QElapsedTimer waited;
    waited.start();
    while (!done() && !m_cancelled) {
        ActionWindowDue();
        const qint64 left = limitMs - waited.elapsed();
        if (left <= 0) break;
        qint64 slice = left;
        // An action without its window yet wakes when the window is due (or, when a modal
        // window kept it back, to try again).
        if (m_actionDepth > 0 && !m_info)
            slice = qMin(left, qMax<qint64>(m_actionStarted + m_actionWindowMs - MonotonicMs(), 250));
        timer.start(static_cast<int>(slice));
        // The user's input waits with the transfer, unless the progress window offers its cancel.
        const bool interactive = m_info && m_info->Visible();
        std::optional<WorkGuard::InputHeld> held;
        if (!interactive) held.emplace();
        loop.exec(interactive ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    return done();
}

QNetworkReply* clsInternet::Open(const QUrl& start, bool& slow) {
    slow = false;
    QElapsedTimer spent;
    spent.start();
    QUrl url = start;
    for (int hops = 0;; ++hops) {
        if (!InternetText::IsWebScheme(url)) return nullptr;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Talvenor Velinor"));
        // Lengths and bodies as sent: no transparent decompression.
        request.setRawHeader("Accept-Encoding", "identity");
        ReplyPtr reply(m_nam->get(request));
        QNetworkReply* r = reply.get();
        // What arrives waits in a bounded buffer until the transfer reads it.
        r->setReadBufferSize(4 * ChunkSize);
        const int left = static_cast<int>(m_limits.openMs - spent.elapsed());
        const bool arrived = left > 0 && Wait(r, left, [r] {
            return r->isFinished() || r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        });
        if (!arrived) {
            slow = !m_cancelled;
            return nullptr;
        }
        if (!r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return nullptr;
        if (!IsRedirect(StatusOf(r))) return reply.release();
        const QUrl next = url.resolved(QUrl::fromEncoded(r->rawHeader("Location")));
        const bool downgrade = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                               next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
        if (hops >= 5 || downgrade || !InternetText::IsWebScheme(next)) return nullptr;
        url = next;
    }
}

long clsInternet::ReadURLFile(const QString& url, InternetTypes typ, QByteArray& buffer, const QString& fileName,
                              bool showProgress, long maxLen, bool& changed) {
    Q_UNUSED(typ);
    long result = 0;
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("ReadURLFile")).Run({
        {50000, [&] { result = Transfer(url, buffer, fileName, showProgress, maxLen, changed); }},
    });
    return result;
}

long clsInternet::Transfer(const QString& urlText, QByteArray& buffer, const QString& fileName, bool showProgress,
                           long maxLen, bool& changed) {
    ResetTimeOut();
    // A transfer with progress is an action of its own when no action surrounds it; inside one,
    // the action's cancel holds for it too.
    std::optional<Action> own;
    if (showProgress) own.emplace(*this, QStringLiteral("Die Datei ") + TLPath::FileName(fileName) + QStringLiteral(" wird geladen..."));
    if (m_actionDepth == 0) m_cancelled = false;
    if (m_cancelled) return -1;
    // The transfer lets the event loop turn: a request to close windows meanwhile ends it as the
    // user's cancel does, and waits until it has returned; while one waits, none begins.
    QPointer<clsInternet> self(this);
    WorkGuard::Scope scope(WorkOwner(), [self] {
        if (!self) return;
        self->m_cancelled = true;
        Q_EMIT self->cancelRequested();
    });
    if (scope.Cancelled()) return -1;
    changed = false;
    const bool fileMode = !fileName.isEmpty();
    if (!fileMode) buffer.clear();
    if (m_timedOut) return 0;
    const QUrl url(urlText);
    if (!InternetText::IsWebScheme(url)) return 0;
    // A link at the target name would be written through: the file it points to replaced.
    if (fileMode && QFileInfo(TLPath::Native(fileName)).isSymLink()) return -1;
    // No answer grows without end: a file up to the size announced to the caller, else the file
    // limit; an answer in memory up to the text limit.
    const qint64 limit = fileMode ? (maxLen > 0 ? qint64(maxLen) : m_limits.fileBytes) : m_limits.textBytes;
    QElapsedTimer spent;
    spent.start();

    bool slow = false;
    ReplyPtr reply(Open(url, slow));
    m_lastAttempt = m_clock();
    m_timedOut = slow;
    if (!reply) return (slow || m_cancelled) ? -1 : 0;
    if (StatusOf(reply.get()) != 200) return 0;

    const QVariant lengthHeader = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = lengthHeader.isValid() ? lengthHeader.toLongLong() : -1;
    if (announced > limit) return -1;
    const QDateTime lastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();

    std::unique_ptr<QSaveFile> out;
    if (fileMode) {
        const QFileInfo target(TLPath::Native(fileName));
        // The local file is current: same length and not older than the server's.
        if (!m_fetchAnew && target.isFile() && target.size() == qMax<qint64>(announced, 0) &&
            (!lastModified.isValid() || target.lastModified() >= lastModified))
            return static_cast<long>(qMax<qint64>(announced, 0));
        if (target.isDir()) return -1;
        TLPath::MakeFolder(target.absolutePath());
        // The temporary file lies beside the target and replaces it in one rename.
        out = std::make_unique<QSaveFile>(target.absoluteFilePath());
        if (!out->open(QIODevice::WriteOnly)) return 0;
    }
    if (showProgress && maxLen < 1) maxLen = static_cast<long>(qMax<qint64>(announced, 0));

    qint64 total = 0;
    bool failed = false;
    QNetworkReply* r = reply.get();
    // Without a progress window nobody can cancel: an answer has an overall time limit; a larger
    // file, once that time is over, a least average rate.
    const bool bigFile = fileMode && limit > m_limits.textBytes;
    const auto timeUp = [&] {
        if (m_info || spent.elapsed() < m_limits.answerMs) return false;
        return !bigFile || total * 1000 < m_limits.minRate * spent.elapsed();
    };
    const auto waitMs = [&] {
        if (m_info || bigFile) return m_limits.stallMs;
        return int(qBound<qint64>(1, m_limits.answerMs - spent.elapsed(), qint64(m_limits.stallMs)));
    };
    for (;;) {
        failed = m_cancelled || timeUp();
        if (failed) break;
        if (r->bytesAvailable() == 0 && !r->isFinished()) {
            Wait(r, waitMs(), [r] { return r->bytesAvailable() > 0 || r->isFinished(); });
            if (m_cancelled || (r->bytesAvailable() == 0 && !r->isFinished())) {
                failed = true;  // cancelled, the body stalled or the time is up
                break;
            }
        }
        const QByteArray chunk = r->read(ChunkSize);
        if (chunk.isEmpty()) {
            if (r->isFinished()) {
                failed = r->error() != QNetworkReply::NoError;
                break;
            }
            continue;
        }
        if (total + chunk.size() > limit) {
            failed = true;
            break;
        }
        if (fileMode) {
            if (out->write(chunk) != chunk.size()) {
                failed = true;
                break;
            }
        } else {
            buffer.append(chunk);
        }
        total += chunk.size();
        if (showProgress) ShowProgress(total, maxLen, fileName);
    }
    // A body shorter or longer than announced is a cut transfer.
    if (!failed && announced >= 0 && total != announced) failed = true;

    if (fileMode) {
        // A link put at the target meanwhile is not written through either.
        if (QFileInfo(TLPath::Native(fileName)).isSymLink()) failed = true;
        if (!failed && total > 0) {
            if (!FileReplace::Commit(*out)) return -1;
            changed = true;
        } else {
            out->cancelWriting();
        }
    } else if (!failed && total > 0) {
        changed = true;
    } else {
        buffer.clear();
    }
    return failed ? -1 : static_cast<long>(total);
}

void clsInternet::ShowProgress(qint64 total, long maxLen, const QString& fileName) {
    if (!m_info && maxLen > 0) {
        m_info = std::make_unique<clsInfoWindow>();
        m_infoMode = 2;
        m_info->SetAllowCancel(true);
        connect(m_info.get(), &clsInfoWindow::Abbruch, this, &clsInternet::mInfo_Abbruch);
        try {
            m_info->Show();
        } catch (const TLError& e) {
            if (e.Number != 401) throw;
            m_info.reset();  // a modal window is open: go on without progress
        }
    }
    if (!m_info) return;
    // A window of the transfers names the file; the start-up check's own window gets the bare
    // percentage and keeps its text while the length is unknown.
    const bool named = m_infoMode == 2 && !fileName.isEmpty();
    QString text;
    if (maxLen > 0) {
        const double percent = static_cast<double>(total) * 100.0 / static_cast<double>(maxLen);
        text = QString::number(qRound64(percent));
        if (named) text += QStringLiteral("% von ") + TLPath::FileName(fileName) + QStringLiteral(" bereits geladen...");
    } else if (named) {
        text = (total < 10240 ? QString::number(total) + QStringLiteral(" Bytes")
                              : Common().FormatNumber(double(total) / 1024.0, 0, true) + QStringLiteral(" KB")) +
               QStringLiteral(" von ") + TLPath::FileName(fileName) + QStringLiteral(" bereits geladen...");
    }
    if (!text.isEmpty()) m_info->SetText(text);
    RunPulse::MitEingabe();
}

void clsInternet::CloseProgress() {
    if (!m_info) return;
    m_info->Close();
    m_info.reset();
}

long clsInternet::Download(const QString& url, const QString& fileName, bool showProgress, long maxLen, bool& changed) {
    QByteArray work;
    return ReadURLFile(url, itBinary, work, fileName, showProgress, maxLen, changed);
}

QString clsInternet::ReadToString(const QString& url, InternetTypes typ) {
    QByteArray bytes;
    bool changed = false;
    if (ReadURLFile(url, typ, bytes, QString(), false, 0, changed) <= 0) return QString();
    const QString text = InternetText::DecodeAnswer(bytes);
    if (typ == itTextFile && InternetText::IsHtmlPage(text)) return QString();
    return text;
}

long clsInternet::ReadToByteBuffer(const QString& url, QByteArray& buffer) {
    bool changed = false;
    return ReadURLFile(url, itBinary, buffer, QString(), false, 0, changed);
}

long clsInternet::GetInternetFileInfo(const QString& url, long& laenge, QString& datum, QString& zeit) {
    long status = 0;
    Procedure(QStringLiteral("clsInternet"), QStringLiteral("GetInternetFileInfo")).Run({
        {50000, [&] {
             const QUrl address(url);
             if (!InternetText::IsWebScheme(address)) return;
             bool slow = false;
             if (m_actionDepth == 0) m_cancelled = false;
             if (m_cancelled) return;
             ReplyPtr reply(Open(address, slow));
             if (!reply) return;
             status = StatusOf(reply.get());
             if (status != 200) return;
             const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
             if (length.isValid()) laenge = static_cast<long>(length.toLongLong());
             const QString local =
                 InternetText::LastModifiedToLocal(reply->header(QNetworkRequest::LastModifiedHeader).toDateTime());
             const qsizetype blank = local.indexOf(QLatin1Char(' '));
             if (blank >= 0) {
                 datum = local.left(blank);
                 zeit = local.mid(blank + 1);
             } else {
                 datum = local;
             }
         }},
    });
    return status;
}

QString clsInternet::ServerCopyPath(const QString& address) {
    const QString name = InternetText::LastPart(address);
    if (!InternetText::IsPlainFileName(name)) return QString();
    // A folder of their own: a server's name never meets the log book or the settings.
    return Common().MakePath(Env().RtmDataDir(), QStringLiteral("Internet"), name);
}

QString clsInternet::BuiltInSite() {
    const QString key = QStringLiteral("DEDovuz\\Internet");
    QString site = Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("UpdateServer"));
    if (site.isEmpty()) site = Common().RegRead(RegRoot::LocalMachine, key, QStringLiteral("UpdateServer"));
    if (site.isEmpty()) site = QStringLiteral(VELINOR_UPDATE_SERVER);
    return site;
}
