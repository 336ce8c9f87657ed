// Program function 68 and the update wizard against the loopback server: the entry's decisions,
// page 2's text, every refusal of a page, the downloads with the counter request, and the start
// of a downloaded setup program only with a good signature.
#include "UpdateTestSupport.h"

#include "core/SubClass.h"
#include "core/clsTLInit.h"
#include "internet/SetupSignature.h"
#include "platform/base/WorkGuard.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <openssl/evp.h>

#include <unistd.h>

namespace {

using namespace UpdateTest;

// An Ed25519 key pair made for the test.
struct KeyPair {
    // Ed25519 takes no parameters beyond its type, so a key generation context alone is enough.
    // The raw public key is 32 bytes long. The length variable tells OpenSSL the buffer size going
    // in and holds the written length coming out, so the array has to be resized before its
    // pointer is passed.
    KeyPair() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
        std::size_t n = 32;
        pub.resize(32);
        EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(pub.data()), &n);
    }
    // The pair owns its OpenSSL key and frees it here. The implicit copy would share the pointer
    // and free it twice, so a pair should be handed on by reference.
    ~KeyPair() { EVP_PKEY_free(key); }
    QByteArray Sign(const QByteArray& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // The digest argument stays null because Ed25519 hashes internally and OpenSSL refuses a
        // separate digest for it.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        // An Ed25519 signature has a fixed length of 64 bytes, which gives both the buffer and the
        // capacity passed in.
        QByteArray sig(64, '\0');
        std::size_t n = 64;
        // The one-shot call is required: Ed25519 signs the message as a whole and does not support
        // feeding it in pieces through an update call.
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &n,
                       reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        return sig;
    }
    EVP_PKEY* key = nullptr;
    QByteArray pub;
};

const QByteArray SetupBytes = "#!/bin/sh\necho Update\n";

// Prepares everything a complete update needs, from the menu call to a signed setup program on
// page 3, so that a test changes just the part it is about. The base fixture has already started
// the server, stored its site in the registry and set the running version to 5.1.200, which makes
// the offered 5.1.203 newer.
class UpdateWizard : public UpdateFixture {
protected:
    UpdateWizard() {
        Units::SetFactors(15, 15);
        SubClass::ResetForTests();
        SubClass::InitTables();
        // Replaces the real program start by a recorder, so reaching the end of the wizard
        // executes nothing. Returning true reports a successful start, after which the program
        // ends with function 28. The hook captures this fixture and therefore has to be removed in
        // the destructor.
        UrlOpener::SetStartHook([this](const QString& program, const QStringList&, bool elevate) {
            launched << program;
            EXPECT_TRUE(elevate);
            return true;
        });
        // The connection test asks the site first and falls back on the system's interfaces when
        // the site does not answer. With false here, a passed connection test means the loopback
        // server was really reached.
        clsTLInit::Environment().InternetConnected = [] { return false; };
        SetupSignature::SetPublicKey(keys.pub);
        // Page 1 refuses to go on while the mode is 0, so the tests that merely pass through it
        // need a chosen mode beforehand.
        EXPECT_TRUE(Common().Settings().SetUpdateMode(2));
        folder = TestEnv::Folder(QStringLiteral("Ablage"));
        // The stored folder becomes the initial text of element 4 on page 2. It points into the
        // test's own folder, so downloads do not land in the default location.
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("Speicherort"), folder));
        // The support file holds just the redirect, and the update data sits in the program INI
        // file. That one is fetched anew at each check, so a test can change the offer with
        // Offer() and leave the support file alone.
        Support(QStringLiteral("[DEDovuz]\r\nredirect=dedovuz.ini\r\n"));
        Offer(QStringLiteral("count=3\r\nfile1=setup.bin\r\nfile2=daten.bin\r\nfile3=hilfe.bin\r\nexecute=file1\r\n"));
        Serve(QStringLiteral("setup.bin"), SetupBytes);
        // The signature covers the exact bytes served as setup.bin and lies beside it under the
        // same name with ".sig" added. A test that serves other bytes must sign them again if they
        // are meant to start.
        Serve(QStringLiteral("setup.bin.sig"), keys.Sign(SetupBytes));
        Serve(QStringLiteral("daten.bin"), "Daten");
        Serve(QStringLiteral("hilfe.bin"), "Hilfe");
    }
    // The order matters. An open wizard is cancelled while the hooks and the fixture's members
    // still exist, because closing it calls back into the recorder of started functions. The
    // pending deletions run next, and the hooks and static settings are reset after that. The base
    // destructor detaches the application object last.
    ~UpdateWizard() override {
        if (W()) Cancel();
        // No event loop runs inside a destructor, so objects released with deleteLater() would
        // outlive the test unless their deletion events are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UrlOpener::SetStartHook({});
        SetupSignature::SetPublicKey(QByteArray());
        clsTLInit::ResetEnvironment();
        SubClass::ResetForTests();
    }
    // The program INI file offering version 5.1.203 with the update list section given.
    void Offer(const QString& list, const QString& more = QString()) {
        // The extra keys go in front of "updatefiles", which keeps them in [DEDovuz], while the
        // list goes into [Liste]. Extra text must end in a line break: "updateverfrom=5.1.0"
        // without one would run together with "updatefiles=Liste" on a single line.
        ProgramIni(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\n") + more + QStringLiteral("updatefiles=Liste\r\n[Liste]\r\n") + list);
    }
    // Asks the internet object each time instead of keeping a pointer, since the wizard goes away
    // when it is closed. The result is then null, which tests use as the sign of a closed wizard;
    // the button helpers below do not check for it.
    frmTLAssistent* W() const { return net.UpdateAssi(); }
    // A click returns only after the page change has been handled, including a download of several
    // files. Tests that act in the middle of such a transfer therefore start a QTimer before this
    // call and do their work in its slot.
    void Next() { W()->MainButton(1)->click(); }
    void Back() { W()->MainButton(0)->click(); }
    // On the last page the next button finishes.
    void Finish() { W()->MainButton(1)->click(); }
    void Cancel() { W()->MainButton(3)->click(); }
    QString Message() const { return W()->lblInfo(1)->text(); }
    // The element that holds the focus of the wizard.
    long Focused() const {
        // A window remembers its focus widget even when it is not the active window, so this works
        // without a window manager. The focus may sit in an inner part of a compound control,
        // hence the ancestor test. Elements count from 1, which leaves 0 free for "none".
        QWidget* f = W()->focusWidget();
        for (long i = 1; i <= W()->Elemente(); ++i) {
            QWidget* c = W()->Data(i)->Control;
            if (c && f && (c == f || c->isAncestorOf(f))) return i;
        }
        return 0;
    }
    // Element numbers belong to the page on display: element 2 is the changes button on page 2 and
    // the check box on page 3. The element's first control is in turn the index into the wizard's
    // labels.
    QString LabelText(long i) const { return W()->Label(W()->Data(i)->FirstCtrl)->text(); }
    // A null argument list marks the call from the menu. The automatic check passes "/Start" and
    // the first start "/First", and both take other ways through the same function.
    void Menu() { net.Go(68, nullptr); }
    // Goes through page 1 with its real check against the server, then forgets the requests made
    // so far, so that Requests() afterwards shows what page 2 itself fetched. A failed ASSERT
    // leaves just this helper, not the test that called it.
    void ToPage2() {
        Menu();
        ASSERT_TRUE(W());
        Next();
        ASSERT_EQ(W()->PageNr(), 2) << Message().toStdString();
        server.ClearRequests();
    }
    // The same day format as the stored date of the last check, which is compared as text.
    QString Today() const { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
    // Gives the requested paths relative to the site, in order. "/site/" has six characters, so
    // "/site/setup.bin" becomes "setup.bin". The program INI file is left out because it belongs
    // to the check, not to the downloads the tests list.
    QStringList Requests(const char* prefix = "/site/") const {
        QStringList out;
        for (const QString& r : server.Requests())
            if (r.startsWith(QLatin1String(prefix)) && r != QLatin1String("/site/dedovuz.ini")) out << r.mid(6);
        return out;
    }

    // Built before the constructor body runs, which already needs it to register the public key
    // and to sign the setup file.
    KeyPair keys;
    QString folder;
    QStringList launched;
};

// ---- the entry

TEST_F(UpdateWizard, FirstStartSwitchesTheCheckOffShowsTheWelcomeAndOpensPageOne) {
    for (const char* args : {"/Start /First", "/First"}) {
        SCOPED_TRACE(args);
        // Set back in each round, because the first start leaves the mode at 1 and the second
        // round would otherwise begin with a chosen mode.
        EXPECT_TRUE(Common().Settings().SetUpdateMode(0));
        server.ClearRequests();
        windows.clear();
        started.clear();
        // The answer must be queued before the call: the welcome window opens and closes inside
        // Go(), and there is no chance to react once it is on screen.
        AnswerTextWindow();
        net.Go(68, Common().ArgsToDict(QString::fromUtf8(args)));
        EXPECT_EQ(Common().Settings().UpdateMode(), 1);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].caption, QStringLiteral("Internet-Update"));
        EXPECT_TRUE(windows[0].rtf);
        EXPECT_TRUE(windows[0].text.startsWith(QStringLiteral("Willkommen zum Talvenor-Update-Assistenten für Ihr Programm.\n")));
        EXPECT_TRUE(windows[0].text.contains(QStringLiteral("?/Service/Programm-Updates")));
        EXPECT_TRUE(windows[0].text.contains(QStringLiteral("KEINE")));
        ASSERT_TRUE(W());
        EXPECT_EQ(W()->PageNr(), 1);
        EXPECT_EQ(W()->windowTitle(), QStringLiteral("Programmupdates per Internet"));
        EXPECT_TRUE(server.Requests().isEmpty());
        // While the wizard is open the program has not gone on yet. Function 2 is started when the
        // wizard closes, as the check after the cancel shows.
        EXPECT_TRUE(started.isEmpty());
        Cancel();
        EXPECT_EQ(Common().Settings().UpdateMode(), 1);
        EXPECT_EQ(started, QList<long>{2});
        // Cancelling counts as a check made: the date is written although no request went to the
        // server.
        EXPECT_EQ(Common().Settings().LastUpdateCheck(), Today());
        EXPECT_FALSE(W());
    }
}

