// The fixture mask (three pages, groups, every kind of field) in the real main window: its
// record round-trips through the mask and a save, and every page is pictured with the button
// row at the bottom and on the right.
#include "MaskFixture.h"

#include "lists/frmKettenTab.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "platform/widgets/frmBigEdit.h"

#include "platform/storage/clsIndex.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/TwipGeometry.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>

#include <sqlite3.h>

using namespace MaskTest;

namespace {

class FixtureMask : public MaskWindowTest {
protected:
    clsTLDBPtr Open() {
        const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Alles.DBD"));
        for (const char* f : {"Control.tld", "Kette19.tld"})
            QFile::copy(TestEnv::Fixture(QStringLiteral("masks/Alles.DBD/")) + QLatin1String(f), dbd + QLatin1Char('/') + QLatin1String(f));
        m_dbd = dbd;
        return Common().OpenDatabase(dbd.chopped(4));
    }
    QString m_dbd;
};

// The rows of one SQL query, each row's columns joined by "|".
QStringList Query(const QString& file, const QString& sql) {
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                QStringList row;
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
                out << row.join(QLatin1Char('|'));
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

QString RtfOf(const QString& text) {
    RichTextBox b;
    b.SetText(text);
    return b.TextRTF();
}

TEST_F(FixtureMask, RecordRoundTripsThroughTheMaskAndASave) {
    clsTLDBPtr db = Open();
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    const QStringList values{QStringLiteral("Muster"), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QStringLiteral("1"),
                             QStringLiteral("N"), QStringLiteral("01.02.1990"), QStringLiteral("12:30"), QStringLiteral("12,50"),
                             QStringLiteral("A-77"), QStringLiteral("versteckt"), QStringLiteral("reserve"), QStringLiteral("geheim"),
                             QStringLiteral("info"), QStringLiteral("Suche"), QStringLiteral("Frau"), QStringLiteral("http://example.org"),
                             RtfOf(QStringLiteral("Eine Notiz")), QStringLiteral("Ein Memo"), QString(), QString(),
                             QStringLiteral("Bonn"), QStringLiteral("DE"), QStringLiteral("NRW"), QStringLiteral("Ende")};
    for (int i = 0; i < values.size(); ++i)
        if (!values[i].isEmpty()) r->SetFeld(i + 1, values[i]);
    r->Speichern();
    const long nr = r->SatzNr();
    clsTLRecordPtr rec = db->Record(nr);
    const QStringList before = [&] {
        QStringList out;
        for (int i = 1; i <= 24; ++i) out << Stored(m_dbd, nr, i);
        return out;
    }();

    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Alles"), QStringLiteral("iomAlles"), 0, false, false);
    bool saved = false;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) {
        if (index == 0) saved = iom.UpdateRecord();
    });
    iom.SetRecord(rec);
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    EXPECT_EQ(w->Seiten(), 3);
    EXPECT_EQ(w->IO(8)->Text(), QStringLiteral("12,50"));
    EXPECT_TRUE(w->Check(4)->isChecked());
    EXPECT_FALSE(w->Check(5)->isChecked());
    EXPECT_EQ(RichTextBox(w->RTFBox(17)->document()).Text(), QStringLiteral("Eine Notiz"));
    EXPECT_EQ(w->IO(20)->Text(), QStringLiteral("props"));
    EXPECT_TRUE(w->cmdFunktion(18)->font().bold());  // a memo on its button: content shows as bold
    // Memo and chain numbers: memo 1 is field 18, the extra fields memo 2, chain 1 field 19.
    std::vector<std::pair<long, long>> requests;
    QObject::connect(w, &frmIOM::MemoKetteClick, [&](long n, long typ) { requests.emplace_back(n, typ); });
    EXPECT_TRUE(w->MemoOderKette(20));
    EXPECT_TRUE(w->MemoOderKette(19));
    EXPECT_FALSE(w->MemoOderKette(5));
    EXPECT_EQ(requests, (std::vector<std::pair<long, long>>{{2, 0}, {1, 1}}));
    // The chain's request opened its table; closed unchanged, the mask is usable again.
    ASSERT_NE(iom.KettenFenster(), nullptr);
    iom.KettenFenster()->cmdButtons_Click(0);
    Settle();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->FeldNr(2, 0), 20);
    EXPECT_EQ(w->FeldNr(1, 1), 19);
    EXPECT_EQ(w->FeldNr(1, 2), 0);
    w->SetMemoKetteVorhanden(19, 1, true);
    EXPECT_EQ(w->IO(19)->Text(), QStringLiteral("KETTE"));
    w->SetMemoKetteVorhanden(19, 1, false);
    EXPECT_EQ(w->IO(19)->Text(), QStringLiteral("kette"));
    w->SetMemoKetteVorhanden(18, 0, false);
    EXPECT_FALSE(w->cmdFunktion(18)->font().bold());
    EXPECT_TRUE(w->IO(18)->Text().isEmpty());
    w->SetMemoKetteVorhanden(18, 0, true);
    w->IO(1)->SetFocus();  // back from the chain window
    Settle();
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(saved);
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(Stored(m_dbd, nr, i), before[i - 1]) << "field " << i;
}

