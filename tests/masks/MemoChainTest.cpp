// A mask's memo and chain editors: the large text editor for a memo, the chain table window for a
// chain, and what reaches the record.
#include "MaskFixture.h"
#include "support/FremderSchreiber.h"
#include "support/TestFiles.h"

#include "core/Fehlerwacht.h"

#include "lists/frmKettenTab.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QPushButton>
#include <QTextEdit>

#include <sqlite3.h>

using namespace MaskTest;

namespace {

using TestFiles::WriteBytes;

class MemoChain : public MaskWindowTest {
protected:
    void SetUp() override {
        MaskWindowTest::SetUp();
        m_dbd = TestEnv::Folder(QStringLiteral("Daten/Notizen.DBD"));
        WriteBytes(m_dbd + QStringLiteral("/Control.tld"), "TL1,3\r\n0,1,2,20,1,\"&Name@@7NAME\"\r\n0,2,2,40,22,\"&Vermerk@@7VERMERK\"\r\n"
                                                     "0,3,2,40,38,\"&Kontakte@@7KONTAKTE\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
        WriteBytes(m_dbd + QStringLiteral("/Kette3.tld"), "TL1,3\r\n0,1,1,10,1,\"A@@7A\"\r\n0,1,2,10,1,\"B@@7B\"\r\n0,1,3,10,1,\"C@@7C\"\r\n1, 2147483647, 0\r\n");
        m_db = Common().OpenDatabase(m_dbd.chopped(4));
        ASSERT_TRUE(m_db);
        clsTLRecordPtr r = m_db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Muster"));
        r->SetFeld(2, QStringLiteral("alt"));
        r->Speichern();
        m_nr = r->SatzNr();
    }
    void Open(IOM& iom) {
        ASSERT_TRUE(iom.CreateTLIO(m_db->Maske()));
        iom.SetRecord(m_db->Record(m_nr));
        iom.Show();
        Settle();
    }
    static ScriptedDialogDriver::WindowAction Editor(const QString& text, bool ok, QString* seen = nullptr) {
        return ScriptedDialogDriver::WindowAction([=](QWidget& w) {
            auto& f = static_cast<frmBigEdit&>(w);
            if (seen) *seen = f.TextBox()->Text();
            f.Editor()->setPlainText(text);
            (ok ? f.cmdOK() : f.cmdAbbrechen())->click();
        });
    }
    QString m_dbd;
    clsTLDBPtr m_db;
    long m_nr = 0;
};

TEST_F(MemoChain, MemoTakenOverOrAskedAboutStaysInTheRecordUntilTheSave) {
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    std::vector<long> changes;
    QObject::connect(&iom, &IOM::Change, [&](long i) { changes.push_back(i); });
    // Taken over with OK.
    QString seen;
    TestEnv::Dialogs() << Editor(QStringLiteral("neu"), true, &seen);
    w->IO(2)->SetFocus();
    Key(Qt::Key_F9);
    EXPECT_EQ(seen, QStringLiteral("alt"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("BigEdit"));
    EXPECT_EQ(iom.Record()->Feld(2), QStringLiteral("neu"));
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("MEMO"));
    // Closed after a change: No keeps the record, Yes takes the text.
    TestEnv::Dialogs() << Editor(QStringLiteral("verworfen"), false) << MB::IdNo;
    Key(Qt::Key_F9);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Möchten Sie die Änderungen speichern?"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Vermerk"));
    EXPECT_EQ(iom.Record()->Feld(2), QStringLiteral("neu"));
    TestEnv::Dialogs() << Editor(QStringLiteral("behalten"), false) << MB::IdYes;
    Key(Qt::Key_F9);
    EXPECT_EQ(iom.Record()->Feld(2), QStringLiteral("behalten"));
    // Closed without a change: no question.
    const auto shown = TestEnv::Dialogs().ShownDialogs().size();
    TestEnv::Dialogs() << Editor(QStringLiteral("behalten"), false);
    Key(Qt::Key_F9);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), shown + 1);
    EXPECT_EQ(changes, (std::vector<long>{2, 2}));
    // The mask's save stores it; a fresh database object reads it back.
    EXPECT_EQ(Common().OpenDatabase(m_dbd.chopped(4))->Record(m_nr)->Feld(2), QStringLiteral("alt"));
    ASSERT_TRUE(iom.UpdateRecord());
    EXPECT_EQ(Common().OpenDatabase(m_dbd.chopped(4))->Record(m_nr)->Feld(2), QStringLiteral("behalten"));
}

