// The waiting notice takes the user's real click on "Abbrechen" and the real Escape key: the
// program runs on a test X server of its own, and the click and key come through the window
// system as a user's do (first to the top-level's window, which hands them on).
#include "TestEnv.h"
#include "shell/frmWartehinweis.h"
#include "support/XInput.h"
#include "support/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

namespace {
constexpr const char* kDatei = "VELINOR_WARTEN_X";
}  // namespace

// Run by the test below in a process of its own on the X server: the notice waits until it is
// given up, and says where its "Abbrechen" is once it is on the screen.
TEST(WartehinweisXInnen, WaitsUntilGivenUp) {
    const QString datei = qEnvironmentVariable(kDatei);
    if (datei.isEmpty()) GTEST_SKIP() << "run by WartehinweisX on an X server";
    frmWartehinweis h;
    h.Anfang(QStringLiteral("Adressen"));
    QElapsedTimer seit;
    seit.start();
    bool gesagt = false;
    bool abgebrochen = false;
    while (seit.elapsed() < 30000) {
        if (!h.Weiter()) {
            abgebrochen = true;
            break;
        }
        if (!gesagt && h.windowHandle() && h.windowHandle()->isExposed() &&
            (h.isActiveWindow() || seit.elapsed() > 3000)) {
            const QPoint mitte = h.cmdAbbrechen->mapToGlobal(h.cmdAbbrechen->rect().center());
            QFile f(datei + QStringLiteral(".neu"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(mitte.x()) + ' ' + QByteArray::number(mitte.y()));
            f.close();
            ASSERT_TRUE(QFile::rename(datei + QStringLiteral(".neu"), datei));
            gesagt = true;
        }
    }
    h.Ende();
    EXPECT_TRUE(abgebrochen);
}

TEST(WartehinweisX, ARealClickOnAbbrechenAndARealEscapeEndTheWait) {
    XServer x;
    if (x.Display().isEmpty()) GTEST_SKIP() << "Xvfb is not there";
    for (const bool taste : {false, true}) {
        SCOPED_TRACE(taste ? "Escape" : "Abbrechen");
        const QString datei = TestEnv::Folder(QStringLiteral("wartehinweis-x")) + (taste ? QStringLiteral("/taste") : QStringLiteral("/klick"));
        QFile::remove(datei);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), x.Display());
        env.insert(QString::fromLatin1(kDatei), datei);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestEnv::SelfPath(), {QStringLiteral("--gtest_filter=WartehinweisXInnen.*")});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer seit;
        seit.start();
        while (!QFile::exists(datei) && p.state() == QProcess::Running && seit.elapsed() < 20000) p.waitForFinished(50);
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAll().toStdString();
        const QList<QByteArray> xy = f.readAll().split(' ');
        ASSERT_EQ(xy.size(), 2);
        if (taste) ASSERT_TRUE(XInput::Key(x.Display(), 0xff1b)) << "no XTEST on the test's X server";
        else ASSERT_TRUE(XInput::Click(x.Display(), xy[0].toInt(), xy[1].toInt())) << "no XTEST on the test's X server";
        const bool fertig = p.waitForFinished(20000);
        const QByteArray ausgabe = p.readAll();
        if (!fertig) p.kill();
        ASSERT_TRUE(fertig) << ausgabe.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << ausgabe.toStdString();
        EXPECT_TRUE(ausgabe.contains("[  PASSED  ] 1 test")) << ausgabe.toStdString();
    }
}