TEST_F(FixtureMask, EveryPageIsPicturedWithTheButtonsAtTheBottomAndOnTheRight) {
    clsTLDBPtr db = Open();
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->SetFeld(18, QStringLiteral("Ein Memo"));
    r->Speichern();
    for (const bool right : {false, true}) {
        IOM iom;
        iom.InitIOM(nullptr, QStringLiteral("Alles"), QStringLiteral("iomAlles"), 0, true, right);
        iom.SetRecord(db->Record(r->SatzNr()));
        iom.Show();
        Settle();
        frmIOM* w = iom.Window();
        // At its minimum size: content plus border.
        QWidget* outer = w->OuterWindow();
        outer->resize(outer->minimumSize());
        Settle();
        EXPECT_TRUE(w->cmdFunktion(18)->font().bold());
        // The page's width: the rich-text box without a width runs to its right edge, the
        // field with width -1 to 60 twips short of it.
        const long inner = Tw::Width(w->picContainer());
        EXPECT_EQ(Tw::Left(w->RTFBox(17)) + Tw::Width(w->RTFBox(17)), inner);
        EXPECT_NEAR(w->IO(9)->Left() + w->IO(9)->Width(), inner - 60, 15);
        w->SetStatusText(QStringLiteral("Bitte prüfen"));
        EXPECT_EQ(w->StatusPanel(), QStringLiteral("Bitte prüfen"));
        w->SetStatusText(QString());
        for (long p = 1; p <= 3; ++p) {
            w->tabIO()->setCurrentIndex(int(p - 1));
            Settle();
            EXPECT_EQ(w->ActiveTabStrip(), p);
            EXPECT_TRUE(w->picSeite(p)->isVisible());
            Shot(w, QStringLiteral("Alles-Seite%1-%2").arg(p).arg(right ? QStringLiteral("rechts") : QStringLiteral("unten")));
        }
        EXPECT_EQ(w->frGroup(1)->title(), QStringLiteral("Anschrift"));
        EXPECT_EQ(w->frGroup(24)->title(), QStringLiteral("Schluss"));
        EXPECT_TRUE(w->IO(24)->isVisible());
    }
}

