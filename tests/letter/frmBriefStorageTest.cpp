// Letter storage: the stored dates in the letters database (read back with the engine's own
// client and in the order of the date index) and the record a name belongs to.
#include "BriefTestSupport.h"
#include "FremderSchreiber.h"
#include "TestStorage.h"

#include "core/Fehlerwacht.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QProcess>
#include <QThread>

#include <cstdio>

using namespace BriefTest;

namespace {

// What the letters database holds for query, read with the engine's own client (the sqlite3
// tool on the data file, psql on the server).
QString Sqlite(const clsTLDBPtr& db, const QString& query) { return ReadBackStorage(db->Pfad(), query); }

class BriefSpeichern : public Fixture {
protected:
    static void Save(frmBrief* w, const QString& name, const QString& body) {
        w->tlRTF->SetText(body);
        TestEnv::Dialogs() << name;
        w->cmdButtons_Click(4);
    }
    // Saves as Save does; answer (MB::IdYes, MB::IdNo; 0 none) answers the question before another
    // letter is replaced. The questions asked, by their text.
    static QStringList SaveAsked(frmBrief* w, const QString& name, const QString& body, int answer) {
        const std::size_t vorher = TestEnv::Dialogs().ShownDialogs().size();
        w->tlRTF->SetText(body);
        TestEnv::Dialogs() << name;
        if (answer) TestEnv::Dialogs() << answer;
        w->cmdButtons_Click(4);
        return Questions(vorher);
    }
    // The replace questions shown since the first `from` dialogs.
    static QStringList Questions(std::size_t from) {
        QStringList out;
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        for (std::size_t i = from; i < shown.size(); ++i)
            if (shown[i].kind == QLatin1String("MsgBox") && (shown[i].flags & MB::ButtonMask) == MB::YesNo)
                out << shown[i].text;
        return out;
    }
    // The body words stored under name, read with the engine's own client.
    static QString StoredBody(const clsTLDBPtr& db, const QString& name) {
        return ReadBackStorage(db->Pfad(), QStringLiteral("SELECT f6 FROM records WHERE f1 = '%1'").arg(name));
    }
    // Name and body word of every record, in record order.
    static QStringList Stored(const clsTLDBPtr& db, const QStringList& words) {
        QStringList out;
        for (long n = 1; n <= db->Anzahl(); ++n) {
            const clsTLRecordPtr r = db->Record(n);
            QString body;
            for (const QString& word : words)
                if (r->Feld(6).contains(word)) body = word;
            out << r->Feld(1) + QLatin1Char('=') + body;
        }
        return out;
    }
};

TEST_F(BriefSpeichern, StoredDatesAreDayMonthYearAndSortByDate) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    // Two letters of earlier days (as an earlier run stored them): a date order that neither the
    // digits as written nor the old year-first form gives.
    const QDate heute = QDate::currentDate();
    const QDate alt(heute.year() - 2, 12, 31), januar(heute.year() - 1, 1, 15);
    for (const auto& [name, d] : {std::pair{QStringLiteral("Altjahr"), alt}, std::pair{QStringLiteral("Januar"), januar}}) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, name);
        r->SetFeld(2, d.toString(QStringLiteral("ddMMyyyy")));
        r->SetFeld(3, QStringLiteral("09:00:00"));
        r->SetFeld(4, d.toString(QStringLiteral("ddMMyyyy")));
        r->SetFeld(5, QStringLiteral("09:00:00"));
        r->Speichern();
    }
    Save(w, QStringLiteral("Heute"), QStringLiteral("Brief von heute"));
    ASSERT_EQ(db->Anzahl(), 3);

    // Creation and change date through the date indexes: the letters in date order.
    for (long keyField : {2, 4}) {
        QStringList order;
        clsIndexPtr ix = db->RecordSet()->IndexObj(keyField);
        ASSERT_TRUE(ix) << keyField;
        QObject::connect(ix.get(), &clsIndex::Action, [&](clsTLRecordPtr r, QVariant&) { order << r->Feld(1); });
        QVariant z;
        ix->Durchlaufen(0, 0, 0, z, 0);
        EXPECT_EQ(order.join(u' ').toStdString(), "Altjahr Januar Heute") << keyField;
    }

    // As stored, read with the engine's own client: day, month, year.
    const QString stamp = heute.toString(QStringLiteral("ddMMyyyy"));
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT f2, f4 FROM records WHERE f1 = 'Heute'")).toStdString(),
              (stamp + QLatin1Char('|') + stamp).toStdString());
}