// The flag is set by hand first, so finding it cleared afterwards proves that the menu call did
// it.
TEST_F(UpdateWizard, MenuCallClearsTheTimeOutAndOpensAtTheStartPage) {
    net.SetTimedOut(true);
    Menu();
    EXPECT_FALSE(net.TimedOut());
    ASSERT_TRUE(W());
    EXPECT_EQ(W()->PageNr(), 1);
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(server.Requests().isEmpty());  // a menu call tests nothing before the wizard
}

// The offered 5.1.203 is newer than the running 5.1.200, so the check opens the wizard at page 2
// by itself. The start page is remembered in the internet object and survives the cancel, which is
// why the later menu call opens at page 2 again instead of page 1.
TEST_F(UpdateWizard, AutomaticCheckWithAnUpdateOpensPageTwoAndStaysThere) {
    net.Go(68, Common().ArgsToDict(QStringLiteral("/Start")));
    ASSERT_TRUE(W());
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(net.StartPage(), 2);
    EXPECT_EQ(net.Info().ExecuteLength, SetupBytes.size());
    Cancel();
    EXPECT_EQ(started, QList<long>{2});
    Menu();
    ASSERT_TRUE(W());
    EXPECT_EQ(W()->PageNr(), 2);
}

// With 5.1.203 running, the offer is the same version and no wizard opens. The news text from the
// support file is shown instead, the date is written and the program goes on with function 2. The
// start page stays 0, so a later menu call would not begin at page 2.
TEST_F(UpdateWizard, AutomaticCheckWithoutAnUpdateShowsNewsAndGoesOn) {
    net.SetRunningVersion(5, 1, 203);
    Support(QStringLiteral("[DEDovuz]\r\nredirect=dedovuz.ini\r\n[general]\r\nmotd=allg.txt\r\n"));
    Serve(QStringLiteral("allg.txt"), "Neuigkeiten");
    AnswerTextWindow();
    net.Go(68, Common().ArgsToDict(QStringLiteral("/Start")));
    EXPECT_FALSE(W());
    EXPECT_EQ(Common().Settings().LastUpdateCheck(), Today());
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Aktuelle Informationen von Talvenor Software")});
    EXPECT_EQ(started, QList<long>{2});
    EXPECT_EQ(net.StartPage(), 0);
}

// Two ways for the automatic check to end early: no server answers, or the server answers but its
// folder "/leer/" holds no support file. Both stay silent, leave the date of the last check empty
// and still let the program go on. A fresh object with its own recorder is used, so nothing found
// earlier plays a part.
TEST_F(UpdateWizard, AutomaticCheckOfflineOrWithoutSupportFileWritesNothing) {
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "no support file");
        clsInternet fresh;
        QList<long> run;
        fresh.SetStartProgID([&](long id) {
            run << id;
            return 0L;
        });
        if (offline) fresh.SetConnectLimit(500);
        // The home page is where the support file is searched, while the connection test asks the
        // built-in site stored further down. Both must point to the same place, or the test would
        // reach one server and search another.
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"),
                          offline ? QStringLiteral("http://127.0.0.1:1/") : server.Url(QStringLiteral("/leer/"))));
        // Before a search the connection test asks the built-in site.
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                          offline ? QStringLiteral("http://127.0.0.1:1/") : server.Url(QStringLiteral("/leer/"))));
        fresh.SetDraw([] { return 6; });
        fresh.Go(68, Common().ArgsToDict(QStringLiteral("/Start")));
        EXPECT_FALSE(fresh.UpdateAssi());
        EXPECT_EQ(Common().Settings().LastUpdateCheck(), QString());
        EXPECT_EQ(run, QList<long>{2});
    }
}

// ---- page 2's text

