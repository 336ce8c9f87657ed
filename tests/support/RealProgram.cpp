/*
 * Runs the built program as a child process and exchanges plain files with it. The constructor
 * writes the answers and actions files and puts their paths into a stored environment. SetEnv,
 * UseHome and UseRealDialogs change only that stored copy, which Start hands to the process, so
 * they have no effect on a program already running. The records are read from disk again at each
 * call, and WaitShown and WaitDone poll them until their condition holds or the time is up.
 */
#include "RealProgram.h"

#include "TestEnv.h"
#include "TestFiles.h"
#include "WaitFor.h"

#include <csignal>
#include <sys/types.h>
#include <QDir>
#include <QFile>

RealProgram::RealProgram(const QString& folder, const QByteArray& answers, const QByteArray& actions)
    : answers_(folder + QStringLiteral("/answers")), actions_(folder + QStringLiteral("/actions")),
      env_(QProcessEnvironment::systemEnvironment()) {
    QDir().mkpath(folder);
    TestFiles::WriteBytes(answers_, answers);
    TestFiles::WriteBytes(actions_, actions);
    // Records left by an earlier run in the same folder would satisfy WaitShown or WaitDone before
    // the new program has done anything.
    QFile::remove(answers_ + QStringLiteral(".shown"));
    QFile::remove(actions_ + QStringLiteral(".done"));
    QFile::remove(actions_ + QStringLiteral(".waits"));
    // The offscreen screen of a common desktop, as the tests' X servers have: the program fits
    // its windows to the screen they open on.
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), TestEnv::OffscreenDesktop(folder));
    env_.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers_);
    env_.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions_);
}

RealProgram::~RealProgram() { End(); }

void RealProgram::SetEnv(const QString& name, const QString& value) { env_.insert(name, value); }

void RealProgram::UseHome(const QString& home) {
    env_.insert(QStringLiteral("HOME"), home);
    // CONFIG, for example, makes the folder config below home and sets XDG_CONFIG_HOME to it.
    for (const char* xdg : {"CONFIG", "DATA", "CACHE", "STATE"}) {
        const QString folder = home + QLatin1Char('/') + QString::fromLatin1(xdg).toLower();
        QDir().mkpath(folder);
        env_.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(xdg)), folder);
    }
    const QString dokumente = home + QStringLiteral("/Dokumente"), laufzeit = home + QStringLiteral("/run");
    QDir().mkpath(dokumente);
    QDir().mkpath(laufzeit);
    // The XDG base directory specification wants the runtime folder accessible to its owner only.
    QFile::setPermissions(laufzeit, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), dokumente);
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), laufzeit);
}

void RealProgram::UseRealDialogs(const QString& display) {
    env_.remove(QStringLiteral("VELINOR_TEST_DIALOGS"));
    // This is the path Shown() reads, so Shown and WaitShown work the same with real dialogs. The
    // actions file stays in force.
    env_.insert(QStringLiteral("VELINOR_TEST_SHOWN"), answers_ + QStringLiteral(".shown"));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env_.insert(QStringLiteral("DISPLAY"), display);
}

bool RealProgram::Start(const QStringList& arguments) {
    program_.setProcessEnvironment(env_);
    // The program's error output goes straight to the test's own; its standard output stays
    // readable through Process().
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(TestEnv::BinaryPath(), arguments);
    return program_.waitForStarted(10000);
}

QString RealProgram::Shown() const { return TestFiles::ReadText(answers_ + QStringLiteral(".shown")); }
QString RealProgram::Done() const { return TestFiles::ReadText(actions_ + QStringLiteral(".done")); }
QString RealProgram::Waits() const { return TestFiles::ReadText(actions_ + QStringLiteral(".waits")); }
// Counts line ends, so a line still being written is not yet counted as a done action.
int RealProgram::DoneCount() const { return int(Done().count(QLatin1Char('\n'))); }
bool RealProgram::Failed() const { return Done().contains(QLatin1String("failed:")); }
std::string RealProgram::Record() const {
    return ("shown:\n" + Shown() + "done:\n" + Done() + "waits:\n" + Waits()).toStdString();
}

bool RealProgram::WaitFor(const std::function<bool()>& done, int ms) { return TestWait::WaitFor(done, ms); }

bool RealProgram::WaitShown(const QString& text, int ms) const {
    return WaitFor([&] { return Shown().contains(text); }, ms);
}

bool RealProgram::WaitDone(int n, int ms) const {
    // The result of the wait is not used, because it also stops on a failure or the program's end.
    // The record is read again instead: with n = 3 and a program that ended after two actions, the
    // answer is false without waiting out ms.
    WaitFor([&] { return DoneCount() >= n || Failed() || program_.state() == QProcess::NotRunning; }, ms);
    return DoneCount() >= n && !Failed();
}

void RealProgram::Terminate() {
    if (program_.state() != QProcess::NotRunning) program_.terminate();
}

void RealProgram::Signal(int sig) {
    // The state check matters: processId() is 0 when nothing runs, and kill with pid 0 would
    // signal the test's own process group.
    if (program_.state() != QProcess::NotRunning) ::kill(pid_t(program_.processId()), sig);
}

bool RealProgram::WaitEnded(int ms) {
    // waitForFinished returns false for a process that is no longer running, so a program that
    // ended earlier is judged here by its exit status.
    if (program_.state() == QProcess::NotRunning) return program_.exitStatus() == QProcess::NormalExit && program_.exitCode() == 0;
    const bool ended = program_.waitForFinished(ms);
    if (!ended) {
        program_.kill();
        program_.waitForFinished(5000);
        return false;
    }
    return program_.exitStatus() == QProcess::NormalExit && program_.exitCode() == 0;
}

// Can block for about 65 seconds: a minute for an orderly end, then five seconds after the kill.
// Calling it again is harmless, which the destructor relies on after an explicit End.
void RealProgram::End() {
    if (program_.state() == QProcess::NotRunning) return;
    program_.terminate();
    program_.waitForFinished(60000);
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
}
