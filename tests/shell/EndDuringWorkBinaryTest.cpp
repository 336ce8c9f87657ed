// The real program ends cleanly when the desktop session ends (SIGTERM) while a dialog is open:
// the dialog closes, the program ends with status 0 in a few seconds and leaves no database
// journal files behind.
#include "TestEnv.h"
#include "support/WaitFor.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QStringList JournalFiles(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

struct Fall {
    const char* name;
    const char* actions;  // the way to the dialog
    const char* answers;  // "hold" keeps the dialog open
    const char* dialog;   // the line of the held dialog in the record, from its start
};

}  // namespace

TEST(EndDuringWorkBinary, SessionEndWhileADialogIsOpen) {
    const Fall faelle[] = {
        // The quit question of "Beenden" is a message box with the main window as parent.
        {"message box", "menu:Beenden\n", "hold\n", "MsgBox|"},
        // The import's source chooser is a parentless modal dialog.
        {"import chooser", "menu:Adressen\nclick:Import...\n", "hold\n", "ChooseOption|"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString home = TestEnv::Folder(QString::fromLatin1(f.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString answers = home + QStringLiteral("/answers");
        const QString actions = home + QStringLiteral("/actions");
        Write(answers, f.answers);
        Write(actions, f.actions);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELINOR_TEST_DIALOGS"), answers);
        env.insert(QStringLiteral("VELINOR_TEST_ACTIONS"), actions);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(TestEnv::BinaryPath(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const bool open = TestWait::WaitFor([&] {
            return ReadText(answers + QStringLiteral(".shown")).contains(QLatin1String(f.dialog));
        });
        EXPECT_TRUE(open) << ReadText(answers + QStringLiteral(".shown")).toStdString() << ReadText(actions + QStringLiteral(".done")).toStdString();
        QElapsedTimer took;
        took.start();
        ::kill(pid_t(program.processId()), SIGTERM);
        const bool ended = program.waitForFinished(10000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running 10 s after SIGTERM";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_EQ(JournalFiles(TestEnv::Home()), QStringList());
    }
}