TEST_F(MemoChain, ChainTableSavesItsRowsAndReportsInOrder) {
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    QStringList events;
    QObject::connect(&iom, &IOM::KetteStarted, [&](frmKettenTab*, const clsRecordSetPtr&) { events << QStringLiteral("Started"); });
    QObject::connect(&iom, &IOM::KetteChanged, [&](const clsRecordSetPtr&) { events << QStringLiteral("Changed"); });
    QObject::connect(&iom, &IOM::KetteEnded, [&](frmKettenTab*, const clsRecordSetPtr&) { events << QStringLiteral("Ended"); });
    // Closed unchanged: nothing written, the mask usable again.
    w->IO(3)->SetFocus();
    Key(Qt::Key_F9);
    frmKettenTab* k = iom.KettenFenster();
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(k->Ueberschrift(), w->Caption() + QStringLiteral(": Kontakte"));
    // Its owner, as the windows list names it, is the controller that opened it.
    EXPECT_EQ(k->property("Owner").value<QObject*>(), &iom);
    EXPECT_TRUE(k->Tabelle()->Tastenhinweis().endsWith(QStringLiteral(", F10=Speichern und Ende")));
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_EQ(iom.KettenFenster(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(events, (QStringList{"Started", "Ended"}));
    // A row entered and saved reaches the chain at once; an entry typed before is kept.
    events.clear();
    w->IO(1)->SetText(QStringLiteral("getippt"));
    w->IO(3)->SetFocus();
    Key(Qt::Key_F9);
    k = iom.KettenFenster();
    ASSERT_NE(k, nullptr);
    k->Tabelle()->DatenSetzen({{QStringLiteral("Anna")}, {QStringLiteral("0351")}, {QStringLiteral("privat")}});
    k->cmdButtons_Click(1);
    Settle();
    EXPECT_EQ(events, (QStringList{"Started", "Changed", "Ended"}));
    EXPECT_EQ(w->IO(3)->Text(), QStringLiteral("KETTE"));
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("getippt"));
    const TextTable rows = Common().OpenDatabase(m_dbd.chopped(4))->Record(m_nr)->Kette(3)->Lesen();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList{QStringLiteral("Anna")});
    EXPECT_EQ(rows[2], QStringList{QStringLiteral("privat")});
}

// A chain table saved while another program writes: the reporter's answer antwort (retry
// after the other program ended, or leave and save again then); the rows are stored once.
class MemoChainBelegt : public MemoChain {
protected:
    void Speichern(int antwort) {
        struct {
            int antwort;
        } f{antwort};
        IOM iom;
        Open(iom);
        frmIOM* w = iom.Window();
        w->IO(3)->SetFocus();
        Key(Qt::Key_F9);
        QPointer<frmKettenTab> k = iom.KettenFenster();
        ASSERT_TRUE(k);
        k->Tabelle()->DatenSetzen({{QStringLiteral("Anna"), QStringLiteral("Bert")}, {QStringLiteral("1"), QStringLiteral("2")}, {}});
        // As after typing the rows.
        k->Tabelle()->SetGeaendert(true);
        FremderSchreiber::KurzeWartezeit kurz;
        FremderSchreiber fremd(m_dbd);
        ASSERT_TRUE(fremd.Haelt());
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            if (f.antwort == ecRetry) fremd.Freigeben();
            Fehlerwacht::Instance().cmdContinue_Click(f.antwort);
        });
        k->cmdButtons_Click(1);
        Settle();
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
        if (f.antwort == ecExit) {
            // The table stays with its rows, the mask waits for it; saving again stores them.
            ASSERT_TRUE(k);
            EXPECT_EQ(iom.KettenFenster(), k.data());
            EXPECT_FALSE(w->isEnabled());
            EXPECT_EQ(k->Tabelle()->Daten().value(0), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
            fremd.Freigeben();
            k->cmdButtons_Click(1);
            Settle();
        }
        EXPECT_EQ(iom.KettenFenster(), nullptr);
        EXPECT_TRUE(w->isEnabled());
        // Read back with plain SQLite: the two rows, once.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_dbd + QStringLiteral("/Daten.sqlite")).constData(), &h), SQLITE_OK);
        QStringList zeilen;
        const QByteArray sql = "SELECT f1 || '/' || f2 FROM kette3 WHERE satz = " + QByteArray::number(qlonglong(m_nr)) + " ORDER BY pos";
        sqlite3_exec(
            h, sql.constData(),
            [](void* p, int, char** v, char**) {
                static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0] ? v[0] : ""));
                return 0;
            },
            &zeilen, nullptr);
        sqlite3_close(h);
        EXPECT_EQ(zeilen, (QStringList{QStringLiteral("Anna/1"), QStringLiteral("Bert/2")}));
    }
};

TEST_F(MemoChainBelegt, RetryAfterTheOtherProgramEnded) { Speichern(ecRetry); }
TEST_F(MemoChainBelegt, LeaveKeepsTheTableAndASecondSaveStores) { Speichern(ecExit); }

}  // namespace

