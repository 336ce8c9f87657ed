// The letter as the office prints it: the fax goes to the addressee the letter shows, follow
// pages keep clear of the letterhead, and a stored letter reopens with the same page breaks. The
// letters go to the CUPS test queues and are read back from their PDFs and job attributes.
#include "BriefTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "support/TypeLetters.h"

#include <QLineEdit>
#include <QTest>

using namespace BriefTest;

namespace {

class BriefAdressat : public Fixture {
protected:
    // Focuses line `line` of the address control as Tab or a click does and types text.
    static void TypeLine(frmBrief* w, int line, const QString& text) {
        TLText* t = w->tlAdresse->findChildren<TLText*>().at(line);
        // The chooser's dialog had the focus: the letter's window is the active one again
        // before the field takes the focus, as after the user's click into it.
        QApplication::setActiveWindow(w->window());
        t->Entry()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t->Entry()->hasFocus(); }, 60000)) << "line " << line << " got no focus";
        QApplication::processEvents();  // the selection follows the focus
        TestKeys::TypeLetters(t->Entry(), text);
    }
    static QString PdfOf(frmBrief* w) {
        return w->PrintJob() ? DruckTest::CupsPdf(DruckTest::CupsDir(), w->PrintJob()->LastOutput()) : QString();
    }
};

TEST_F(BriefAdressat, TheFaxGoesToTheAddresseeTheLetterShows) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    AddAddress(QStringLiteral("Jürgen Müller-Łęcka"), QStringLiteral("Lindenweg 3"), QStringLiteral("01067 Dresden"),
               QStringLiteral("0351 123456"));
    // From the menu: no fax field on the window.
    frmBrief* w = Open(Args({{QStringLiteral("MitFax"), false}, {QStringLiteral("MitEMail"), false}}));
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w->window());
    w->tlRTF->SetText(QStringLiteral("Sehr geehrte Damen und Herren,\nanbei das Angebot."));
    w->tlPrinter->SetDrucker(QStringLiteral("Fax"));
    struct Case {
        const char* name;
        std::vector<std::pair<int, QString>> typed;  // line of the address control, text
        QString phone;
        QString shown;  // a line the page shows
        bool another;   // the name lines name another addressee
    };
    const Case cases[] = {
        {"the chosen record", {}, QStringLiteral("0351 123456"), QStringLiteral("Lindenweg 3"), false},
        {"another addressee typed over the chosen one",
         {{0, QStringLiteral("Anna Neu")}, {1, QStringLiteral("Neu Consulting")}, {3, QStringLiteral("Gartenweg 2")},
          {4, QStringLiteral("99084 Erfurt")}},
         QString(),
         QStringLiteral("Gartenweg 2"), true},
        // Corrections of the same addressee keep what the lines do not show.
        {"a Zusatz line typed", {{2, QStringLiteral("z. Hd. Frau Meier")}}, QStringLiteral("0351 123456"),
         QStringLiteral("z. Hd. Frau Meier"), false},
        {"the street corrected", {{3, QStringLiteral("Lindenweg 5")}}, QStringLiteral("0351 123456"), QStringLiteral("Lindenweg 5"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record chosen with F3 in the first name line.
        TestEnv::Dialogs() << PickRow(0);
        QTest::keyClick(w->tlAdresse->findChildren<TLText*>().at(0)->Entry(), Qt::Key_F3);
        ASSERT_EQ(w->tlAdresse->Name1(), QStringLiteral("Jürgen Müller-Łęcka"));
        for (const auto& [line, text] : c.typed) TypeLine(w, line, text);
        if (c.another) {
            EXPECT_EQ(w->tlAdresse->Name1(), QStringLiteral("Anna Neu"));  // typed over, not before
            EXPECT_EQ(w->txtFax->Text(), QString());
        } else {
            EXPECT_EQ(w->txtFax->Text(), QStringLiteral("0351 123456"));
        }
        w->cmdButtons_Click(1);
        ASSERT_TRUE(w->PrintJob());
        const int id = w->PrintJob()->LastOutput().toInt();
        ASSERT_GT(id, 0);
        EXPECT_EQ(DruckTest::JobAttribute(id, "phone"), c.phone);
        const QString pdf = PdfOf(w);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(DruckTest::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(c.shown));
    }
}

// Page 2 of a letter whose letterhead has lines from "7R" on: no letterhead word overlaps another
// word, and the body there starts below the letterhead's lowest line.
TEST_F(BriefAdressat, FollowPagesKeepClearOfTheLetterhead) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    clsTLRecordPtr kopf = ClassFactoryBrief::Koepfe()->RecordSet()->IndexObj(1)->Finden(QStringLiteral("1"));
    ASSERT_TRUE(kopf);
    const QStringList rechts{QStringLiteral("Praxis Kopf"), QStringLiteral("Hauptstraße 1"), QStringLiteral("01067 Dresden"),
                             QStringLiteral("Sprechzeiten"), QStringLiteral("Mo-Fr 8-12 Uhr"), QStringLiteral("Fax 0351 999")};
    for (int i = 0; i < rechts.size(); ++i) kopf->SetFeld(5 + i, rechts[i]);
    kopf->Speichern();
    QSet<QString> kopfWorte;
    for (const QString& line : rechts)
        for (const QString& word : line.split(QLatin1Char(' '))) kopfWorte << word;

    QStringList paragraphs;
    for (int p = 1; p <= 12; ++p) paragraphs << DruckTest::NumberedWords(p, 140).join(QLatin1Char(' '));
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    w->tlAdresse->SetAdresse(Person(QStringLiteral("Max Muster")));
    w->tlRTF->SetText(paragraphs.join(QLatin1Char('\n')));
    w->tlDatum->SetText(QStringLiteral("14.12.2026"));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    w->cmdButtons_Click(1);
    const QString pdf = PdfOf(w);
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_GE(DruckTest::PageCount(pdf), 2);
    std::vector<DruckTest::Word> kopfAuf2, andere;
    for (const DruckTest::Word& word : DruckTest::Words(pdf))
        if (word.page == 2) (kopfWorte.contains(word.text) && word.xMin > 140 * 72 / 25.4 ? kopfAuf2 : andere).push_back(word);
    ASSERT_EQ(kopfAuf2.size(), std::size_t(kopfWorte.size()));  // the letterhead stands on page 2 too
    double kopfUnten = 0;
    for (const DruckTest::Word& k : kopfAuf2) {
        kopfUnten = std::max(kopfUnten, k.yMax);
        for (const DruckTest::Word& o : andere)
            EXPECT_FALSE(k.xMin < o.xMax && o.xMin < k.xMax && k.yMin < o.yMax && o.yMin < k.yMax)
                << k.text.toStdString() << " overlaps " << o.text.toStdString();
    }
    double bodyOben = 1e9;
    for (const DruckTest::Word& o : andere)
        if (DruckTest::IsNumberedWord(o.text)) bodyOben = std::min(bodyOben, o.yMin);
    EXPECT_GT(bodyOben, kopfUnten);
    // The body of page 2 still reaches the bottom edge it had (279.4 mm).
    double bodyUnten = 0;
    for (const DruckTest::Word& o : andere)
        if (DruckTest::IsNumberedWord(o.text)) bodyUnten = std::max(bodyUnten, o.yMax);
    EXPECT_GT(bodyUnten, 265 * 72 / 25.4);
    EXPECT_LT(bodyUnten, 280 * 72 / 25.4);
}

