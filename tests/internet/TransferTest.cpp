/*
 * Checks how files and texts are fetched over HTTP, against a loopback server whose routes can
 * fail, stall, trickle, redirect or never end. The results keep to a pattern: a byte count for
 * success, 0 where a transfer was refused or got an error status, -1 where it broke off, with the
 * old target file kept and no temporary file beside it. Only a server that is slow to open sets
 * the flag that holds back later transfers. Limits, clock and routes are set before the transfer
 * they are meant for, and windows are watched by timers that fire while the download runs.
 */
#include "InternetTestSupport.h"

#include "internet/clsInternet.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace InternetTest;

class Transfer : public testing::Test {
protected:
    Transfer() : server(FixtureRoot()), target(TestEnv::Folder(QStringLiteral("ziel"))) {}
    QString Target(const QString& name) const { return target + QLatin1Char('/') + name; }
    LoopbackHttpServer server;
    QString target;
    // Declared last and so destroyed first, while the server it talks to still exists.
    clsInternet net;
};

// The other tests here speak plain HTTP to the loopback server and would not notice if https were
// unavailable.
TEST(InternetStack, SupportsSsl) { EXPECT_TRUE(QSslSocket::supportsSsl()); }

TEST_F(Transfer, FilesArriveByteIdentical) {
    // 204817 bytes: the odd 17 make sure that a last, partly filled block arrives too.
    QByteArray big(200 * 1024 + 17, Qt::Uninitialized);
    // Random bytes include zeros and line ends, so a transfer that treated the data as text would
    // show.
    for (char& c : big) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    TestFiles::WriteBytes(server.Root() + QStringLiteral("/gross.bin"), big);
    for (const char* name : {"klein.txt", "gross.bin"}) {
        const QString file = QString::fromUtf8(name);
        const QByteArray expected = TestFiles::ReadBytes(server.Root() + QLatin1Char('/') + file);
        bool changed = false;
        EXPECT_EQ(net.Download(server.Url(QLatin1Char('/') + file), Target(file), false, 0, changed), expected.size()) << name;
        EXPECT_TRUE(changed);
        EXPECT_EQ(TestFiles::ReadBytes(Target(file)), expected) << name;
        QByteArray buffer;
        EXPECT_EQ(net.ReadToByteBuffer(server.Url(QLatin1Char('/') + file), buffer), expected.size());
        EXPECT_EQ(buffer, expected);
    }
    // Two files and nothing else: the transfers leave no temporary files behind.
    EXPECT_EQ(Listing(target), (QStringList{QStringLiteral("/gross.bin"), QStringLiteral("/klein.txt")}));
    // Server paths are lower-cased where addresses are joined.
    EXPECT_EQ(net.ReadToString(net.MakeURL({server.Url(), QStringLiteral("KLEIN.TXT")}), clsInternet::itTextFile),
              QStringLiteral("Hallo aus dem Testserver.\r\nZweite Zeile\r\n"));
}

TEST_F(Transfer, HtmlAnswerIsNoTextFile) {
    LoopbackHttpServer::Route page;
    // The page begins with two blanks, so recognising it must look past leading white space.
    page.body = "  <html><body>Wartung</body></html>";
    server.SetRoute(QStringLiteral("/seite.txt"), page);
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/seite.txt")), clsInternet::itTextFile), QString());
    // The same answer comes through whole when any text is allowed; the kind asked for makes the
    // difference, not the route.
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/seite.txt")), clsInternet::itAnyText), QString::fromUtf8(*page.body));
}

TEST_F(Transfer, ErrorStatusGivesNothing) {
    LoopbackHttpServer::Route failing;
    failing.status = 500;
    // The error page has a body of its own, which must reach neither the file nor the string.
    failing.body = "Serverfehler";
    server.SetRoute(QStringLiteral("/kaputt.txt"), failing);
    for (const char* path : {"/fehlt.txt", "/kaputt.txt"}) {
        // Starting from true shows that the call itself resets the flag on failure; the other
        // failure tests do the same.
        bool changed = true;
        EXPECT_EQ(net.Download(server.Url(QString::fromUtf8(path)), Target(QStringLiteral("x.txt")), false, 0, changed), 0) << path;
        EXPECT_FALSE(changed);
        EXPECT_EQ(net.ReadToString(server.Url(QString::fromUtf8(path)), clsInternet::itAnyText), QString());
    }
    EXPECT_TRUE(Listing(target).isEmpty());
}

