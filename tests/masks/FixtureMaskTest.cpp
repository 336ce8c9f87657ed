// The fixture mask (three pages, groups, every kind of field) in the real main window: its
// record round-trips through the mask and a save, and every page is pictured with the button
// row at the bottom and on the right.
#include "MaskFixture.h"

#include "lists/frmKettenTab.h"

#include "platform/tlrtm/rtf/RichTextBox.h"
#include "wizard/TwipGeometry.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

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

}  // namespace