TEST_F(UpdateWizard, PageTwoTellsWhatTheUpdateOffers) {
    // The doubles return 3, 2 and 1 for the counts, which is what the text of the "newer" case
    // lists. That is the one case with a description, and without a description no counts appear.
    auto helper = std::make_shared<HelperDouble>();
    app.helper = helper;
    Serve(QStringLiteral("neu.txt"), "Neuerungen");
    // The size is chosen for its rounding: 1258291 / 1048576 is just under 1.2, shown with one
    // decimal and a comma as "1,2 MByte".
    Serve(QStringLiteral("gross.bin"), QByteArray(1258291, 'g'));  // 1,2 MByte
    // The page names the version TLStart reports, while the comparison uses the one given to
    // SetRunningVersion(). The sentence is therefore the same in all cases although the running
    // version changes with each.
    const QString version = TLStart::VersionText(0);
    const QString head = QStringLiteral("\rVersionsnummer 5.1.203, die hier eingesetzte Version besitzt die Versionsnummer ") +
                         version + QStringLiteral(". \r");
    const struct {
        const char* name;
        long major, minor, revision;
        const char* more;
        const char* list;
        QString text;
    } cases[] = {
        {"newer", 5, 1, 200, "updatemsg=neu.txt\r\n", "file1=gross.bin\r\n",
         QStringLiteral("Es ist ein Update verfügbar.") + head +
             QStringLiteral("\rEin Update sollte durchgeführt werden, weil die hier eingesetzte Version älter ist."
                            "\r\rGröße des Downloads ca. 1,2 MByte\rAnzahl Neuerungen: 3\rAnzahl Verbesserungen:  2\r"
                            "Anzahl Korrekturen: 1\r\rWenn Sie auf den Button \"Weiter\" klicken, wird der Download "
                            "gestartet, bitte folgen Sie den Anweisungen am Bildschirm.")},
        {"same", 5, 1, 203, "", "file1=setup.bin\r\n",
         QStringLiteral("Es ist aktuell kein neues Update verfügbar.") + head +
             QStringLiteral("\rEin Update muss nicht durchgeführt werden, weil die Versionen identisch sind.")},
        {"older", 5, 2, 0, "", "file1=setup.bin\r\n",
         QStringLiteral("Es ist aktuell kein neues Update verfügbar.") + head +
             QStringLiteral("\rEin Update sollte nicht durchgeführt werden, weil die verfügbare Version älter ist als die hier "
                            "eingesetzte.")},
        {"too old", 5, 0, 900, "updateverfrom=5.1.0\r\n", "file1=setup.bin\r\n",
         QStringLiteral("Es ist ein Update verfügbar.") + head +
             QStringLiteral("\rEin Update kann nicht durchgeführt werden, weil die von Ihnen benutzte Programmversion für "
                            "dieses Update zu alt ist. Bitte machen Sie erst eine vollständige Installation der Software, "
                            "deren Versionsnummer mindestens 5.1.0 ist.")},
        {"no file on the server", 5, 1, 200, "", "file1=fehlt.bin\r\n",
         QStringLiteral("Es ist zur Zeit kein Update verfügbar, die Update-Datei liegt (noch) nicht auf dem Server. Bitte "
                        "versuchen Sie es zu einem späteren Zeitpunkt noch einmal..")},  // both texts end in a period
    };
    // Versions are compared part by part from the left. Running 5.2.0 is newer than 5.1.203
    // because the second part decides, whatever the last one says; running 5.0.900 is below the
    // required 5.1.0 for the same reason, in spite of its high last part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net.SetRunningVersion(c.major, c.minor, c.revision);
        Offer(QString::fromUtf8(c.list), QString::fromUtf8(c.more));
        ToPage2();
        // Shown with its lines: each carriage return of the text ends one.
        EXPECT_EQ(LabelText(1), QString(c.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        // The changes button only with a description.
        EXPECT_EQ(W()->Data(2)->Typ, QByteArray(c.more).contains("updatemsg") ? long(atButton) : 99L);
        // Closing the wizard lets the next round start again at page 1, where the changed offer is
        // fetched.
        Cancel();
    }
}

// The description is RTF, so the program shows it in its own text window, and the recorded text is
// the plain form without the markup. The answer to that window is queued before the click, as the
// click returns only after the window has closed.
TEST_F(UpdateWizard, ChangesButtonShowsTheDescription) {
    Offer(QStringLiteral("file1=setup.bin\r\n"), QStringLiteral("updatemsg=neu.rtf\r\n"));
    Serve(QStringLiteral("neu.rtf"), "{\\rtf1\\ansi Neu: {\\b fett}}");
    ToPage2();
    AnswerTextWindow();
    W()->cmdButton_Click(2);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].caption, QStringLiteral("Update-Informationen"));
    EXPECT_EQ(windows[0].text, QStringLiteral("Neu: fett"));
}

// ---- refusals

TEST_F(UpdateWizard, PageOneRefusals) {
    // No mode chosen.
    EXPECT_TRUE(Common().Settings().SetUpdateMode(0));
    // The mode is set before the wizard opens, since page 1 takes its choice from the settings.
    Menu();
    Next();
    EXPECT_EQ(W()->PageNr(), 1);
    EXPECT_EQ(Message(), QStringLiteral("Sie müssen angeben, wie das Programm auf Updates prüfen soll"));
    EXPECT_EQ(Focused(), 2);
    Cancel();
    // Off line: the chosen mode is written all the same.
    EXPECT_TRUE(Common().Settings().SetUpdateMode(3));
    net.SetConnectLimit(500);
    // Both stored sites lead to port 1, where no server is expected. Changing one alone would not
    // do: before a successful search the connection test asks the built-in site, while the support
    // file is searched at the home page.
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QString(), QStringLiteral("HomePage"), QStringLiteral("http://127.0.0.1:1/")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                      QStringLiteral("http://127.0.0.1:1/")));
    Menu();
    Next();
    EXPECT_EQ(W()->PageNr(), 1);
    EXPECT_EQ(Message(), QStringLiteral("Auf diesem Computer scheint keine Internet-Verbindung konfiguriert oder aktiv zu sein."));
    EXPECT_EQ(Focused(), 2);
    Cancel();
    // On line, but the server has no support file.
    clsTLInit::Environment().InternetConnected = [] { return true; };
    // The sites still lead nowhere. What changed is the answer of the system's interfaces, which
    // is enough for the connection test, so the check now gets as far as the search for the
    // support file and fails there with its own message.
    Menu();
    Next();
    EXPECT_EQ(W()->PageNr(), 1);
    EXPECT_EQ(Message(), QStringLiteral("Es konnte keine Support-Datei aus dem Internet geladen werden."));
    EXPECT_EQ(Focused(), 2);
}

// Page 1 against a server that sends one byte a second: the progress window offers
// "Abbrechen" within about a second, and the cancel ends the whole check at once.
TEST_F(UpdateWizard, PageOneAgainstASlowServerOffersAbbrechen) {
    // The body is 33 bytes long and arrives at one byte a second, so the full answer would take
    // about half a minute. The limits of a few seconds below can be met only if the cancel really
    // interrupts the transfer.
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray("[DEDovuz]\r\nredirect=dedovuz.ini\r\n");
    slow.trickleMs = 1000;
    Route(QStringLiteral("support.ini"), slow);
    Menu();
    ASSERT_TRUE(W());
    QElapsedTimer took;
    // Holds -1 until the button was seen. The value serves as the measured time and also keeps the
    // slot from clicking a second time.
    qint64 shownAt = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        clsInfoWindow* info = net.ProgressWindow();
        if (shownAt >= 0 || !info || !info->Window() || !info->Window()->isVisible()) return;
        if (auto* b = info->Window()->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))) {
            shownAt = took.elapsed();
            b->click();
        }
    });
    timer.start(20);
    took.start();
    Next();
    const qint64 returnedAt = took.elapsed();
    timer.stop();
    ASSERT_GE(shownAt, 0) << "no progress window with Abbrechen";
    EXPECT_LT(shownAt, 2000);
    // Measures from the click to the return, separately from the time until the window appeared.
    // Less than a second means the check did not wait for the rest of the slow answer.
    EXPECT_LT(returnedAt - shownAt, 1000);
    EXPECT_EQ(W()->PageNr(), 1);
    EXPECT_EQ(Message(), QStringLiteral("Die Prüfung auf Updates wurde abgebrochen."));
    // The program INI file would be the next request after the support file, so its absence shows
    // that the cancel ended the whole check and not just the one transfer.
    EXPECT_FALSE(server.Requests().contains(QStringLiteral("/site/dedovuz.ini")));
    EXPECT_EQ(net.ProgressWindow(), nullptr);
}