TEST_F(Transfer, CurrentFileIsSkipped) {
    LoopbackHttpServer::Route older;
    // Three times matter here: the server's file is two days old, the local copy is then dated one
    // day back, and the newer route is stamped now. The copy is current against the first and
    // outdated against the last.
    older.lastModified = QDateTime::currentDateTime().addDays(-2);
    server.SetRoute(QStringLiteral("/klein.txt"), older);
    bool changed = false;
    const QString file = Target(QStringLiteral("klein.txt"));
    const long size = long(QFileInfo(server.Root() + QStringLiteral("/klein.txt")).size());
    ASSERT_EQ(net.Download(server.Url(QStringLiteral("/klein.txt")), file, false, 0, changed), size);
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    changed = true;
    // A skipped download still returns the full size, so only the flag tells the caller that
    // nothing was fetched.
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/klein.txt")), file, false, 0, changed), size);
    EXPECT_FALSE(changed);
    // The untouched time proves that the file was not written again with the same content.
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp);
    // A newer file on the server is fetched again.
    LoopbackHttpServer::Route newer;
    newer.lastModified = QDateTime::currentDateTime();
    server.SetRoute(QStringLiteral("/klein.txt"), newer);
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/klein.txt")), file, false, 0, changed), size);
    EXPECT_TRUE(changed);
}

TEST_F(Transfer, FailuresKeepTheTarget) {
    const QString file = Target(QStringLiteral("alt.txt"));
    TestFiles::WriteBytes(file, "alter Inhalt");
    LoopbackHttpServer::Route cut;
    cut.body = QByteArray(70000, 'n');
    // 75000 bytes are announced and 70000 sent, so the loss shows only at the end, after much of
    // the file has arrived.
    cut.extraLength = 5000;  // announced longer than sent: the connection is cut
    server.SetRoute(QStringLiteral("/kurz.txt"), cut);
    bool changed = true;
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/kurz.txt")), file, false, 0, changed), -1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(TestFiles::ReadBytes(file), QByteArray("alter Inhalt"));
    EXPECT_EQ(Listing(target), QStringList{QStringLiteral("/alt.txt")});  // no temporary file left
    QByteArray buffer("vorher");
    EXPECT_EQ(net.ReadToByteBuffer(server.Url(QStringLiteral("/kurz.txt")), buffer), -1);
    // The old content of the buffer is dropped on failure, unlike a target file, which is kept. A
    // caller cannot mistake earlier bytes for the answer.
    EXPECT_TRUE(buffer.isEmpty());

    // A folder where the file should go cannot be replaced.
    QDir().mkpath(Target(QStringLiteral("ordner.txt")));
    // The transfer itself succeeds here and only the last step, putting the file in place, fails.
    // That gives -1 as well.
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/klein.txt")), Target(QStringLiteral("ordner.txt")), false, 0, changed), -1);
    EXPECT_TRUE(QFileInfo(Target(QStringLiteral("ordner.txt"))).isDir());
    EXPECT_FALSE(changed);
}