TEST_F(BriefSpeichern, ANameIsOneLetterWhateverNeighboursTheGermanOrderHoldsEqual) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    struct Case {
        const char* name;
        const char* body;
        int answer;          // to the question before another letter is replaced; 0: none asked
        const char* stored;  // name=body per record, in record order
    };
    const Case cases[] = {
        {"Muller", "eins", 0, "Muller=eins"},
        {"Müller", "zwei", 0, "Muller=eins Müller=zwei"},
        // The letter the window saved last is its own: saved again without a question.
        {"Müller", "drei", 0, "Muller=eins Müller=drei"},
        // Case alone does not make another letter: the record takes the name as typed now.
        {"MÜLLER", "vier", 0, "Muller=eins MÜLLER=vier"},
        // Another stored letter of the name (case aside): replaced only when the user says so.
        {"muller", "fuenf", MB::IdYes, "muller=fuenf MÜLLER=vier"},
        {"Müller", "neun", MB::IdNo, "muller=fuenf MÜLLER=vier"},
        {"Mueller", "sechs", 0, "muller=fuenf MÜLLER=vier Mueller=sechs"},
        // ß has no capital of its own here: "Straße" is not "Strasse" with another case.
        {"Strasse", "sieben", 0, "muller=fuenf MÜLLER=vier Mueller=sechs Strasse=sieben"},
        {"Straße", "acht", 0, "muller=fuenf MÜLLER=vier Mueller=sechs Strasse=sieben Straße=acht"},
    };
    QStringList words;
    for (const Case& c : cases) words << QString::fromUtf8(c.body);
    for (const Case& c : cases) {
        const QStringList asked = SaveAsked(w, QString::fromUtf8(c.name), QString::fromUtf8(c.body), c.answer);
        EXPECT_EQ(asked.size(), c.answer ? 1 : 0) << c.name << " " << c.body;
        EXPECT_TRUE(TestEnv::Dialogs().Unanswered().isEmpty() && TestEnv::Dialogs().Pending() == 0) << c.name;
        EXPECT_EQ(Stored(db, words).join(u' ').toStdString(), c.stored) << c.name << " " << c.body;
        // Whatever was answered, the text stays in the window.
        EXPECT_EQ(w->tlRTF->Text().trimmed(), QString::fromUtf8(c.body));
    }
}

TEST_F(BriefSpeichern, WhileAnotherProgramWritesTheLetterIsReportedAndARetryStoresItOnceUnderItsName) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    FremderSchreiber::KurzeWartezeit kurz;
    FremderSchreiber fremd(db->Pfad() + QStringLiteral(".DBD"));
    ASSERT_TRUE(fremd.Haelt());
    QString gemeldet;
    w->tlRTF->SetText(QStringLiteral("Brief trotz allem"));
    TestEnv::Dialogs() << QStringLiteral("Trotzdem") << ScriptedDialogDriver::WindowAction([&](QWidget&) {
        gemeldet = Fehlerwacht::Instance().ErrDescription();
        fremd.Freigeben();
        Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
    });
    w->cmdButtons_Click(4);
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("wird gerade von einem anderen Programm geändert"))) << gemeldet.toStdString();
    // The name was asked for once.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("InputBox"));
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT f1 FROM records")).toStdString(), "Trotzdem");
}