// "Abbrechen" in the start-up check's window ends the check: no further request starts.
TEST_F(UpdateWizard, CancelInTheStartupCheckStartsNoFurtherRequest) {
    // The news text is listed on purpose: it is what an automatic check would fetch next, so a
    // check that went on after the cancel would show up as a further request or as a text window.
    Support(QStringLiteral("[DEDovuz]\r\nredirect=dedovuz.ini\r\n[general]\r\nmotd=allg.txt\r\n"));
    Serve(QStringLiteral("allg.txt"), "Neuigkeiten");
    LoopbackHttpServer::Route slow;
    // These 30 bytes take about 30 seconds at one byte a second, well above the limit of 10
    // seconds checked at the end.
    slow.body = QByteArray("[DEDovuz]\r\nupdatever=5.1.203\r\n");
    slow.trickleMs = 1000;
    Route(QStringLiteral("dedovuz.ini"), slow);
    QStringList atCancel;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        clsInfoWindow* info = net.ProgressWindow();
        // Waits until the program INI file has been requested, so the cancel hits the second
        // transfer and not the support file. The list of requests saved at the click is also the
        // mark that the click was made, since it then holds at least that one path.
        if (!atCancel.isEmpty() || !info || !info->Window() || !server.Requests().contains(QStringLiteral("/site/dedovuz.ini"))) return;
        if (auto* b = info->Window()->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))) {
            atCancel = server.Requests();
            b->click();
        }
    });
    timer.start(20);
    QElapsedTimer took;
    took.start();
    net.Go(68, Common().ArgsToDict(QStringLiteral("/Start")));
    timer.stop();
    ASSERT_FALSE(atCancel.isEmpty());
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(server.Requests(), atCancel);
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(W());
    // Cancelling the check does not hold up the program: it goes on with function 2 as after a
    // check without an update.
    EXPECT_EQ(started, QList<long>{2});
}

TEST_F(UpdateWizard, PageTwoFolderRefusalsAndTheFolderQuestion) {
    ToPage2();
    W()->SetText(4, QString());
    Next();
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Sie müssen einen Speicherort auswählen"));
    EXPECT_EQ(Focused(), 4);

    const QString neu = folder + QStringLiteral("/Neu");
    // The new folder lies directly below an existing one, which is the single case the wizard can
    // create. The "No" answer must leave the disk and the server untouched, and that is what the
    // next checks look at.
    W()->SetText(4, neu);
    TestEnv::Dialogs() << MB::IdNo;
    Next();
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_FALSE(QFileInfo::exists(neu));
    EXPECT_TRUE(Requests().isEmpty());
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, QStringLiteral("Speicherort"));
    EXPECT_EQ(shown.back().text, QStringLiteral("Der angegebene Ordner existiert nicht, möchten Sie ihn jetzt anlegen?"));
    EXPECT_EQ(shown.back().flags, MB::YesNo | MB::Question);

    // One level only.
    W()->SetText(4, folder + QStringLiteral("/Fehlt/Neu"));
    TestEnv::Dialogs() << MB::IdYes;
    // The parent "Fehlt" does not exist either, so creating the folder fails although the user
    // agreed. The wizard stays on page 2 and puts the focus back on the folder field.
    Next();
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Anlegen des Ordners fehlgeschlagen"));
    EXPECT_EQ(Focused(), 4);

    W()->SetText(4, neu);
    TestEnv::Dialogs() << MB::IdYes;
    Next();
    EXPECT_EQ(W()->PageNr(), 3) << Message().toStdString();
    EXPECT_TRUE(QFileInfo(neu).isDir());
    EXPECT_EQ(TestFiles::ReadBytes(neu + QStringLiteral("/setup.bin")), SetupBytes);
    // The folder is stored once the page has been passed, so the next run starts with the new
    // choice and not with the one the constructor wrote.
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz\\Internet"), QStringLiteral("Speicherort")), neu);
}

TEST_F(UpdateWizard, PageTwoRefusesAFolderWithoutWriteRights) {
    const QString locked = TestEnv::Folder(QStringLiteral("Gesperrt"));
    bool mounted = false;
    // Permission bits do not hold back root, so under root the folder is covered by a read-only
    // mount instead. Other users simply lose the write bit. Where root may not mount, as in some
    // containers, the test is skipped rather than failed.
    if (::geteuid() == 0) {
        mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                              QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), locked}) == 0;
        if (!mounted) GTEST_SKIP() << "no read-only mount possible";
    } else {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    }
    ToPage2();
    W()->SetText(4, locked);
    Next();
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Sie haben nicht die notwendigen Rechte um im angegebenen Speicherort Dateien zu speichern"));
    EXPECT_EQ(Focused(), 4);
    EXPECT_TRUE(Requests().isEmpty());
    // The checks above are EXPECTs, which let the test go on after a failure, so the mount is
    // still removed.
    if (mounted) QProcess::execute(QStringLiteral("umount"), {locked});
}

// ---- downloads

TEST_F(UpdateWizard, DownloadsWithTheCounterAfterTheFirstFile) {
    // An earlier file stays when its new download fails; one that looks current is fetched anew.
    TestFiles::WriteBytes(folder + QStringLiteral("/daten.bin"), "alt");
    // The local setup.bin has the right size and, with the next line, a date of tomorrow. By size
    // and date it would pass for current, yet its content is wrong, so the later comparison proves
    // that the download does not rely on them.
    TestFiles::WriteBytes(folder + QStringLiteral("/setup.bin"), QByteArray(SetupBytes.size(), 'a'));
    QFile(folder + QStringLiteral("/setup.bin")).setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    Route(QStringLiteral("daten.bin"), missing);
    ToPage2();
    server.ClearRequests();
    // The user's own files of those names are replaced only with consent.
    TestEnv::Dialogs() << MB::IdYes;
    // One question covers both existing files, which is why a single answer is queued.
    Next();
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Download von daten.bin fehlgeschlagen"));
    EXPECT_EQ(Focused(), 4);
    // The page works again after the failed download.
    for (long i : {4L, 5L, 6L}) EXPECT_TRUE(W()->Data(i)->Control->isEnabled()) << i;
    EXPECT_TRUE(W()->MainButton(1)->isEnabled());
    // The counter request follows the first finished file. The list stops at the failed daten.bin:
    // neither hilfe.bin nor the signature is asked for.
    EXPECT_EQ(Requests(), (QStringList{"setup.bin", "dedovuz.count", "daten.bin"}));
    // The failure does not undo earlier files: setup.bin is already the new one, while daten.bin
    // keeps its old content because its replacement did not arrive.
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/setup.bin")), SetupBytes);
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/daten.bin")), QByteArray("alt"));

    // An empty route takes the place of the 404, and the file written by the constructor is served
    // again.
    server.SetRoute(QStringLiteral("/site/daten.bin"), LoopbackHttpServer::Route{});
    server.ClearRequests();
    TestEnv::Dialogs() << MB::IdYes;  // the user's daten.bin is still there
    Next();
    ASSERT_EQ(W()->PageNr(), 3) << Message().toStdString();
    // A repeated attempt starts with the first file again, counter included, instead of resuming
    // at the failed one. The signature comes last, after all files of the list.
    EXPECT_EQ(Requests(), (QStringList{"setup.bin", "dedovuz.count", "daten.bin", "hilfe.bin", "setup.bin.sig"}));
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/daten.bin")), QByteArray("Daten"));
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/hilfe.bin")), QByteArray("Hilfe"));
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz\\Internet"), QStringLiteral("Speicherort")), folder);

    // Back and forward again: everything anew.
    Back();
    EXPECT_EQ(W()->PageNr(), 2);
    server.ClearRequests();
    // No answer is queued this time: all files in the folder now come from the update itself, so
    // it replaces them without a question.
    Next();
    EXPECT_EQ(W()->PageNr(), 3);
    EXPECT_EQ(Requests(), (QStringList{"setup.bin", "dedovuz.count", "daten.bin", "hilfe.bin", "setup.bin.sig"}));
}

