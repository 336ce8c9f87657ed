// The real program while a run goes over the address database: "Beenden" and the end of the
// session (SIGTERM) during a selection and a reactivation, and the grid window closed during a
// selection, end the run and the program with status 0 within 10 seconds, and leave no database
// journal files behind.
#include "support/WaitFor.h"
#include "TestEnv.h"
#include "platform/tlrtm/XdgPaths.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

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

QString Ordner() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor"); }

// The program's address database with n addresses, every tenth flagged deleted: enough for a
// run to last while the program's next actions come.
void Adressen(int n) {
    ASSERT_TRUE(QDir().mkpath(Ordner() + QStringLiteral("/Adressen.DBD")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"),
                            Ordner() + QStringLiteral("/Adressen.DBD/Control.tld")));
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(Ordner() + QStringLiteral("/Adressen")), 0);
    db->BeginTrans();
    for (int i = 1; i <= n; ++i) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Adler%1").arg(i, 6, 10, QLatin1Char('0')));
        r->SetFeld(4, QStringLiteral("Weg %1").arg(i));
        r->SetFeld(5, QStringLiteral("24100 Kiel"));
        r->Speichern();
    }
    db->CommitTrans();
    for (int i = 10; i <= n; i += 10) db->Loeschen(i);
}

QStringList JournalFiles(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

struct Fall {
    const char* name;
    const char* actions;
    const char* answers;
    bool sigterm;  // the end comes as SIGTERM once the actions are done
};

}  // namespace

TEST(LaufEndeBinary, TheProgramEndsCleanlyDuringARun) {
    const Fall faelle[] = {
        {"Beenden during a selection", "menu:Adressen\nclick:Selektieren\ntype:=#\nclick:Start\nmenu:Beenden\n", "6\n", false},
        {"Beenden during a reactivation", "menu:Adressen\nclick:Reaktivieren.\nmenu:Beenden\n", "6\n", false},
        {"SIGTERM during a selection", "menu:Adressen\nclick:Selektieren\ntype:=#\nclick:Start\n", "", true},
        {"the grid window closed during a selection", "menu:Adressen\nclick:Selektieren\ntype:=#\nclick:Start\nmenu:Alle schließen\n", "",
         true},
    };
    Adressen(20000);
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
        const int schritte = int(QByteArray(f.actions).count('\n'));
        const auto erledigt = [&] { return ReadText(actions + QStringLiteral(".done")); };
        const bool fertig = TestWait::WaitFor([&] {
            return erledigt().count(QLatin1Char('\n')) >= schritte || erledigt().contains(QLatin1String("failed:")) ||
                   program.state() == QProcess::NotRunning;
        }, 60000);
        EXPECT_TRUE(fertig && !erledigt().contains(QLatin1String("failed:"))) << erledigt().toStdString();
        QElapsedTimer took;
        took.start();
        if (f.sigterm) ::kill(pid_t(program.processId()), SIGTERM);
        const bool ended = program.waitForFinished(10000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running 10 s after the end was asked";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(JournalFiles(Ordner()), QStringList());
        // The database opens with all its records.
        clsTLDBPtr db = clsTLDB::Create();
        EXPECT_EQ(db->Oeffnen(Ordner() + QStringLiteral("/Adressen")), 0);
        EXPECT_EQ(db->Anzahl(), 20000);
    }
}
