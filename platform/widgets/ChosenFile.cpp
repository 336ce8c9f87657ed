#include "platform/widgets/ChosenFile.h"

#include "platform/base/FileReplace.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace ChosenFile {

namespace {

// Shared with the reader thread, which may outlive the wait (a read that never returns): each
// side holds it, so neither touches memory the other freed. A wait that gave up abandons the
// read, and the reader stops at its next piece and lets go of what it read.
struct Job {
    QString path;
    FileReplace::ReadWatch watch;
    QByteArray bytes;
    bool whole = false;
    std::function<void(QByteArray)> work;  // on the bytes read, when set
    Result result = Result::Unreadable;
    std::atomic<bool> read{false};  // the read is over; the work may still run
    std::atomic<bool> done{false};
};

Result ReadUpTo(const std::shared_ptr<Job>& job, const QString& path, int limitMs);

Result Of(const FileReplace::Result& r) {
    switch (r.cause) {
    case FileReplace::ReadCause::None: return r.ok ? Result::Ok : Result::Unreadable;
    case FileReplace::ReadCause::NotOpened: return Result::Missing;
    case FileReplace::ReadCause::NotRegular: return Result::NotRegular;
    case FileReplace::ReadCause::Failed: return Result::Unreadable;
    case FileReplace::ReadCause::Changed: return Result::Changed;
    case FileReplace::ReadCause::Abandoned: return Result::TooSlow;
    }
    return Result::Unreadable;
}

// The program's one whole-file reader, on this thread.
void ReadJob(const std::shared_ptr<Job>& job) {
    QByteArray out;
    const Result r = Of(FileReplace::Read(job->path, out, job->watch));
    job->read = true;
    if (r == Result::Ok && job->work) {
        job->work(std::move(out));
        job->work = nullptr;  // what it captured goes with this thread's last look
    } else if (r == Result::Ok) {
        job->bytes = std::move(out);
        job->whole = job->watch.whole;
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
    case Result::Changed:
        return QStringLiteral("Die Datei „%1“ wurde während des Lesens verändert und wurde nicht eingelesen. Bitte versuchen Sie es noch einmal, "
                              "wenn kein anderes Programm mehr in die Datei schreibt.")
            .arg(name);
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
    job->watch.maxBytes = std::max<qint64>(maxBytes, 0);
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
    job->path = path;
    WorkGuard::Scope scope;
    if (scope.Cancelled()) return Result::Cancelled;
    std::thread(ReadJob, job).detach();
    {
        QEventLoop loop;
        scope.SetCancel([&loop] { loop.quit(); });
        // A read is given up when no byte came for the limit (a hung mount), however long a file
        // that keeps coming takes; work on bytes read whole is CPU work on memory and ends.
        QElapsedTimer still;
        still.start();
        long long seen = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, QtEdge::Slot("ChosenFile", "poll", [&loop, &still, &seen, limitMs, job] {
            if (job->done) {
                loop.quit();
                return;
            }
            const long long now = job->watch.progress;
            if (now != seen) {
                seen = now;
                still.restart();
            } else if (!job->read && still.elapsed() >= limitMs) {
                loop.quit();
            }
        }));
        if (!job->done) {
            const WorkGuard::InputHeld held;
            poll.start();
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (!job->done) {
        job->watch.abandoned = true;
        return scope.Cancelled() ? Result::Cancelled : Result::TooSlow;
    }
    return job->result;
}

}  // namespace

}  // namespace ChosenFile
