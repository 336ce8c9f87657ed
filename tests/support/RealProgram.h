#pragma once
// The real program run by a test in its test mode: the scripted dialog answers and the actions are
// written to a folder of the test, the program runs offscreen, and what its dialogs showed and
// which actions it did are read back. The destructor ends a program still running.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class RealProgram {
public:
    // folder holds the files "answers" and "actions" (and the program's ".shown" and ".done").
    RealProgram(const QString& folder, const QByteArray& answers, const QByteArray& actions);
    ~RealProgram();
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // An environment variable for the program, set before Start.
    void SetEnv(const QString& name, const QString& value);
    // The program runs as another workstation's: its home, XDG folders, documents and runtime
    // folder below home (made), so that its settings, data folders and log book are its own.
    void UseHome(const QString& home);
    // The program shows its real dialogs on the X server display (no scripted answers); Shown
    // still lists them as they open.
    void UseRealDialogs(const QString& display);
    // Starts the program with the arguments; false when it did not start within 10 s.
    bool Start(const QStringList& arguments = {});

    // What the program's dialogs showed, a line each ("kind|title|text").
    QString Shown() const;
    // The actions done so far, a line each (a failed one as "failed: ...").
    QString Done() const;
    int DoneCount() const;
    // What the actions waited for, a line each ("action|why its input does not reach its
    // control yet": disabled, covered, blocked by a modal window, ...).
    QString Waits() const;
    bool Failed() const;
    // Both records, for a test's failure message.
    std::string Record() const;

    // Waits until done() holds; false after ms milliseconds.
    static bool WaitFor(const std::function<bool()>& done, int ms = 30000);
    // Waits until the dialogs' record contains text.
    bool WaitShown(const QString& text, int ms = 30000) const;
    // Waits until n actions are done, one failed or the program ended; true when n were done
    // and none failed.
    bool WaitDone(int n, int ms = 30000) const;

    // Sends SIGTERM, as the end of the desktop session does.
    void Terminate();
    // Sends the signal sig (SIGHUP after SIGTERM as a session's end does, SIGINT as Ctrl+C).
    void Signal(int sig);
    // Waits for the program to end by itself; kills it after ms milliseconds. True when it ended
    // in time with status 0.
    bool WaitEnded(int ms = 10000);
    // Ends the program (SIGTERM, then killed after a minute).
    void End();

    QProcess& Process() { return program_; }
    QString AnswersPath() const { return answers_; }
    QString ActionsPath() const { return actions_; }

private:
    QString answers_;
    QString actions_;
    QProcessEnvironment env_;
    QProcess program_;
};