TEST_F(Transfer, OnlyHttpAndHttpsAreOpened) {
    const QString secret = TestEnv::Folder(QStringLiteral("geheim")) + QStringLiteral("/passwort.txt");
    TestFiles::WriteBytes(secret, "geheim");
    LoopbackHttpServer::Route toFile;
    // The server answers properly over HTTP, but sends the client on to a local file. The scheme
    // has to be checked again after each redirect, not just on the address passed in.
    toFile.status = 302;
    toFile.location = QUrl::fromLocalFile(secret).toEncoded();
    server.SetRoute(QStringLiteral("/umleitung.txt"), toFile);
    LoopbackHttpServer::Route toKlein;
    toKlein.status = 302;
    toKlein.location = "/klein.txt";
    server.SetRoute(QStringLiteral("/weiter.txt"), toKlein);

    // A local file, two other schemes, the redirect to a file and a bare name without a scheme:
    // the three ways of reading must refuse each of them with the result of an unopened transfer.
    const QString addresses[] = {QUrl::fromLocalFile(secret).toString(), QStringLiteral("ftp://127.0.0.1/x"),
                                 QStringLiteral("data:text/plain,geheim"), server.Url(QStringLiteral("/umleitung.txt")),
                                 QStringLiteral("passwort.txt")};
    for (const QString& address : addresses) {
        bool changed = true;
        EXPECT_EQ(net.Download(address, Target(QStringLiteral("x.txt")), false, 0, changed), 0) << address.toStdString();
        EXPECT_EQ(net.ReadToString(address, clsInternet::itAnyText), QString()) << address.toStdString();
        QByteArray buffer;
        EXPECT_EQ(net.ReadToByteBuffer(address, buffer), 0);
    }
    EXPECT_TRUE(Listing(target).isEmpty());
    // A refused address is no timeout and must not hold back the transfers that follow.
    EXPECT_FALSE(net.TimedOut());
    // A redirect within http is followed.
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/weiter.txt")), clsInternet::itAnyText),
              QString::fromUtf8(TestFiles::ReadBytes(server.Root() + QStringLiteral("/klein.txt"))));
}

TEST_F(Transfer, RedirectsEndAfterFive) {
    // The routes form a chain, each pointing to the next number. Replacing /kette5 by a text gives
    // five redirects from /kette0 and four from /kette1, and both arrive. Once /kette5 redirects
    // as well and the text lies at /kette6, the way from /kette0 takes six and ends with nothing.
    for (int i = 0; i < 7; ++i) {
        LoopbackHttpServer::Route hop;
        hop.status = 302;
        hop.location = "/kette" + QByteArray::number(i + 1);
        server.SetRoute(QStringLiteral("/kette%1").arg(i), hop);
    }
    server.SetRoute(QStringLiteral("/kette5"), {0, {}, QByteArray("fuenf"), {}, false, 0, 0, 0});
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/kette0")), clsInternet::itAnyText), QStringLiteral("fuenf"));
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/kette1")), clsInternet::itAnyText), QStringLiteral("fuenf"));
    server.SetRoute(QStringLiteral("/kette5"), {302, "/kette6", {}, {}, false, 0, 0, 0});
    server.SetRoute(QStringLiteral("/kette6"), {0, {}, QByteArray("sechs"), {}, false, 0, 0, 0});
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/kette0")), clsInternet::itAnyText), QString());
}

// Clicks the cancel button of the progress window as soon as it is there; keeps its text.
void CancelWhenShown(clsInternet& net, QTimer& timer, QString& text) {
    // The timer fires while Download is still running, which is how the test gets to press a
    // button during a call that has not returned. Both references must stay valid as long as the
    // timer runs.
    QObject::connect(&timer, &QTimer::timeout, [&net, &text] {
        if (clsInfoWindow* info = net.ProgressWindow())
            if (info->Window())
                if (auto* b = info->Window()->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))) {
                    // The text is read before the click, since the click ends the transfer and the
                    // window goes with it.
                    text = info->Text();
                    b->click();
                }
    });
    timer.start(20);
}