// Page 2 names the files; a hidden or path-like name refuses the whole list, and a file the
// update did not write itself is replaced only when the user agrees.
TEST_F(UpdateWizard, ServerFilesNeverReplaceTheUsersFilesUnasked) {
    // More names than page 2 can show: 120 of 21 characters each.
    QString many = QStringLiteral("count=121\r\nfile1=setup.bin\r\nexecute=file1\r\n");
    // The key number is plain and the number in the name has three digits: i = 2 gives
    // "file2=datei-mit-name-002.bin". Together with setup.bin the list has 121 entries, matching
    // its count.
    for (int i = 2; i <= 121; ++i) many += QStringLiteral("file%1=datei-mit-name-%2.bin\r\n").arg(i).arg(i, 3, 10, QLatin1Char('0'));
    // Names are compared as they would lie in the one download folder, without their path and
    // without regard to case: "a/daten.bin" and "b/Daten.bin" clash, and the message gives the
    // first spelling. The signature's name takes part as well, so a listed "x/setup.bin.sig" is
    // also a duplicate.
    const struct {
        const char* name;
        QString list;
        std::optional<int> answer;  // the question about the user's file, when one comes
        QString message;            // empty: page 3 is reached
        QByteArray bashrc;          // the user's .bashrc afterwards
        QByteArray daten;           // the user's daten.bin afterwards
    } cases[] = {
        {"a listed .bashrc", QStringLiteral("count=2\r\nfile1=setup.bin\r\nfile2=.bashrc\r\nexecute=file1\r\n"), std::nullopt,
         QStringLiteral("Das Update nennt eine Datei mit unzulässigem Namen (\".bashrc\"), es wurde nichts heruntergeladen."), "mein", "mein"},
        {"a listed path to .bashrc", QStringLiteral("count=2\r\nfile1=setup.bin\r\nfile2=sub/../.bashrc\r\nexecute=file1\r\n"),
         std::nullopt, QStringLiteral("Das Update nennt eine Datei mit unzulässigem Namen (\".bashrc\"), es wurde nichts heruntergeladen."),
         "mein", "mein"},
        {"the user's daten.bin kept", QStringLiteral("count=2\r\nfile1=setup.bin\r\nfile2=daten.bin\r\nexecute=file1\r\n"), MB::IdNo,
         QStringLiteral("Der Download wurde nicht gestartet, die vorhandenen Dateien bleiben unverändert."), "mein", "mein"},
        {"two files of one name", QStringLiteral("count=3\r\nfile1=setup.bin\r\nfile2=a/daten.bin\r\nfile3=b/Daten.bin\r\nexecute=file1\r\n"),
         std::nullopt, QStringLiteral("Das Update nennt mehrere Dateien mit dem Namen \"daten.bin\", es wurde nichts heruntergeladen."),
         "mein", "mein"},
        {"a file named as the signature", QStringLiteral("count=2\r\nfile1=setup.bin\r\nfile2=x/setup.bin.sig\r\nexecute=file1\r\n"),
         std::nullopt, QStringLiteral("Das Update nennt mehrere Dateien mit dem Namen \"setup.bin.sig\", es wurde nichts heruntergeladen."),
         "mein", "mein"},
        {"more names than the page shows", many, std::nullopt,
         QStringLiteral("Das Update nennt mehr Dateien, als hier angezeigt werden können, es wurde nichts heruntergeladen."), "mein",
         "mein"},
        {"the user's daten.bin replaced on consent", QStringLiteral("count=2\r\nfile1=setup.bin\r\nfile2=daten.bin\r\nexecute=file1\r\n"),
         MB::IdYes, QString(), "mein", "Daten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server does have a .bashrc, and its text differs from the user's. If the name were
        // let through, the changed content would show it.
        Serve(QStringLiteral(".bashrc"), "rm -rf ~");
        // The user's files are written anew in each round, so every case starts from the same
        // folder whatever the one before it did.
        TestFiles::WriteBytes(folder + QStringLiteral("/.bashrc"), "mein");
        TestFiles::WriteBytes(folder + QStringLiteral("/daten.bin"), "mein");
        QFile::remove(folder + QStringLiteral("/setup.bin"));
        Offer(c.list);
        ToPage2();
        EXPECT_TRUE(LabelText(3).contains(QStringLiteral("Gespeichert werden die Dateien: setup.bin, ")))
            << LabelText(3).toStdString();
        // The signature is written too, so it is named.
        if (!QString(c.name).startsWith(QLatin1String("more"))) {
            EXPECT_TRUE(LabelText(3).endsWith(QStringLiteral(", setup.bin.sig."))) << LabelText(3).toStdString();
        }
        // The driver keeps all dialogs shown in this test, so the round is judged by the growth of
        // the list. A refused list must not add one: it is turned down by its names before any
        // question.
        const std::size_t before = TestEnv::Dialogs().ShownDialogs().size();
        if (c.answer) TestEnv::Dialogs() << *c.answer;
        Next();
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        EXPECT_EQ(shown.size(), before + (c.answer ? 1 : 0));
        if (c.answer && shown.size() > before) {
            EXPECT_EQ(shown.back().text, QStringLiteral("Im Speicherort \"") + folder +
                                             QStringLiteral("\" gibt es bereits Dateien mit den Namen des Updates:\rdaten.bin\r\r"
                                                            "Sollen diese Dateien ersetzt werden?"));
        }
        if (c.message.isEmpty()) {
            EXPECT_EQ(W()->PageNr(), 3) << Message().toStdString();
            EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/setup.bin")), SetupBytes);
            Back();
        } else {
            EXPECT_EQ(W()->PageNr(), 2);
            EXPECT_EQ(Message(), c.message);
            // The refusal comes before the first download, so not even the acceptable setup.bin is
            // fetched.
            EXPECT_TRUE(Requests().isEmpty()) << Requests().join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/.bashrc")), c.bashrc);
        EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/daten.bin")), c.daten);
        Cancel();
    }
}

// The third file stalls for 5 seconds while the first two arrive. The slot waits until the
// progress text names hilfe.bin, so the cancel hits that transfer and the message must name that
// file.
TEST_F(UpdateWizard, CancelledDownload) {
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(300000, 'h');
    slow.stallMs = 5000;
    Route(QStringLiteral("hilfe.bin"), slow);
    ToPage2();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [this] {
        if (clsInfoWindow* info = net.ProgressWindow())
            if (info->Window())
                if (info->Text().contains(QLatin1String("hilfe.bin")))
                    if (auto* b = info->Window()->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))) b->click();
    });
    timer.start(20);
    Next();
    timer.stop();
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Download von hilfe.bin wurde abgebrochen"));
    // The page works again after the cancelled download.
    for (long i : {4L, 5L, 6L}) EXPECT_TRUE(W()->Data(i)->Control->isEnabled()) << i;
    EXPECT_TRUE(W()->MainButton(1)->isEnabled());
}

