#include "platform/ChosenFile.h"

#include "platform/QtEdge.h"
#include "platform/WorkGuard.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ChosenFile {

namespace {

// Shared with the reader thread, which may outlive the wait (a read that never returns): each
// side holds it, so neither touches memory the other freed. A wait that gave up sets abandoned,
// and the reader stops at its next piece and lets go of what it read.
struct Job {
    QByteArray path;
    qint64 maxBytes = -1;  // read no more than this; -1: all
    QByteArray bytes;
    bool whole = false;
    std::function<void(QByteArray)> work;  // on the bytes read, when set
    Result result = Result::Unreadable;
    std::atomic<bool> read{false};  // the read is over; the work may still run
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
};

Result ReadUpTo(const std::shared_ptr<Job>& job, const QString& path, int limitMs);

void ReadJob(const std::shared_ptr<Job>& job) {
    // Opened without waiting for a writer (a named pipe), then checked on what was opened.
    const int fd = ::open(job->path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        job->result = Result::Missing;
        job->done = true;
        return;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        job->result = known ? Result::NotRegular : Result::Unreadable;
        ::close(fd);
        job->done = true;
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray out;
    char buf[65536];
    Result r = Result::Ok;
    bool whole = false;
    while (!job->abandoned) {
        if (job->maxBytes >= 0 && out.size() > job->maxBytes) {
            out.truncate(job->maxBytes);
            break;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r = Result::Unreadable;
            break;
        }
        if (n == 0) {
            whole = true;
            break;
        }
        out.append(buf, n);
    }
    ::close(fd);
    if (job->abandoned) r = Result::TooSlow;
    job->read = true;
    if (r == Result::Ok && job->work) {
        job->work(std::move(out));
        job->work = nullptr;  // what it captured goes with this thread's last look
    } else if (r == Result::Ok) {
        job->bytes = std::move(out);
        job->whole = whole;
    }
    job->result = r;
    job->done = true;
}

}  // namespace

QString Message(Result r, const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    switch (r) {
    case Result::Ok: return QString();
    case Result::Missing: return QStringLiteral("Die Datei „%1“ wurde nicht gefunden oder kann nicht geöffnet werden.").arg(name);
    case Result::NotRegular:
        return QStringLiteral("„%1“ ist keine gewöhnliche Datei (sondern ein Ordner, eine Pipe oder ein Gerät) und kann nicht eingelesen werden.").arg(name);
    case Result::Unreadable: return QStringLiteral("Die Datei „%1“ konnte nicht vollständig gelesen werden.").arg(name);
    case Result::TooSlow:
        return QStringLiteral("Die Datei „%1“ antwortet nicht (etwa ein nicht erreichbares Netzlaufwerk) und wurde nicht eingelesen.").arg(name);
    case Result::Cancelled: return QString();
    }
    return QString();
}

Result Read(const QString& path, QByteArray& out, int limitMs) {
    out.clear();
    auto job = std::make_shared<Job>();
    const Result r = ReadUpTo(job, path, limitMs);
    if (r == Result::Ok) out = std::move(job->bytes);
    return r;
}

Result ReadHead(const QString& path, QByteArray& out, qint64 maxBytes, bool& whole, int limitMs) {
    out.clear();
    whole = false;
    auto job = std::make_shared<Job>();
    job->maxBytes = std::max<qint64>(maxBytes, 0);
    const Result r = ReadUpTo(job, path, limitMs);
    if (r == Result::Ok) {
        out = std::move(job->bytes);
        whole = job->whole;
    }
    return r;
}

Result Read(const QString& path, std::function<void(QByteArray)> work, int limitMs) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    return ReadUpTo(job, path, limitMs);
}

namespace {

Result ReadUpTo(const std::shared_ptr<Job>& job, const QString& path, int limitMs) {
    if (path.isEmpty()) return Result::Missing;
    job->path = QFile::encodeName(path);
    WorkGuard::Scope scope;
    if (scope.Cancelled()) return Result::Cancelled;
    std::thread(ReadJob, job).detach();
    {
        QEventLoop loop;
        scope.SetCancel([&loop] { loop.quit(); });
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, QtEdge::Slot("ChosenFile", "poll", [&loop, job] {
            if (job->done) loop.quit();
        }));
        // A read that gives no answer within the limit is given up; work on bytes read whole is
        // CPU work on memory and ends.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, QtEdge::Slot("ChosenFile", "limit", [&loop, job] {
            if (!job->read) loop.quit();
        }));
        if (!job->done) {
            const WorkGuard::InputHeld held;
            poll.start();
            limit.start(limitMs);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (!job->done) {
        job->abandoned = true;
        return scope.Cancelled() ? Result::Cancelled : Result::TooSlow;
    }
    return job->result;
}

}  // namespace

}  // namespace ChosenFile
