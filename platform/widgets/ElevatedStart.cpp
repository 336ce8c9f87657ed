#include "platform/widgets/ElevatedStart.h"

#include "platform/base/WorkGuard.h"
#include "platform/widgets/RunPulse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ElevatedStart {

namespace {
// How long a helper that closed the pipe may take to end before its program counts as running.
constexpr int HelperSettleMs = 250;
// How long the password prompt may stay unanswered: then it is ended and counts as dismissed.
int g_promptLimitMs = 180000;

bool HelperEnded(pid_t pid, int& status) {
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true;  // not ours any more: nothing to wait for
    }
}
}  // namespace

int SetPromptLimitMs(int ms) { return std::exchange(g_promptLimitMs, ms); }

UrlOpener::StartOutcome Run(const QString& helper, const QString& program, const QStringList& args) {
    using UrlOpener::StartOutcome;
    bool cancelled = false;
    pid_t pid = -1;
    WorkGuard::Scope scope([&] {
        cancelled = true;
        if (pid > 0) ::kill(pid, SIGTERM);
    });
    if (scope.Cancelled()) return StartOutcome::Refused;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return StartOutcome::Failed;
    // The helper's copy of the writing end must survive its own start: dup2 to another number
    // gives a descriptor without close-on-exec.
    const int childEnd = fds[1] == 3 ? 4 : 3;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], childEnd);

    std::vector<QByteArray> owned{QFile::encodeName(helper), QFile::encodeName(program)};
    for (const QString& a : args) owned.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : owned) argv.push_back(b.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid, owned[0].constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return StartOutcome::Failed;
    }

    int status = 0;
    bool ended = false;
    QElapsedTimer prompt;
    prompt.start();
    for (;;) {
        if (prompt.elapsed() > g_promptLimitMs) {
            cancelled = true;
            ::kill(pid, SIGTERM);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char c;
            if (::read(fds[0], &c, 1) <= 0) break;  // closed: the helper gave way or ended
        }
        if ((ended = HelperEnded(pid, status))) break;
        const WorkGuard::InputHeld held;
        RunPulse::Einmal();
    }
    ::close(fds[0]);
    // A helper that refuses closes the pipe only as it ends: give it a moment to be seen ending.
    for (int waited = 0; !ended && waited < HelperSettleMs; waited += 10) {
        if ((ended = HelperEnded(pid, status))) break;
        ::usleep(10000);
    }
    if (!ended) {
        // The program runs on; it is reaped whenever it ends, and outlives this program.
        std::thread([pid] {
            int s = 0;
            while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return cancelled ? StartOutcome::Refused : StartOutcome::Started;
    }
    if (cancelled) return StartOutcome::Refused;
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127)) return StartOutcome::Refused;
    return StartOutcome::Started;
}

}  // namespace ElevatedStart