// The program's end during a download: the transfer ends as cancelled, the wizard's page is
// whole when the download returns into it, and the wizard closes only afterwards.
TEST_F(UpdateWizard, ADownloadEndsWhenTheProgramIsToEnd) {
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(300000, 'h');
    slow.stallMs = 5000;
    Route(QStringLiteral("hilfe.bin"), slow);
    ToPage2();
    // A guarded pointer turns null if the wizard is deleted. The slot and the checks after the
    // download can thus tell whether the wizard was still alive when the transfer returned into
    // it.
    QPointer<frmTLAssistent> wizard = W();
    bool asked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        clsInfoWindow* info = net.ProgressWindow();
        if (asked || !info || !info->Text().contains(QLatin1String("hilfe.bin"))) return;
        asked = true;
        // The closing action is handed over instead of being run in the slot, because the slot
        // runs inside the download that the wizard's page has started. Closing at once could
        // remove the page under the code that still returns into it.
        WorkGuard::Request(wizard, [wizard] {
            if (wizard) wizard->MainButton(3)->click();
        });
    });
    timer.start(20);
    QElapsedTimer took;
    took.start();
    Next();
    timer.stop();
    ASSERT_TRUE(asked);
    // The limit lies below the stall of 5000 ms, so a download that merely waited for its server
    // would fail the check.
    EXPECT_LT(took.elapsed(), 4000) << "the download waited for its stalled server";
    ASSERT_TRUE(wizard);
    EXPECT_EQ(W()->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Download von hilfe.bin wurde abgebrochen"));
    // The close waits for the top level of the event loop, which the test's own loop is.
    QElapsedTimer closing;
    closing.start();
    while (W() && W()->isVisible() && closing.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() does not deliver deferred deletions, so they are sent separately.
        // Without this line a wizard released with deleteLater() would stay in memory through the
        // whole loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(W() && W()->isVisible());
}

// The wizard's own close during a download (its title bar): the transfer ends as cancelled,
// the page is whole when the download returns into it, and the wizard closes only afterwards.
TEST_F(UpdateWizard, ClosingTheWizardDuringADownloadWaitsForIt) {
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(300000, 'h');
    slow.stallMs = 5000;
    Route(QStringLiteral("hilfe.bin"), slow);
    ToPage2();
    QPointer<frmTLAssistent> wizard = W();
    bool closed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        clsInfoWindow* info = net.ProgressWindow();
        if (closed || !info || !info->Text().contains(QLatin1String("hilfe.bin"))) return;
        closed = true;
        // The close comes directly from the slot, in the middle of the transfer, without
        // WorkGuard::Request() as in the test before. The wizard itself has to put it off until
        // the download has returned.
        if (wizard) wizard->close();
    });
    timer.start(20);
    QElapsedTimer took;
    took.start();
    Next();
    timer.stop();
    ASSERT_TRUE(closed);
    EXPECT_LT(took.elapsed(), 4000) << "the download waited for its stalled server";
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->PageNr(), 2);
    EXPECT_EQ(Message(), QStringLiteral("Download von hilfe.bin wurde abgebrochen"));
    // The close waits for the top level of the event loop, which the test's own loop is.
    QElapsedTimer closing;
    closing.start();
    while (W() && W()->isVisible() && closing.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(W() && W()->isVisible());
    // The postponed close has the same effect as the cancel button: the program goes on with
    // function 2, and just once.
    EXPECT_EQ(started, QList<long>{2});
}

// The page's controls rest while the files download: the folder cannot change in the middle
// of the list, and every file lands in the one folder page 3 names.
TEST_F(UpdateWizard, ThePageRestsWhileFilesDownload) {
    LoopbackHttpServer::Route slow;
    slow.body = QByteArray(300000, 'h');
    // The stall is short enough for the download to succeed and long enough for the timer: 300 ms
    // at one tick every 10 ms leave about thirty chances to look at the page.
    slow.stallMs = 300;
    Route(QStringLiteral("hilfe.bin"), slow);
    ToPage2();
    bool seen = false;
    QStringList active;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        clsInfoWindow* info = net.ProgressWindow();
        if (seen || !info || !info->Text().contains(QLatin1String("hilfe.bin"))) return;
        seen = true;
        // Collects the controls that could still be used. The changes button, element 2, is hidden
        // when the offer has no description, so visibility counts as well as the enabled state.
        for (long i : {2L, 4L, 5L, 6L})
            if (QWidget* c = W()->Data(i)->Control; c && c->isEnabled() && c->isVisibleTo(W())) active << QString::number(i);
        // A click on "Zurücksetzen" in the middle of the list changes nothing.
        if (auto* reset = qobject_cast<QPushButton*>(W()->Data(6)->Control)) reset->click();
    });
    timer.start(10);
    Next();
    timer.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(active, QStringList());
    ASSERT_EQ(W()->PageNr(), 3) << Message().toStdString();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // hilfe.bin is the file that was under way during the click on the reset button. It must lie
    // in the chosen folder, and the check further down makes sure it did not go to the default
    // one.
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/hilfe.bin")), slow.body.value());
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/setup.bin")), SetupBytes);
    EXPECT_TRUE(LabelText(1).startsWith(QStringLiteral("Das Update wurde nach \"") + folder + QStringLiteral("\" heruntergeladen.")));
    EXPECT_FALSE(QFileInfo::exists(clsInternet::DefaultSpeicherort() + QStringLiteral("/hilfe.bin")));
    // Back on page 2 the controls work again.
    Back();
    ASSERT_EQ(W()->PageNr(), 2);
    for (long i : {4L, 5L, 6L}) EXPECT_TRUE(W()->Data(i)->Control->isEnabled()) << i;
}

TEST_F(UpdateWizard, AnEmptyListPassesToPageThree) {
    // The offer names neither a list nor a single file. A check without either keeps the list of
    // an earlier one, but this object has made none yet, so the list stays empty.
    ProgramIni(QStringLiteral("[DEDovuz]\r\nupdatever=5.1.203\r\n"));
    ToPage2();
    EXPECT_TRUE(LabelText(1).startsWith(QStringLiteral("Es ist zur Zeit kein Update verfügbar")));
    server.ClearRequests();
    Next();
    EXPECT_EQ(W()->PageNr(), 3);
    EXPECT_TRUE(Requests().isEmpty());
}