namespace {

// A changed chain table is never dropped unasked: another record set on the mask, or the
// mask's closing, first asks the table's save question; Cancel keeps the table and the record.
TEST_F(MemoChain, ARecordSetOrTheMasksCloseAsksAboutAChangedChainTableFirst) {
    clsTLRecordPtr zweiter = m_db->NeuerRecord();
    zweiter->SetFeld(1, QStringLiteral("Zweiter"));
    zweiter->Speichern();
    const long zweiterNr = zweiter->SatzNr();
    zweiter.reset();
    struct Case {
        const char* what;
        bool close;  // IOM::Schliessen, else Record set to the second record
        int answer;
        bool rowsStored;
        bool tableOpen;
    } cases[] = {
        {"record set, Yes", false, MB::IdYes, true, false},
        {"record set, No", false, MB::IdNo, false, false},
        {"record set, Cancel", false, MB::IdCancel, false, true},
        {"close, Yes", true, MB::IdYes, true, false},
        {"close, No", true, MB::IdNo, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_db->Record(m_nr)->Kette(3)->Schreiben({});
        IOM iom;
        Open(iom);
        iom.Window()->IO(3)->SetFocus();
        Key(Qt::Key_F9);
        frmKettenTab* k = iom.KettenFenster();
        ASSERT_NE(k, nullptr);
        k->Tabelle()->DatenSetzen({{QStringLiteral("Anna")}, {QStringLiteral("0351")}, {QStringLiteral("privat")}});
        k->Tabelle()->SetGeaendert(true);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << c.answer;
        if (c.close) iom.Schliessen();
        else iom.SetRecord(m_db->Record(zweiterNr));
        Settle();
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
        EXPECT_EQ(bool(iom.KettenFenster()), c.tableOpen);
        EXPECT_EQ(Common().OpenDatabase(m_dbd.chopped(4))->Record(m_nr)->Kette(3)->Count(), c.rowsStored ? 1 : 0);
        if (!c.close) {
            EXPECT_EQ(iom.Record()->SatzNr(), c.tableOpen ? m_nr : zweiterNr);
        }
    }
}

}  // namespace

namespace {

// Another program: stores text in column 1 of the first chain row of record nr of the database.
int KettenzeileFremd(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    clsTLRecordPtr r = db ? db->Record(args.value(1).toLong()) : nullptr;
    clsTLRecordPtr zeile = r ? r->Kette(3)->Item(1) : nullptr;
    if (!zeile) return 2;
    try {
        zeile->SetFeld(1, args.value(2));
        zeile->Speichern();
    } catch (const TLError&) {
        return 3;
    }
    return 0;
}
TestEnv::Child kettenzeileFremd("memo-chain-kettenzeile-fremd", KettenzeileFremd);

// The chain table shows the rows as read; another program stores a row meanwhile: the table's
// save is refused with the message that the record changed, nothing of the table is written and
// the table stays open with its rows.
TEST_F(MemoChain, AChainTableSavedAfterAnotherProgramStoredARowIsToldAndWritesNothing) {
    m_db->Record(m_nr)->Kette(3)->Schreiben({{QStringLiteral("Anna")}, {QStringLiteral("0351")}, {QStringLiteral("privat")}});
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    w->IO(3)->SetFocus();
    Key(Qt::Key_F9);
    QPointer<frmKettenTab> k = iom.KettenFenster();
    ASSERT_TRUE(k);
    QProcess fremd;
    fremd.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("memo-chain-kettenzeile-fremd"),
                                                             {m_dbd.chopped(4), QString::number(m_nr), QStringLiteral("Bert")}));
    ASSERT_TRUE(fremd.waitForFinished(60000));
    ASSERT_EQ(fremd.exitCode(), 0);
    k->Tabelle()->DatenSetzen({{QStringLiteral("Anna")}, {QStringLiteral("0351")}, {QStringLiteral("Büro")}});
    k->Tabelle()->SetGeaendert(true);
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    k->cmdButtons_Click(1);
    Settle();
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, DbStorage::GeaendertMeldung(m_nr, QStringLiteral("Muster")));
    ASSERT_TRUE(k);
    EXPECT_EQ(iom.KettenFenster(), k.data());
    EXPECT_EQ(k->Tabelle()->Daten().value(2), QStringList{QStringLiteral("Büro")});
    const TextTable rows = Common().OpenDatabase(m_dbd.chopped(4))->Record(m_nr)->Kette(3)->Lesen();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringList{QStringLiteral("Bert")});
    EXPECT_EQ(rows[2], QStringList{QStringLiteral("privat")});
}

}  // namespace
