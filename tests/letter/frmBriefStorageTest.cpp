// Letter storage: the stored dates in the letters database (read back with the engine's own
// client and in the order of the date index) and the record a name belongs to.
#include "BriefTestSupport.h"
#include "FremderSchreiber.h"
#include "TestStorage.h"

#include "core/Fehlerwacht.h"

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
        const char* stored;  // name=body per record, in record order
    };
    const Case cases[] = {
        {"Muller", "eins", "Muller=eins"},
        {"Müller", "zwei", "Muller=eins Müller=zwei"},
        {"Müller", "drei", "Muller=eins Müller=drei"},
        // Case alone does not make another letter: the record takes the name as typed now.
        {"MÜLLER", "vier", "Muller=eins MÜLLER=vier"},
        {"muller", "fuenf", "muller=fuenf MÜLLER=vier"},
        {"Mueller", "sechs", "muller=fuenf MÜLLER=vier Mueller=sechs"},
        // ß has no capital of its own here: "Straße" is not "Strasse" with another case.
        {"Strasse", "sieben", "muller=fuenf MÜLLER=vier Mueller=sechs Strasse=sieben"},
        {"Straße", "acht", "muller=fuenf MÜLLER=vier Mueller=sechs Strasse=sieben Straße=acht"},
    };
    QStringList words;
    for (const Case& c : cases) words << QString::fromUtf8(c.body);
    for (const Case& c : cases) {
        Save(w, QString::fromUtf8(c.name), QString::fromUtf8(c.body));
        EXPECT_EQ(Stored(db, words).join(u' ').toStdString(), c.stored) << c.name << " " << c.body;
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
// for editing until a line comes on its input.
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

std::unique_ptr<QProcess> Anderer(const QString& modus, const clsTLDBPtr& db, const QString& name) {
    auto p = std::make_unique<QProcess>();
    p->start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("anderer-briefschreiber"), {modus, db->Pfad(), name}));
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
    // save waits for it and then finds the letter, which it writes.
    const auto anderer = Anderer(QStringLiteral("einfuegen"), db, QStringLiteral("HOLDTX"));
    ASSERT_TRUE(anderer);
    Save(w, QStringLiteral("HOLDTX"), QStringLiteral("Mein Brief"));
    ASSERT_TRUE(anderer->waitForFinished(20000));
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

}  // namespace