// ---- the setup start

TEST_F(UpdateWizard, SetupStartsOnlyWithAGoodSignature) {
    KeyPair other;
    QByteArray changed = SetupBytes;
    // Index 5 is the "n" of "/bin", so the first line becomes "#!/biX/sh". The length stays at 22
    // bytes, which leaves the signature as the one thing that can tell the difference.
    changed[5] = 'X';
    const QString sigFail = QStringLiteral("Das heruntergeladene Update ist nicht korrekt signiert und wurde nicht gestartet.");
    // One good pair and five deviations: a foreign key, a changed byte, a shortened file, no
    // signature at all and a signature of 65 instead of 64 bytes. Each deviation must give the
    // same message and no start.
    const struct {
        const char* name;
        QByteArray file;
        std::optional<QByteArray> sig;
        bool starts;
    } cases[] = {
        {"good", SetupBytes, keys.Sign(SetupBytes), true},
        {"other key", SetupBytes, other.Sign(SetupBytes), false},
        {"one byte changed", changed, keys.Sign(SetupBytes), false},
        {"last byte cut off", SetupBytes.left(SetupBytes.size() - 1), keys.Sign(SetupBytes), false},
        {"no signature", SetupBytes, std::nullopt, false},
        {"signature of wrong length", SetupBytes, keys.Sign(SetupBytes) + "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launched.clear();
        started.clear();
        // Empties the driver's record, so that the counts below refer to this round alone.
        TestEnv::Dialogs().Clear();
        Serve(QStringLiteral("setup.bin"), c.file);
        if (c.sig) Serve(QStringLiteral("setup.bin.sig"), *c.sig);
        else QFile::remove(server.Root() + QStringLiteral("/site/setup.bin.sig"));
        ToPage2();
        Next();
        // Page 3 is reached even with a bad or absent signature. The signature is judged when the
        // wizard finishes, not while downloading.
        ASSERT_EQ(W()->PageNr(), 3) << Message().toStdString();
        EXPECT_EQ(LabelText(1), QStringLiteral("Das Update wurde nach \"") + folder +
                                    QStringLiteral("\" heruntergeladen. Wenn Sie das Update nun installieren möchten, versehen Sie "
                                                   "die Checkbox hier  bitte mit einem Häkchen, nach einem Klick auf den Button \"") +
                                    Common().StripAccel(Common().RtmText(110)) +
                                    QStringLiteral("\" wird das Update ausgeführt, das Talvenor Velinor wird vorher beendet."));
        auto* box = qobject_cast<QCheckBox*>(W()->Data(2)->Control);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Update \"setup.bin\" jetzt starten"));
        // The box starts unticked, so nothing runs unless the user asks for it.
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        // The refusal is told in a dialog that opens inside Finish(), so its answer must be
        // waiting beforehand. In the good case nothing is queued, and the check for an empty
        // record makes sure no dialog came.
        if (!c.starts) TestEnv::Dialogs() << MB::IdOK;
        Finish();
        EXPECT_FALSE(W());
        if (c.starts) {
            ASSERT_EQ(launched.size(), 1);
            EXPECT_EQ(QFileInfo(launched[0]).fileName(), QStringLiteral("setup.bin"));
            EXPECT_EQ(TestFiles::ReadBytes(launched[0]), SetupBytes);
            EXPECT_TRUE(QFile::permissions(launched[0]) & QFileDevice::ExeOwner);
            // Function 28 takes the place of function 2: after a successful start the program ends
            // instead of going on.
            EXPECT_EQ(started, QList<long>{28});
            EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
        } else {
            EXPECT_TRUE(launched.isEmpty());
            EXPECT_EQ(started, QList<long>{2});
            const auto& shown = TestEnv::Dialogs().ShownDialogs();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, QStringLiteral("Update"));
            EXPECT_EQ(shown[0].text, sigFail);
            EXPECT_EQ(shown[0].flags, MB::Critical);
        }
    }
}

// What starts is a copy of the verified bytes in a private folder made for this start: a file
// swapped in the download folder after the check is not what runs.
TEST_F(UpdateWizard, TheStartedProgramIsTheVerifiedOne) {
    const QString setup = folder + QStringLiteral("/setup.bin");
    QByteArray ranBytes;
    QFileDevice::Permissions folderMode;
    // Replaces the constructor's recorder. The hook runs at the very moment of the start, which
    // makes it the right place to swap the downloaded file and to read what would be executed.
    UrlOpener::SetStartHook([&](const QString& program, const QStringList&, bool elevate) {
        EXPECT_TRUE(elevate);
        // Whoever can write the download folder swaps the file now, between check and start.
        QFile::remove(setup);
        TestFiles::WriteBytes(setup, "#!/bin/sh\necho boese\n");
        launched << program;
        // Read inside the hook and after the swap, so the bytes are those present at the start and
        // not those from the time of the check.
        ranBytes = TestFiles::ReadBytes(program);
        folderMode = QFileInfo(QFileInfo(program).absolutePath()).permissions();
        return true;
    });
    ToPage2();
    Next();
    ASSERT_EQ(W()->PageNr(), 3) << Message().toStdString();
    qobject_cast<QCheckBox*>(W()->Data(2)->Control)->setChecked(true);
    Finish();
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(ranBytes, SetupBytes);
    EXPECT_EQ(QFileInfo(launched[0]).fileName(), QStringLiteral("setup.bin"));
    EXPECT_NE(QFileInfo(launched[0]).absolutePath(), folder);
    // Rights for the owner alone. Qt reports the rights of the current user in addition to those
    // of the owner, so both sets appear; a bit for the group or for others would make the
    // comparison fail.
    EXPECT_EQ(folderMode, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                              QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_TRUE(QFileInfo(launched[0]).isExecutable());
    EXPECT_EQ(started, QList<long>{28});
}

// The private folder goes to the temporary folder when the runtime folder takes none; with no
// place for it at all the signed setup did not start, and the message says so, not that the
// signature was bad.
TEST_F(UpdateWizard, ASetupWithoutAPlaceForItsCopyIsToldAsNotStarted) {
    if (::geteuid() != 0) GTEST_SKIP() << "read-only mounts need root";
    const QString runtime = TestEnv::Folder(QStringLiteral("laufzeit"));
    const QString temp = TestEnv::Folder(QStringLiteral("temp"));
    const auto mount = [](const QString& dir) {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("ro,mode=0700,size=64k"), QStringLiteral("tmpfs"), dir}) == 0;
    };
    // Both variables belong to the whole test process, so their values are kept and put back in
    // each round.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldTemp = qgetenv("TMPDIR");
    const struct {
        const char* name;
        bool tempWritable;
    } cases[] = {{"runtime read-only", true}, {"runtime and temp read-only", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mount(runtime));
        const bool tempMounted = !c.tempWritable && mount(temp);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("TMPDIR", QFile::encodeName(temp));
        launched.clear();
        started.clear();
        TestEnv::Dialogs().Clear();
        ToPage2();
        Next();
        // A plain condition instead of an ASSERT, because an early return here would leave the
        // mounts and the changed environment behind for the tests that follow.
        if (W() && W()->PageNr() == 3) {
            qobject_cast<QCheckBox*>(W()->Data(2)->Control)->setChecked(true);
            if (!c.tempWritable) TestEnv::Dialogs() << MB::IdOK;
            Finish();
        }
        // Environment and mounts are restored before the results are judged, since the ASSERTs
        // below may leave the test.
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("TMPDIR", oldTemp);
        if (tempMounted) QProcess::execute(QStringLiteral("umount"), {temp});
        QProcess::execute(QStringLiteral("umount"), {runtime});
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        if (c.tempWritable) {
            ASSERT_EQ(launched.size(), 1);
            // The runtime folder cannot take the copy, so it goes to a new folder named
            // "update-..." below the temporary one. With both mounted read-only, as in the second
            // round, no place is left.
            EXPECT_TRUE(launched[0].startsWith(temp + QStringLiteral("/update-"))) << launched[0].toStdString();
            EXPECT_EQ(TestFiles::ReadBytes(launched[0]), SetupBytes);
            EXPECT_EQ(started, QList<long>{28});
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_TRUE(launched.isEmpty());
            EXPECT_EQ(started, QList<long>{2});
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, QStringLiteral("Das Starten des Updates ist fehlgeschlagen. Bitte beenden Sie das Programm und "
                                                    "starten das Update mit administrativen Rechten selber."));
        }
    }
}