// A long letter printed, stored, emptied, loaded again and printed: both PDFs read the same,
// page breaks included.
TEST_F(BriefAdressat, AStoredLetterReopensWithTheSamePageBreaks) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    QStringList paragraphs;
    for (int p = 0; p < 9; ++p) {
        QStringList sentences;
        for (int s = 1; s <= 20; ++s) sentences << QStringLiteral("Dies ist Satz %1 des langen Briefes.").arg(p * 20 + s);
        paragraphs << sentences.join(QLatin1Char(' '));
    }
    frmBrief* w = Open();
    ASSERT_TRUE(w);
    w->tlAdresse->SetAdresse(Person(QStringLiteral("Max Muster")));
    w->tlRTF->SetText(paragraphs.join(QLatin1Char('\n')));
    w->tlDatum->SetText(QStringLiteral("14.12.2026"));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    w->cmdButtons_Click(1);
    const QString vorher = DruckTest::Run(QStringLiteral("pdftotext"), {PdfOf(w), QStringLiteral("-")});
    ASSERT_TRUE(vorher.contains(QStringLiteral("Satz 180 ")));
    ASSERT_GE(vorher.count(QLatin1Char('\f')), 2);  // at least two pages

    TestEnv::Dialogs() << QStringLiteral("Langer Brief");
    w->cmdButtons_Click(4);
    w->tlRTF->SetText(QString());
    TestEnv::Dialogs() << PickRow(0);
    w->cmdButtons_Click(3);
    ASSERT_TRUE(w->tlRTF->Text().contains(QStringLiteral("Satz 180 ")));
    w->cmdButtons_Click(1);
    EXPECT_EQ(DruckTest::Run(QStringLiteral("pdftotext"), {PdfOf(w), QStringLiteral("-")}), vorher);
}

}  // namespace