TEST_F(BriefSpeichern, TimesAreStoredAsHoursAndMinutesAndATooLongNameIsRefusedWithAMessage) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    const QTime vorher = QTime::currentTime();
    Save(w, QStringLiteral("Uhrzeit"), QStringLiteral("Brief mit Uhrzeit"));
    const QTime nachher = QTime::currentTime();
    // The time fields hold five characters: hours and minutes, as every other road stores them.
    const QStringList zeiten = Sqlite(db, QStringLiteral("SELECT f3 || '|' || f5 FROM records WHERE f1 = 'Uhrzeit'")).split(u'|');
    ASSERT_EQ(zeiten.size(), 2);
    for (const QString& z : zeiten) {
        EXPECT_TRUE(z == vorher.toString(QStringLiteral("HH:mm")) || z == nachher.toString(QStringLiteral("HH:mm")))
            << z.toStdString();
    }

    // The name field holds 40 characters: 40 are stored as typed, 70 are refused with a message
    // and nothing is written; the body stays in the window.
    const QString vierzig = QStringLiteral("Angebot an die Stadtwerke Nord, Teil Ä %1").arg(QStringLiteral("x")).leftJustified(40, u'y');
    ASSERT_EQ(vierzig.size(), 40);
    Save(w, vierzig, QStringLiteral("Vierzig"));
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT f1 FROM records WHERE f6 LIKE '%Vierzig%'")), vierzig);
    const std::size_t gezeigt = TestEnv::Dialogs().ShownDialogs().size();
    const QString siebzig = QString(70, u'z');
    w->tlRTF->SetText(QStringLiteral("Siebzig"));
    TestEnv::Dialogs() << siebzig << MB::IdOK;
    w->cmdButtons_Click(4);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), gezeigt + 2);
    const ScriptedDialogDriver::Shown& meldung = TestEnv::Dialogs().ShownDialogs().back();
    EXPECT_EQ(meldung.kind, QStringLiteral("MsgBox"));
    EXPECT_TRUE(meldung.text.contains(QStringLiteral("40 Zeichen"))) << meldung.text.toStdString();
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT count(*) FROM records WHERE f6 LIKE '%Siebzig%' OR f1 LIKE 'zzz%'")),
              QStringLiteral("0"));
    EXPECT_EQ(db->Anzahl(), 2);
    EXPECT_EQ(w->tlRTF->Text().trimmed(), QStringLiteral("Siebzig"));
}

// Another program on the letters database: "einfuegen" stores a letter of the name inside a
// transaction that it commits a moment after saying READY; "sperren" holds the letter of the name
// for editing until a line comes on its input; "ergaenzen" opens the letter of the name, stores
// the body given (an RTF document) as its own addition and says READY.
int AndererBriefschreiber(const QStringList& args) {
    const clsTLDBPtr db = Common().OpenDatabase(args.value(1));
    if (!db) return 2;
    const QString name = args.value(2);
    if (args.value(0) == QLatin1String("einfuegen")) {
        db->BeginTrans();
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, name);
        r->SetFeld(6, QStringLiteral("Text des anderen Programms"));
        r->Speichern();
        std::puts("READY");
        std::fflush(stdout);
        QThread::msleep(800);
        db->CommitTrans();
        return 0;
    }
    for (long n = 1; n <= db->Anzahl(); ++n)
        if (const clsTLRecordPtr r = db->Record(n); r && r->Feld(1) == name) {
            if (args.value(0) == QLatin1String("ergaenzen")) {
                r->SetFeld(6, args.value(3));
                r->Speichern();
                std::puts("READY");
                std::fflush(stdout);
                return 0;
            }
            if (!r->Sperren(1)) return 3;
            std::puts("READY");
            std::fflush(stdout);
            char line[16];
            (void)std::fgets(line, sizeof line, stdin);
            return 0;
        }
    return 4;
}
TestEnv::Child andererBriefschreiber("anderer-briefschreiber", AndererBriefschreiber);

std::unique_ptr<QProcess> Anderer(const QString& modus, const clsTLDBPtr& db, const QString& name,
                                  const QString& body = QString()) {
    auto p = std::make_unique<QProcess>();
    p->start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("anderer-briefschreiber"), {modus, db->Pfad(), name, body}));
    QByteArray out;
    while (!out.contains("READY") && p->waitForReadyRead(20000)) out += p->readAllStandardOutput();
    return out.contains("READY") ? std::move(p) : nullptr;
}