TEST_F(Transfer, CancelDuringAStalledBody) {
    const QString file = Target(QStringLiteral("daten.bin"));
    TestFiles::WriteBytes(file, "alt");
    LoopbackHttpServer::Route stall;
    stall.body = QByteArray(300000, 's');
    // The server pauses for five seconds. A return within four, as checked below, can only come
    // from the click.
    stall.stallMs = 5000;
    server.SetRoute(QStringLiteral("/langsam.bin"), stall);
    QTimer timer;
    QString progressText;
    CancelWhenShown(net, timer, progressText);
    QElapsedTimer took;
    took.start();
    bool changed = true;
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/langsam.bin")), file, true, 0, changed), -1);
    EXPECT_LT(took.elapsed(), 4000);
    // One or two digits: the body has not fully arrived, so 100% must not appear.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}% von daten\\.bin bereits geladen\\.\\.\\.$")).match(progressText).hasMatch())
        << progressText.toStdString();
    EXPECT_FALSE(changed);
    EXPECT_EQ(net.InfoMode(), 2);
    EXPECT_EQ(net.ProgressWindow(), nullptr);
    // Cancelling counts as a failed transfer: the file from before stays as it was.
    EXPECT_EQ(TestFiles::ReadBytes(file), QByteArray("alt"));
    EXPECT_EQ(Listing(target), QStringList{QStringLiteral("/daten.bin")});
}

// A download whose length nobody announced, or whose server keeps silent: the progress window
// comes after about a second (with the bytes so far once some arrived), and its "Abbrechen"
// ends the transfer within a second, the old file kept.
TEST_F(Transfer, AWaitWithoutALengthShowsProgressAndIsCancelled) {
    LoopbackHttpServer::Route trickle;
    trickle.body = QByteArray(100000, 't');
    trickle.trickleMs = 20;
    // The routes differ in where the silence falls: small pieces every 20 ms, a minute's wait
    // after the headers, or a minute before any header. In the last two no bytes are there to
    // count, so the window shows its text without a number.
    LoopbackHttpServer::Route silent = trickle;
    silent.trickleMs = 60000;
    LoopbackHttpServer::Route noHeaders = trickle;
    noHeaders.trickleMs = 0;
    noHeaders.headerDelayMs = 60000;
    const struct {
        const char* what;
        LoopbackHttpServer::Route route;
        const char* text;
    } cases[] = {
        {"trickling", trickle, "^\\d+ Bytes von daten\\.bin bereits geladen\\.\\.\\.$"},
        {"silent after its headers", silent, "^Die Datei daten\\.bin wird geladen\\.\\.\\.$"},
        {"no headers", noHeaders, "^Die Datei daten\\.bin wird geladen\\.\\.\\.$"},
    };
    const QString file = Target(QStringLiteral("daten.bin"));
    TestFiles::WriteBytes(file, "alt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.SetRoute(QStringLiteral("/ohne-laenge.bin"), c.route);
        QElapsedTimer took;
        qint64 shownAt = -1, clickedAt = -1;
        QString text;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            clsInfoWindow* info = net.ProgressWindow();
            // The button is pressed only once, and a window that exists but is still hidden does
            // not count as shown.
            if (clickedAt >= 0 || !info || !info->Window() || !info->Window()->isVisible()) return;
            if (shownAt < 0) shownAt = took.elapsed();
            // The trickling case waits for its first bytes to be counted.
            if (c.route.trickleMs == 20 && !info->Text().contains(QLatin1String("Bytes"))) return;
            if (auto* b = info->Window()->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))) {
                text = info->Text();
                // Noted before the click, so that the time up to the return covers the whole
                // cancellation.
                clickedAt = took.elapsed();
                b->click();
            }
        });
        timer.start(20);
        took.start();
        bool changed = true;
        EXPECT_EQ(net.Download(server.Url(QStringLiteral("/ohne-laenge.bin")), file, true, 0, changed), -1);
        const qint64 returnedAt = took.elapsed();
        // Without a click the time would still be -1, and the checks below would say nothing about
        // cancelling.
        ASSERT_GE(clickedAt, 0) << "no progress window with Abbrechen";
        EXPECT_LT(shownAt, 2000);
        // Measured from the click and not from the start, because the window takes about a second
        // to appear.
        EXPECT_LT(returnedAt - clickedAt, 1000);
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.text)).match(text).hasMatch()) << text.toStdString();
        EXPECT_FALSE(changed);
        EXPECT_EQ(net.ProgressWindow(), nullptr);
        EXPECT_EQ(TestFiles::ReadBytes(file), QByteArray("alt"));
        EXPECT_EQ(Listing(target), QStringList{QStringLiteral("/daten.bin")});
    }
}

