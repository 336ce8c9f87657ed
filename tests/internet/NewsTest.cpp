// News from the update server: the five sources with their captions and stamps, shown once per
// change of the stamp, again when asked, and not lost when the text fails to arrive.
#include "UpdateTestSupport.h"
#include "platform/widgets/DialogDriver.h"



namespace {

using namespace UpdateTest;

// Message may be called again under the same name within a test; the later call replaces the text
// and stamp the server gives out. The tests use this to play a change on the server between two
// checks.
class News : public UpdateFixture {
protected:
    // A message file with a fixed Last-Modified.
    void Message(const QString& name, const QByteArray& text, const QDateTime& stamp) {
        // Plain Route means the inherited function called below, so the type has to be written
        // with its class.
        LoopbackHttpServer::Route r;
        r.body = text;
        r.lastModified = stamp;
        Route(name, r);
    }
    // The stamp as the user's clock reads that moment.
    static QString Local(const QDateTime& utc) { return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }
    // The moment is fixed in UTC while the stored stamps are local time. Expectations therefore go
    // through Local and hold in whatever time zone the test runs.
    const QDateTime t1 = QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30), Qt::UTC);
};

TEST_F(News, FiveSourcesInOrder) {
    // Each section feeds one source. Of the two system entries, win601 names alt.txt, which is not
    // served, so the third window proves that win1000 was the one chosen.
    Support(QStringLiteral("[general]\r\nmotd=allg.txt\r\n[DEDovuz]\r\nmotd=prog.txt\r\n[os]\r\nwin601=alt.txt\r\nwin1000=os.txt\r\n"
                           "[motdgroups]\r\nB=gruppe.txt\r\n[kunden]\r\nredirect=kunden.ini\r\n"));
    // The customer text takes one step more: redirect names a second file, and there the customer
    // number is the key that leads to the text.
    Serve(QStringLiteral("kunden.ini"), "[kunden]\r\nK-17=kunde.txt\r\n");
    const char* names[] = {"allg.txt", "prog.txt", "os.txt", "gruppe.txt", "kunde.txt"};
    for (const char* n : names) Message(QString::fromUtf8(n), QByteArray("Text ") + n, t1);
    app.groups = QStringLiteral("A|B");
    app.kunde = QStringLiteral("K-17");
    ASSERT_TRUE(Found());
    // The answers have to be queued before the call, because CheckMOTD shows its windows while it
    // runs.
    for (int i = 0; i < 5; ++i) AnswerTextWindow();
    net.CheckMOTD(false);
    EXPECT_EQ(Captions(), (QStringList{"Aktuelle Informationen von Talvenor Software", "Aktuelle Informationen für Talvenor Velinor",
                                       "Aktuelle Informationen zu Ihrem Betriebssystem", "Besondere Gruppen-Informationen",
                                       "Persönliche Informationen für Sie"}));
    ASSERT_EQ(windows.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(windows[i].text, QStringLiteral("Text ") + QString::fromUtf8(names[i]));
    const QString stamp = Local(t1);
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotd")), stamp);
    EXPECT_EQ(Reg(QStringLiteral("DEDovuz\\Internet"), QStringLiteral("LastMotd")), stamp);
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotdos")), stamp);
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotdB")), stamp);
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotdA")), QString());  // no message for A
    // For the customer text the number itself is the name of the stored value, without the
    // LastMotd prefix.
    EXPECT_EQ(Reg(QString(), QStringLiteral("K-17")), stamp);
    // Nothing changed: nothing is shown.
    net.CheckMOTD(false);
    EXPECT_EQ(windows.size(), 5u);
}

TEST_F(News, ShownOnceAgainWhenForcedOrWhenTheDateMovesOn) {
    Support(QStringLiteral("[general]\r\nmotd=allg.txt\r\n"));
    Message(QStringLiteral("allg.txt"), "Hallo", t1);
    ASSERT_TRUE(Found());
    AnswerTextWindow();
    net.CheckMOTD(false);
    // No answer is queued for this call, as the stamp stored by the first one has to keep the
    // window away.
    net.CheckMOTD(false);
    EXPECT_EQ(windows.size(), 1u);
    AnswerTextWindow();
    // With true the stored stamp is passed over: the same text with the same date is shown a
    // second time.
    net.CheckMOTD(true);
    EXPECT_EQ(windows.size(), 2u);
    // The same time of day a day later.
    Message(QStringLiteral("allg.txt"), "Hallo", t1.addDays(1));
    AnswerTextWindow();
    net.CheckMOTD(false);
    // The stamp differs from the stored one only in its date, so a comparison of the time of day
    // alone would miss this change.
    EXPECT_EQ(windows.size(), 3u);
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotd")), Local(t1.addDays(1)));
}

TEST_F(News, RtfIsShownFormattedPlainTextAsIs) {
    Support(QStringLiteral("[general]\r\nmotd=allg.rtf\r\n[DEDovuz]\r\nmotd=prog.txt\r\n"));
    Message(QStringLiteral("allg.rtf"), "{\\rtf1\\ansi Wichtig: {\\b fett}}", t1);
    // RTF markup in the middle of a text does not make it RTF. The braces and control words have
    // to reach the window as they were written.
    Message(QStringLiteral("prog.txt"), "Nur {\\b kein} RTF, auch mit {\\rtf1 im Text", t1);
    ASSERT_TRUE(Found());
    AnswerTextWindow();
    AnswerTextWindow();
    net.CheckMOTD(false);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(windows[0].rtf);
    EXPECT_EQ(windows[0].text, QStringLiteral("Wichtig: fett"));
    EXPECT_FALSE(windows[1].rtf);
    EXPECT_EQ(windows[1].text, QStringLiteral("Nur {\\b kein} RTF, auch mit {\\rtf1 im Text"));
}

TEST_F(News, ATextThatFailsToArriveComesAgain) {
    Support(QStringLiteral("[general]\r\nmotd=allg.txt\r\n"));
    LoopbackHttpServer::Route cut;
    cut.body = QByteArray("Halb");
    cut.lastModified = t1;
    cut.extraLength = 100;  // the header is good, the body is cut off
    Route(QStringLiteral("allg.txt"), cut);
    ASSERT_TRUE(Found());
    net.CheckMOTD(false);
    EXPECT_TRUE(windows.empty());
    // The stamp is stored only once the text has arrived. Were it stored here, the next unforced
    // check would take the message as already seen, since its Last-Modified is still t1.
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotd")), QString());
    Message(QStringLiteral("allg.txt"), "Ganz", t1);
    AnswerTextWindow();
    net.CheckMOTD(false);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].text, QStringLiteral("Ganz"));
    EXPECT_EQ(Reg(QString(), QStringLiteral("LastMotd")), Local(t1));
}