TEST_F(BriefSpeichern, ALetterOfTheNameAnotherProgramStoresMeanwhileIsFoundAndNotDoubled) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    // The other program has stored "HOLDTX" but not committed yet when this save begins: the
    // save waits for it and then finds the letter, which it writes when the user agrees to
    // replace it.
    const auto anderer = Anderer(QStringLiteral("einfuegen"), db, QStringLiteral("HOLDTX"));
    ASSERT_TRUE(anderer);
    const QStringList asked = SaveAsked(w, QStringLiteral("HOLDTX"), QStringLiteral("Mein Brief"), MB::IdYes);
    ASSERT_TRUE(anderer->waitForFinished(20000));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("„HOLDTX“"))) << asked[0].toStdString();
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT count(*) FROM records WHERE f1 = 'HOLDTX'")), QStringLiteral("1"));
    EXPECT_TRUE(Sqlite(db, QStringLiteral("SELECT f6 FROM records WHERE f1 = 'HOLDTX'")).contains(QStringLiteral("Mein Brief")));
}

TEST_F(BriefSpeichern, ALetterAnotherProgramHoldsForEditingIsNotOverwritten) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    Save(w, QStringLiteral("Angebot"), QStringLiteral("Alter Text"));
    ASSERT_EQ(Sqlite(db, QStringLiteral("SELECT count(f6) FROM records")), QStringLiteral("1"));
    auto anderer = Anderer(QStringLiteral("sperren"), db, QStringLiteral("Angebot"));
    ASSERT_TRUE(anderer);
    TestEnv::Dialogs().Clear();
    w->tlRTF->SetText(QStringLiteral("Neuer Text"));
    TestEnv::Dialogs() << QStringLiteral("Angebot") << MB::IdCancel;
    w->cmdButtons_Click(4);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].title, GesperrtTitel());
    EXPECT_TRUE(Sqlite(db, QStringLiteral("SELECT f6 FROM records")).contains(QStringLiteral("Alter Text")));
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT count(f6) FROM records")), QStringLiteral("1"));
    anderer->write("\n");
    anderer->closeWriteChannel();
    ASSERT_TRUE(anderer->waitForFinished(20000));
    // Let go: the same save stores the new text into that letter.
    TestEnv::Dialogs().Clear();
    Save(w, QStringLiteral("Angebot"), QStringLiteral("Neuer Text"));
    EXPECT_TRUE(Sqlite(db, QStringLiteral("SELECT f6 FROM records")).contains(QStringLiteral("Neuer Text")));
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT count(f6) FROM records")), QStringLiteral("1"));
}