TEST_F(Transfer, StalledBodyIsAFailedRead) {
    clsInternet::Limits limits;
    // The limit is a tenth of the server's pause of 3000 ms, so the transfer gives up long before
    // the rest of the body could come.
    limits.stallMs = 300;
    net.SetLimits(limits);
    LoopbackHttpServer::Route stall;
    stall.body = QByteArray(1000, 's');
    stall.stallMs = 3000;
    server.SetRoute(QStringLiteral("/haengt.bin"), stall);
    bool changed = true;
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/haengt.bin")), Target(QStringLiteral("h.bin")), false, 0, changed), -1);
    EXPECT_TRUE(Listing(target).isEmpty());
    EXPECT_FALSE(net.TimedOut());  // only a slow opening stops further transfers
}

TEST_F(Transfer, ProgressDownloadUnderAModalWindowRunsWithoutProgress) {
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(200000, 'm');
    // The pause keeps the transfer going long enough for the watch, which looks every 10 ms, to
    // catch a window.
    slow.stallMs = 300;
    server.SetRoute(QStringLiteral("/modal.bin"), slow);
    QDialog modal;
    modal.setModal(true);
    modal.show();
    // The whole test rests on this: without an active modal window the download would be free to
    // show its progress.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    bool progressSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Top-level windows of whatever kind are looked at, so the check does not depend on how
        // the progress window is reached.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &modal && w->isVisible()) progressSeen = true;
    });
    watch.start(10);
    bool changed = false;
    // Progress is asked for with true. It is left out without an error, and the file arrives
    // complete.
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/modal.bin")), Target(QStringLiteral("modal.bin")), true, 0, changed), 200000);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(progressSeen);
    EXPECT_EQ(TestFiles::ReadBytes(Target(QStringLiteral("modal.bin"))), *slow.body);
}

TEST_F(Transfer, SlowOpeningStopsTransfersForTheHold) {
    clsInternet::Limits limits;
    // The headers come after 1500 ms, five times the limit for opening, so the transfer fails
    // before it has an answer.
    limits.openMs = 300;
    net.SetLimits(limits);
    qint64 now = 1000000;
    // The clock is a variable of the test, so the hour of the hold passes by adding to it instead
    // of waiting.
    net.SetClock([&now] { return now; });
    LoopbackHttpServer::Route slowHeaders;
    slowHeaders.headerDelayMs = 1500;
    slowHeaders.body = "spaet";
    server.SetRoute(QStringLiteral("/spaet.txt"), slowHeaders);
    const QString klein = server.Url(QStringLiteral("/klein.txt"));
    bool changed = false;

    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/spaet.txt")), Target(QStringLiteral("s.txt")), false, 0, changed), -1);
    EXPECT_TRUE(net.TimedOut());
    // The list is emptied after the slow request, so that an empty list further down proves that
    // held transfers never reach the server.
    server.ClearRequests();
    // A held transfer returns 0 at once, although this file is there and the server would answer.
    EXPECT_EQ(net.Download(klein, Target(QStringLiteral("k.txt")), false, 0, changed), 0);
    EXPECT_EQ(net.ReadToString(klein, clsInternet::itAnyText), QString());
    now += 3600000;  // exactly the hour: still held
    EXPECT_EQ(net.ReadToString(klein, clsInternet::itAnyText), QString());
    EXPECT_TRUE(server.Requests().isEmpty());
    // The header query neither looks at the flag nor changes it.
    long length = 0;
    QString datum, zeit;
    // This is the one call that gets through during the hold, and the flag is still set after it.
    EXPECT_EQ(net.GetInternetFileInfo(klein, length, datum, zeit), 200);
    EXPECT_TRUE(net.TimedOut());

    // Clearing the flag by hand ends the hold before its time is up.
    net.SetTimedOut(false);
    EXPECT_GT(net.Download(klein, Target(QStringLiteral("k.txt")), false, 0, changed), 0);

    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/spaet.txt")), clsInternet::itAnyText), QString());
    EXPECT_TRUE(net.TimedOut());
    // The second timeout happened at 4600000 on the test's clock. One millisecond past the hour,
    // at 8200001, the next transfer goes through and clears the flag itself.
    now += 3600001;
    EXPECT_FALSE(net.ReadToString(klein, clsInternet::itAnyText).isEmpty());
    EXPECT_FALSE(net.TimedOut());
    EXPECT_TRUE(Listing(target).contains(QStringLiteral("/k.txt")));
    EXPECT_FALSE(Listing(target).contains(QStringLiteral("/s.txt")));
}

}  // namespace

