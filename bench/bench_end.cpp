// How fast the real program ends on the desktop session's end (SIGTERM) while a dialog's own
// loop is open (the first dialog of the run held open), against the anchor of the same end with
// the main window idle. Each run starts the program afresh in a temporary home, offscreen, with
// its dialogs answered by script.
#include "bench/BenchProgramm.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Until(const std::function<bool()>& done, int ms) {
    QDeadlineTimer hang(ms);
    while (!done()) {
        if (hang.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

// Starts the program, waits until ready() holds on its folder, sends SIGTERM and answers the
// milliseconds until it ended with status 0; a negative value when it failed.
double EndAfterSignal(const QByteArray& answers, const QByteArray& actions, const std::function<bool(const QString&)>& ready) {
    QTemporaryDir home;
    const QString h = home.path();
    const QString dialogs = h + QStringLiteral("/answers");
    const QString steps = h + QStringLiteral("/actions");
    // "~" in the actions stands for the home folder.
    const QByteArray ownActions = QByteArray(actions).replace('~', QFile::encodeName(h));
    for (const auto& [file, text] : {std::pair{dialogs, answers}, std::pair{steps, ownActions}}) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return -1;
        f.write(text);
    }
    const QProcessEnvironment env = BenchProgramm::Umgebung(h);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VELINOR_BINARY_PATH), {});
    if (!program.waitForStarted(60000)) return -1;
    if (!Until([&] { return ready(h) || program.state() == QProcess::NotRunning; }, 120000) || program.state() == QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(60000);
        return -1;
    }
    QThread::msleep(300);  // the loop runs
    QElapsedTimer took;
    took.start();
    program.terminate();
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(60000);
        return -1;
    }
    const double ms = took.nsecsElapsed() / 1e6;
    return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = 5;
    std::vector<double> busy, idle;
    for (int i = 0; i < runs; ++i) {
        // The main window up and nothing under way.
        const double a = EndAfterSignal("", "frames:~/frames\n", [](const QString& h) { return Read(h + QStringLiteral("/actions.done")).contains("frames:"); });
        // The first dialog of the run (the quit question, or a start-up question before it) held open.
        const double b = EndAfterSignal("hold\n", "menu:Beenden\n", [](const QString& h) { return !Read(h + QStringLiteral("/answers.shown")).isEmpty(); });
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "the program did not end with status 0 after SIGTERM\n");
            return 1;
        }
        idle.push_back(a);
        busy.push_back(b);
    }
    const double b = Median(busy), a = Median(idle);
    std::printf("end after SIGTERM with a dialog's loop open: %.2f ms\n", b);
    std::printf("end anchor (SIGTERM with the main window idle): %.2f ms\n", a);
    std::printf("end ratio: %.2f\n", a > 0 ? b / a : 0.0);
    return 0;
}