// A news text of megabytes on one line, with control characters, reaches the window bounded and
// says that it was cut.
TEST_F(News, AHugeOneLineTextIsShownCutAndSaysSo) {
    Support(QStringLiteral("[general]\r\nmotd=allg.txt\r\n"));
    QByteArray huge(4 * 1024 * 1024 - 100, 'w');
    // Six bytes replace six, so the length stays the same. The colon also ends the escape, because
    // it is no hexadecimal digit.
    huge.replace(0, 6, "Kopf\x07:");
    Message(QStringLiteral("allg.txt"), huge, t1);
    ASSERT_TRUE(Found());
    AnswerTextWindow();
    net.CheckMOTD(false);
    ASSERT_EQ(windows.size(), 1u);
    const QString shown = windows[0].text;
    // The bell character 0x07 shows as its symbol, U+2400 plus 7.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Kopf\u2407:www"))) << shown.left(20).toStdString();
    // The bound leaves room for 65536 characters, the inserted line breaks (about 32 at 2000
    // characters a line) and the closing note.
    EXPECT_LT(shown.size(), 70000);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("[Der Text ist länger und wurde hier nach 65536 Zeichen abgeschnitten.]")));
    // 2000 characters are allowed, and one more for a carriage return that stays behind when
    // splitting at the line feed.
    for (const QString& line : shown.split(QLatin1Char('\n'))) EXPECT_LE(line.size(), 2001);
}

TEST_F(News, NoSupportFileShowsNothing) {
    app.groups = QStringLiteral("A");
    app.kunde = QStringLiteral("K");
    EXPECT_FALSE(Found());
    // Even a forced check with a group and a customer number set has nothing to show without the
    // support file, and it raises no message of its own.
    net.CheckMOTD(true);
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

}  // namespace