// The start through the password prompt: a dismissed or refused prompt starts nothing, the
// program stays open and says so; a granted one starts the verified copy and the program ends.
TEST_F(UpdateWizard, ADismissedPasswordPromptKeepsTheProgramOpen) {
    // Removes the recorder, so the real way through the elevation helper runs. The helper is a
    // stub script in the test's folder, and no password is asked.
    UrlOpener::SetStartHook({});
    const QString stub = TestEnv::Folder(QStringLiteral("bin")) + QStringLiteral("/pkexec");
    const QString ran = TestEnv::Folder(QStringLiteral("bin")) + QStringLiteral("/ran.txt");
    const struct {
        const char* name;
        QByteArray script;
        bool starts;
    } cases[] = {
        {"dismissed", "#!/bin/sh\nexit 126\n", false},
        {"not authorised", "#!/bin/sh\nexit 127\n", false},
        {"granted", "#!/bin/sh\necho \"$1\" > '" + ran.toUtf8() + "'\nexec \"$@\"\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::WriteBytes(stub, c.script);
        // The file is written as plain data and needs the execute right before it can be started
        // as a program.
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString before = UrlOpener::SetElevationHelper(stub);
        started.clear();
        TestEnv::Dialogs().Clear();
        QFile::remove(ran);
        ToPage2();
        Next();
        ASSERT_EQ(W()->PageNr(), 3) << Message().toStdString();
        qobject_cast<QCheckBox*>(W()->Data(2)->Control)->setChecked(true);
        if (!c.starts) TestEnv::Dialogs() << MB::IdOK;
        Finish();
        UrlOpener::SetElevationHelper(before);
        EXPECT_FALSE(W());
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        if (c.starts) {
            EXPECT_EQ(started, QList<long>{28});
            EXPECT_TRUE(shown.empty());
            // The stub's echo ends the path with a line break, which has to go before the path can
            // be used.
            const QString program = QString::fromUtf8(TestFiles::ReadBytes(ran)).trimmed();
            EXPECT_EQ(QFileInfo(program).fileName(), QStringLiteral("setup.bin"));
            EXPECT_EQ(TestFiles::ReadBytes(program), SetupBytes);
        } else {
            EXPECT_EQ(started, QList<long>{2});
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, QStringLiteral("Update"));
            EXPECT_EQ(shown[0].text, QStringLiteral("Das Update wurde nicht gestartet, weil die Anmeldung mit administrativen "
                                                    "Rechten abgebrochen oder abgelehnt wurde. Das Programm bleibt geöffnet."));
        }
    }
}

TEST_F(UpdateWizard, SetupNamedInCapitalsIsFoundWithoutRegardToCase) {
    // The file to run is the second in the list, so falling back on the first would be noticed.
    // "Setup.Bin" is kept in capitals and shown that way on page 3, but it still finds the listed
    // setup.bin, its signature and the file on disk, whose own spelling is the one started.
    Offer(QStringLiteral("file1=daten.bin\r\nfile2=setup.bin\r\nexecute=Setup.Bin\r\n"));
    ToPage2();
    Next();
    ASSERT_EQ(W()->PageNr(), 3) << Message().toStdString();
    EXPECT_EQ(net.Info().UpdateExecute, QStringLiteral("SETUP.BIN"));
    EXPECT_TRUE(Requests().contains(QStringLiteral("setup.bin.sig")));
    auto* box = qobject_cast<QCheckBox*>(W()->Data(2)->Control);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Update \"SETUP.BIN\" jetzt starten"));
    box->setChecked(true);
    Finish();
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(QFileInfo(launched[0]).fileName(), QStringLiteral("setup.bin"));
    EXPECT_EQ(TestFiles::ReadBytes(launched[0]), SetupBytes);
    EXPECT_EQ(started, QList<long>{28});
}

// Finishing without the tick closes the wizard like a cancel: the files stay, the program goes on
// with function 2 and the date of the check is written.
TEST_F(UpdateWizard, UntickedNothingStarts) {
    ToPage2();
    Next();
    ASSERT_EQ(W()->PageNr(), 3);
    Finish();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(started, QList<long>{2});
    EXPECT_EQ(Common().Settings().LastUpdateCheck(), Today());
}

TEST_F(UpdateWizard, WithoutABuiltInKeyNothingStarts) {
    SetupSignature::SetPublicKey(QByteArray());
    ToPage2();
    Next();
    ASSERT_EQ(W()->PageNr(), 3);
    qobject_cast<QCheckBox*>(W()->Data(2)->Control)->setChecked(true);
    TestEnv::Dialogs() << MB::IdOK;
    Finish();
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(started, QList<long>{2});
}

}  // namespace

namespace {

using InternetTest::OutsideControls;

TEST_F(UpdateWizard, ThreePagesFitTheWindow) {
    app.helper = std::make_shared<HelperDouble>();
    // The offer is the fullest one for page 2: three files to name, a description that brings the
    // changes button, and a helper that supplies the counts. If this text fits, shorter ones leave
    // more room.
    Offer(QStringLiteral("count=3\r\nfile1=setup.bin\r\nfile2=daten.bin\r\nfile3=hilfe.bin\r\nexecute=file1\r\n"),
          QStringLiteral("updatemsg=neu.txt\r\n"));
    Serve(QStringLiteral("neu.txt"), "Neuerungen");
    const QByteArray dir = qgetenv("VELINOR_SCREENSHOT_DIR");
    // The pictures go to the folder named in the environment, or to the test's own folder when the
    // variable is not set.
    const QString shots = dir.isEmpty() ? TestEnv::Folder(QStringLiteral("shots")) : QString::fromLocal8Bit(dir);
    Menu();
    ASSERT_TRUE(W());
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(W()->PageNr(), page) << Message().toStdString();
        // Lets pending layout and paint events run first, so that positions are measured and the
        // picture is taken on the finished page.
        QCoreApplication::processEvents();
        EXPECT_EQ(OutsideControls(*W()), QStringList());
        EXPECT_TRUE(W()->grab().save(shots + QStringLiteral("/update-seite%1.png").arg(page)));
        if (page < 3) Next();
    }
}

}  // namespace