// A user's session on the fixture record: a pick-list entry, a postal code, a memo, a chain row
// and an extra field, then F10 on the mask; everything reaches the database.
TEST_F(FixtureMask, EntriesMemoChainAndExtraFieldReachTheDatabaseWithF10) {
    PLZ().SetDataFile(QStringLiteral(VELINOR_SOURCE_DIR "/resources/rtm/PLZ.dat"));
    clsTLDBPtr db = Open();
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->Speichern();
    const long nr = r->SatzNr();
    IOM iom;
    iom.InitIOM(nullptr, QStringLiteral("Alles"), QStringLiteral("iomAlles"), 0, false, false);
    bool saved = false;
    QObject::connect(&iom, &IOM::ButtonClick, [&](long index) {
        if (index == 0) saved = iom.UpdateRecord();
    });
    QStringList events;
    QObject::connect(&iom, &IOM::KetteStarted, [&](frmKettenTab*, const clsRecordSetPtr&) { events << QStringLiteral("Started"); });
    QObject::connect(&iom, &IOM::KetteChanged, [&](const clsRecordSetPtr&) { events << QStringLiteral("Changed"); });
    QObject::connect(&iom, &IOM::KetteEnded, [&](frmKettenTab*, const clsRecordSetPtr&) { events << QStringLiteral("Ended"); });
    iom.SetRecord(db->Record(nr));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();

    // F3 on the pick list "Herr|Frau|Familie": the second item.
    TestEnv::Dialogs() << 2;
    w->IO(15)->SetFocus();
    QTest::keyClick(w->IO(15)->Entry(), Qt::Key_F3);
    EXPECT_EQ(w->IO(15)->Text(), QStringLiteral("Frau"));
    // A postal code completes to code and town on leaving the field.
    Type(w, 3, QStringLiteral("01067"));
    QTest::keyClick(w->IO(3)->Entry(), Qt::Key_Tab);
    EXPECT_EQ(w->IO(3)->Text(), QStringLiteral("01067 Dresden"));
    // F9 on the memo: the editor hands back an RTF document; the marker shows the content.
    const QString memo = RtfOf(QStringLiteral("Rückruf am Montag"));
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& d) {
        auto& f = static_cast<frmBigEdit&>(d);
        f.Editor()->setPlainText(memo);
        f.cmdOK()->click();
    });
    EXPECT_FALSE(w->cmdFunktion(18)->font().bold());
    w->IO(18)->SetFocus();
    QTest::keyClick(w->IO(18)->Entry(), Qt::Key_F9);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("BigEdit"));
    EXPECT_TRUE(w->cmdFunktion(18)->font().bold());
    // F9 on the chain: a row typed and saved with F10, the table saved and closed with F10.
    w->IO(19)->SetFocus();
    QTest::keyClick(w->IO(19)->Entry(), Qt::Key_F9);
    Settle();
    frmKettenTab* k = iom.KettenFenster();
    ASSERT_NE(k, nullptr);
    tlTabelle* tab = k->Tabelle();
    QTest::keyClick(tab->Table(), Qt::Key_Down);
    ASSERT_NE(tab->EditBox(), nullptr);
    QTest::keyClicks(tab->EditBox(), QStringLiteral("Anna"));
    QTest::keyClick(tab->EditBox(), Qt::Key_Tab);
    ASSERT_NE(tab->EditBox(), nullptr);
    QTest::keyClicks(tab->EditBox(), QStringLiteral("035112345"));
    QTest::keyClick(tab->EditBox(), Qt::Key_F10);
    ASSERT_FALSE(tab->EditMode());
    QTest::keyClick(tab->Table(), Qt::Key_F10);
    Settle();
    EXPECT_EQ(iom.KettenFenster(), nullptr);
    EXPECT_EQ(events, (QStringList{"Started", "Changed", "Ended"}));
    EXPECT_EQ(w->IO(19)->Text(), QStringLiteral("KETTE"));
    // F9 on the extra fields: FARBE = blau.
    w->IO(20)->SetFocus();
    QTest::keyClick(w->IO(20)->Entry(), Qt::Key_F9);
    Settle();
    frmKettenTab* p = iom.PropertiesFenster();
    ASSERT_NE(p, nullptr);
    tab = p->Tabelle();
    QTest::keyClick(tab->Table(), Qt::Key_Down);
    ASSERT_NE(tab->EditBox(), nullptr);
    QTest::keyClicks(tab->EditBox(), QStringLiteral("FARBE"));
    QTest::keyClick(tab->EditBox(), Qt::Key_Tab);
    ASSERT_NE(tab->EditBox(), nullptr);
    QTest::keyClicks(tab->EditBox(), QStringLiteral("blau"));
    QTest::keyClick(tab->EditBox(), Qt::Key_F10);
    ASSERT_FALSE(tab->EditMode());
    QTest::keyClick(tab->Table(), Qt::Key_F10);
    Settle();
    EXPECT_EQ(iom.PropertiesFenster(), nullptr);
    EXPECT_EQ(w->IO(20)->Text(), QStringLiteral("PROPS"));
    // Memo and extra field wait for the mask's save; the chain row is stored already.
    const QString file = m_dbd + QStringLiteral("/Daten.sqlite");
    EXPECT_EQ(Stored(m_dbd, nr, 18), QString());
    EXPECT_EQ(Query(file, QStringLiteral("SELECT f1, f2 FROM kette19 WHERE satz=%1 ORDER BY pos").arg(nr)),
              QStringList{QStringLiteral("Anna|035112345")});
    // F10 on the mask saves the record.
    w->IO(1)->SetFocus();
    QTest::keyClick(w->IO(1)->Entry(), Qt::Key_F10);
    Settle();
    ASSERT_TRUE(saved);
    EXPECT_EQ(Stored(m_dbd, nr, 15), QStringLiteral("Frau"));
    EXPECT_EQ(Stored(m_dbd, nr, 3), QStringLiteral("01067 Dresden"));
    EXPECT_EQ(Stored(m_dbd, nr, 18), memo);
    EXPECT_EQ(Query(file, QStringLiteral("SELECT name, wert FROM zusatz WHERE satz=%1").arg(nr)), QStringList{QStringLiteral("FARBE|blau")});
    clsTLRecordPtr back = Common().OpenDatabase(m_dbd.chopped(4))->Record(nr);
    EXPECT_EQ(back->Feld(15), QStringLiteral("Frau"));
    EXPECT_EQ(back->Feld(3), QStringLiteral("01067 Dresden"));
    EXPECT_EQ(back->Feld(18), memo);
    EXPECT_EQ(back->Kette(19)->Lesen(), (TextTable{{QStringLiteral("Anna")}, {QStringLiteral("035112345")}}));
    EXPECT_EQ(back->Wert(QStringLiteral("FARBE")), QStringLiteral("blau"));
}

}  // namespace