namespace {

using namespace InternetTest;

class TransferBounds : public Transfer {
protected:
    TransferBounds() {
        clsInternet::Limits limits;
        // The limits are staggered so that each case meets the one meant for it: pieces every 200
        // ms never reach the stall limit of 2000, and the overall limit of 1500 lies below that
        // limit too.
        limits.stallMs = 2000;
        limits.answerMs = 1500;
        limits.textBytes = 100000;
        limits.fileBytes = 300000;
        net.SetLimits(limits);
        LoopbackHttpServer::Route endless;
        endless.body = QByteArray(4096, 'e');
        endless.endless = true;
        // The routes are set in the constructor, so the tests of this class find them ready and
        // need only ask for the path.
        server.SetRoute(QStringLiteral("/endlos.txt"), endless);
        LoopbackHttpServer::Route trickle;
        trickle.body = "langsam";
        trickle.trickleMs = 200;  // well inside the stall limit: only the overall limit ends it
        server.SetRoute(QStringLiteral("/tropfen.txt"), trickle);
    }
};

// An endless or trickling answer ends as a failed transfer: in memory at the size limit of its
// kind or the overall time limit, on disk at the announced size or the file limit. The old file
// stays, no temporary file is left, and later transfers are not held.
TEST_F(TransferBounds, EndlessAndTricklingAnswersEndAsFailures) {
    const QString file = Target(QStringLiteral("daten.ini"));
    TestFiles::WriteBytes(file, "alt");
    for (const char* path : {"/endlos.txt", "/tropfen.txt"}) {
        const QString url = server.Url(QString::fromUtf8(path));
        QElapsedTimer took;
        took.start();
        // The four transfers in this loop share one stopwatch. Each may take 2500 ms at most,
        // which gives the 10000 checked below.
        EXPECT_EQ(net.ReadToString(url, clsInternet::itAnyText), QString()) << path;
        QByteArray buffer("vorher");
        EXPECT_EQ(net.ReadToByteBuffer(url, buffer), -1) << path;
        EXPECT_TRUE(buffer.isEmpty());
        bool changed = true;
        EXPECT_EQ(net.Download(url, file, false, 0, changed), -1) << path;
        EXPECT_FALSE(changed);
        // Announced by the update list: no more than that is taken.
        EXPECT_EQ(net.Download(url, file, false, 5000, changed), -1) << path;
        EXPECT_LT(took.elapsed(), 4 * 2500) << path;
        EXPECT_EQ(TestFiles::ReadBytes(file), QByteArray("alt"));
        EXPECT_EQ(Listing(target), QStringList{QStringLiteral("/daten.ini")});
        // The server did open in time, so neither kind of ending may hold back the next transfer.
        EXPECT_FALSE(net.TimedOut());
    }
    // The endless answer stops at the size limit long before the time limit.
    QElapsedTimer took;
    took.start();
    QByteArray buffer;
    EXPECT_EQ(net.ReadToByteBuffer(server.Url(QStringLiteral("/endlos.txt")), buffer), -1);
    // Less than the 1500 ms of the overall limit, so the size must have ended it and not the time.
    EXPECT_LT(took.elapsed(), 1000);
    // A file of the announced size still arrives.
    bool changed = false;
    const long size = long(QFileInfo(server.Root() + QStringLiteral("/klein.txt")).size());
    // The announced size equals the real one, so the bound must still let through exactly that
    // many bytes.
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/klein.txt")), Target(QStringLiteral("klein.txt")), false, size, changed), size);
    EXPECT_TRUE(changed);
}

// A symbolic link planted at the target name is not written through: the file it points to
// keeps its content, with or without a file behind the link.
TEST_F(Transfer, ALinkAtTheTargetIsNotWrittenThrough) {
    const QString victim = TestEnv::Folder(QStringLiteral("heim")) + QStringLiteral("/.bashrc");
    TestFiles::WriteBytes(victim, "export PATH");
    const QString missing = TestEnv::Folder(QStringLiteral("heim")) + QStringLiteral("/neu.txt");
    // The second link points to a file that does not exist. Writing through it would create the
    // file, where the first would overwrite one.
    const std::pair<QString, QString> links[] = {{Target(QStringLiteral("klein.txt")), victim},
                                                 {Target(QStringLiteral("auch.txt")), missing}};
    for (const auto& [link, to] : links) {
        ASSERT_TRUE(QFile::link(to, link));
        bool changed = true;
        EXPECT_EQ(net.Download(server.Url(QStringLiteral("/klein.txt")), link, false, 0, changed), -1) << link.toStdString();
        EXPECT_FALSE(changed);
        // The link is not replaced by a regular file either; it stays as it was found.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(TestFiles::ReadBytes(victim), QByteArray("export PATH"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Both names are still the links, and no temporary file was left beside them.
    EXPECT_EQ(Listing(target), (QStringList{QStringLiteral("/auch.txt"), QStringLiteral("/klein.txt")}));
    EXPECT_EQ(Listing(TestEnv::Folder(QStringLiteral("heim"))), QStringList{QStringLiteral("/.bashrc")});
}

}  // namespace

namespace {

using namespace InternetTest;

// Redirections are followed to a web address only: a chain that ends in an endless answer stops
// at the same limits, and one that points at a local file reads nothing.
TEST_F(TransferBounds, RedirectionsLeadToNoLocalFileAndNoEndlessAnswer) {
    LoopbackHttpServer::Route hop;
    hop.status = 302;
    hop.location = "/hop2";
    server.SetRoute(QStringLiteral("/hop1"), hop);
    // The first hop gives a path on the same server, the second a full address, so both forms of a
    // redirect are followed before the endless answer begins.
    hop.location = server.Url(QStringLiteral("/endlos.txt")).toUtf8();
    server.SetRoute(QStringLiteral("/hop2"), hop);
    const QString secret = TestEnv::Folder(QStringLiteral("heim")) + QStringLiteral("/geheim.txt");
    TestFiles::WriteBytes(secret, "geheim");
    hop.location = QUrl::fromLocalFile(secret).toEncoded();
    server.SetRoute(QStringLiteral("/lokal"), hop);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/hop1")), clsInternet::itAnyText), QString());
    // The limits hold for the chain as a whole: even with two redirects in front, the answer ends
    // near the 1500 ms of the overall limit or before it.
    EXPECT_LT(took.elapsed(), 2500);
    EXPECT_EQ(net.ReadToString(server.Url(QStringLiteral("/lokal")), clsInternet::itAnyText), QString());
    const QString file = Target(QStringLiteral("kopie.txt"));
    bool changed = true;
    // A redirect to a local file counts as not opened, hence 0 and not -1, and no empty target
    // file is created.
    EXPECT_EQ(net.Download(server.Url(QStringLiteral("/lokal")), file, false, 0, changed), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    // /lokal is listed twice because it was asked for twice, once as a string and once as a file.
    // No request was repeated after its failure.
    EXPECT_EQ(server.Requests(), (QStringList{QStringLiteral("/hop1"), QStringLiteral("/hop2"), QStringLiteral("/endlos.txt"),
                                              QStringLiteral("/lokal"), QStringLiteral("/lokal")}));
}

}  // namespace