// Two programs open one letter; the other stores its addition first. This window's save is
// refused and told, the other's addition stays stored, and this window's text stays in it: it
// can be saved under another name, or over the letter once the user agrees to replace it.
TEST_F(BriefSpeichern, ALetterAnotherProgramChangedSinceItWasOpenedIsNotOverwrittenAndTheTextStays) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Pruefbericht"));
        r->SetFeld(6, Common().TextToRtf(QStringLiteral("Befund"), 0));
        r->Speichern();
    }
    TestEnv::Dialogs() << PickRow(0);
    w->cmdButtons_Click(3);
    ASSERT_EQ(w->tlRTF->Text().trimmed(), QStringLiteral("Befund"));
    // The letter opened is this window's own: its addition is saved over it without a question.
    EXPECT_TRUE(SaveAsked(w, QStringLiteral("Pruefbericht"), QStringLiteral("Befund. Zusatz eins"), 0).isEmpty());
    EXPECT_TRUE(StoredBody(db, QStringLiteral("Pruefbericht")).contains(QStringLiteral("Zusatz eins")));

    // The other program opens the letter as it is stored now and saves its addition.
    const auto anderer = Anderer(QStringLiteral("ergaenzen"), db, QStringLiteral("Pruefbericht"),
                                 QStringLiteral("{\\rtf1\\ansi Befund. Zusatz eins. Zusatz von A}"));
    ASSERT_TRUE(anderer);
    ASSERT_TRUE(anderer->waitForFinished(20000));
    ASSERT_TRUE(StoredBody(db, QStringLiteral("Pruefbericht")).contains(QStringLiteral("Zusatz von A")));

    // This window saves its own addition: told, nothing written, no question asked.
    TestEnv::Dialogs().Clear();
    const QString meins = QStringLiteral("Befund. Zusatz eins. Zusatz von B");
    w->tlRTF->SetText(meins);
    TestEnv::Dialogs() << QStringLiteral("Pruefbericht") << MB::IdOK;
    w->cmdButtons_Click(4);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
    const ScriptedDialogDriver::Shown& meldung = TestEnv::Dialogs().ShownDialogs()[1];
    EXPECT_EQ(meldung.kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(meldung.flags & MB::ButtonMask, MB::OK);
    EXPECT_TRUE(meldung.text.contains(QStringLiteral("„Pruefbericht“")) && meldung.text.contains(QStringLiteral("geändert")))
        << meldung.text.toStdString();
    QString stored = StoredBody(db, QStringLiteral("Pruefbericht"));
    EXPECT_TRUE(stored.contains(QStringLiteral("Zusatz von A"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Zusatz von B"))) << stored.toStdString();
    EXPECT_EQ(w->tlRTF->Text().trimmed(), meins);

    // Saved again under that name, it is another letter now: asked first; "Nein" keeps the
    // other program's.
    EXPECT_EQ(SaveAsked(w, QStringLiteral("Pruefbericht"), meins, MB::IdNo).size(), 1);
    stored = StoredBody(db, QStringLiteral("Pruefbericht"));
    EXPECT_TRUE(stored.contains(QStringLiteral("Zusatz von A")) && !stored.contains(QStringLiteral("Zusatz von B")))
        << stored.toStdString();
    EXPECT_EQ(w->tlRTF->Text().trimmed(), meins);

    // Under another name nothing is lost.
    EXPECT_TRUE(SaveAsked(w, QStringLiteral("Pruefbericht B"), meins, 0).isEmpty());
    EXPECT_TRUE(StoredBody(db, QStringLiteral("Pruefbericht B")).contains(QStringLiteral("Zusatz von B")));
    EXPECT_TRUE(StoredBody(db, QStringLiteral("Pruefbericht")).contains(QStringLiteral("Zusatz von A")));
    EXPECT_EQ(ReadBackStorage(db->Pfad(), QStringLiteral("SELECT count(f6) FROM records")).toStdString(), "2");
}

// A save under the name of a letter another program stored asks before it replaces it: "Nein"
// stores nothing and keeps the text in the window, "Ja" replaces the letter, which is this
// window's own from then on.
TEST_F(BriefSpeichern, ASaveUnderAnotherLettersNameAsksBeforeItReplacesIt) {
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    const clsTLDBPtr db = frmBrief::State().Briefe;
    ASSERT_TRUE(db);
    const auto anderer = Anderer(QStringLiteral("einfuegen"), db, QStringLiteral("Angebot"));
    ASSERT_TRUE(anderer);
    ASSERT_TRUE(anderer->waitForFinished(20000));
    struct Case {
        int answer;      // to the question; 0: none is to come
        const char* body;
        const char* name;    // as read back
        const char* stored;  // a word of the stored body
    };
    const Case cases[] = {
        {MB::IdNo, "Neues Angebot", "Angebot", "anderen Programms"},
        {MB::IdYes, "Neues Angebot", "angebot", "Neues Angebot"},
        {0, "Zweites Angebot", "angebot", "Zweites Angebot"},
    };
    for (const Case& c : cases) {
        const QStringList asked = SaveAsked(w, QStringLiteral("angebot"), QString::fromUtf8(c.body), c.answer);
        ASSERT_EQ(asked.size(), c.answer ? 1 : 0) << c.body;
        if (c.answer) {
            EXPECT_TRUE(asked[0].contains(QStringLiteral("„Angebot“"))) << asked[0].toStdString();
        }
        EXPECT_EQ(TestEnv::Dialogs().Pending(), 0u);
        EXPECT_EQ(ReadBackStorage(db->Pfad(), QStringLiteral("SELECT f1 FROM records")), QString::fromUtf8(c.name));
        EXPECT_TRUE(ReadBackStorage(db->Pfad(), QStringLiteral("SELECT f6 FROM records")).contains(QString::fromUtf8(c.stored)))
            << c.body;
        EXPECT_EQ(w->tlRTF->Text().trimmed(), QString::fromUtf8(c.body));
    }
}

}  // namespace
