// The letterhead and the address window on the printed page: rows and columns of the left and
// right blocks, the style codes, the sender line, dispatch notes, file reference and date, and
// the coat of arms from the registry.
#include "BriefTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QComboBox>
#include <QImage>
#include <QScrollBar>

using namespace BriefTest;

namespace {

class BriefKopf : public Fixture {
protected:
    // Letterhead 2 with fields 2 and 4, the right block from 4R to 8R and a sender line.
    static void FillLetterhead() {
        clsTLRecordPtr r = ClassFactoryBrief::Koepfe()->RecordSet()->IndexObj(1)->Finden(QStringLiteral("2"));
        r->SetFeld(2, QStringLiteral("Links1"));
        r->SetFeld(3, QString());
        r->SetFeld(4, QStringLiteral("Links3"));
        const char* right[] = {"R4", "R5", "R6", "R7", "R8"};
        for (int i = 0; i < 5; ++i) r->SetFeld(5 + i, QString::fromLatin1(right[i]));
        r->SetFeld(18, QStringLiteral("Absender GmbH"));
        r->Speichern();
    }
    static const PrintPage& PrintOnce(frmBrief* w, Output& out) {
        w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
        w->cmdButtons_Click(1);
        EXPECT_FALSE(out.Jobs().empty());
        return out.Jobs().back().pages.at(0);
    }
};

void ExpectAt(const PrintPage& p, const QString& text, double rowMM, double colMM) {
    const PrintOp* op = FindText(p, text);
    ASSERT_TRUE(op) << text.toStdString();
    EXPECT_NEAR(MM(op->rect.top()), rowMM, 0.01) << text.toStdString();
    EXPECT_NEAR(MM(op->rect.left()), colMM, 0.01) << text.toStdString();
}

TEST_F(BriefKopf, BlocksAddressWindowReferenceAndDate) {
    FillLetterhead();
    Output out;
    frmBrief* w = Open(Args({{QStringLiteral("MitAZ"), true}}));
    w->UpDown->setValue(2);
    EXPECT_EQ(w->RTFKopf[0]->toPlainText(), QStringLiteral("Links1\nLinks3"));
    auto a = Person(QStringLiteral("Hans Test"));
    a->NAME2 = QStringLiteral("Büro*interne Notiz");
    a->STRASSE = QStringLiteral("Gasse 5");
    a->AZ = QStringLiteral("AZ-17");
    w->tlAdresse->SetAdresse(a);
    w->cmbForm->setCurrentIndex(1);
    w->cmbVerfuegung->setCurrentIndex(1);
    w->tlDatum->SetText(QStringLiteral("03.03.2027"));
    const PrintPage& p = PrintOnce(w, out);
    ExpectAt(p, QStringLiteral("Links1"), 28, 22.86);
    ExpectAt(p, QStringLiteral("Links3"), 40, 22.86);
    ExpectAt(p, QStringLiteral("R4"), 30, 145);
    ExpectAt(p, QStringLiteral("R5"), 34, 145);
    ExpectAt(p, QStringLiteral("R6"), 38, 145);
    ExpectAt(p, QStringLiteral("R7"), 54, 145);
    ExpectAt(p, QStringLiteral("R8"), 58, 145);
    EXPECT_TRUE(std::any_of(p.ops.begin(), p.ops.end(), [](const PrintOp& op) { return op.kind == PrintOp::Kind::EndHeader; }));
    // The address window: sender line, notes, then the name lines, the note after "*" cut off.
    ExpectAt(p, QStringLiteral("Absender GmbH"), 50, 20);
    EXPECT_TRUE(FindText(p, QStringLiteral("Nicht nachsenden!")));
    EXPECT_TRUE(FindText(p, QStringLiteral("EINSCHREIBEN")));
    EXPECT_TRUE(FindText(p, QStringLiteral("Büro")));
    EXPECT_FALSE(FindTextStarting(p, QStringLiteral("Büro*")));
    ExpectAt(p, QStringLiteral("AZ: AZ-17"), 101, 23);
    ExpectAt(p, QStringLiteral("Datum: 03.03.2027"), 101, 145);

    // Without a file reference offered, no "AZ:" line; without a date, no date line.
    frmBrief::ResetForTests();
    Output out2;
    frmBrief* w2 = Open(Args({{QStringLiteral("MitAZ"), false}, {QStringLiteral("Schriftgroesse"), QStringLiteral("2")}}));
    w2->UpDown->setValue(2);
    w2->tlAdresse->SetAdresse(a);
    w2->tlDatum->SetText(QString());
    const PrintPage& p2 = PrintOnce(w2, out2);
    EXPECT_FALSE(FindTextStarting(p2, QStringLiteral("AZ:")));
    EXPECT_FALSE(FindTextStarting(p2, QStringLiteral("Datum:")));
    // Style code 1 puts the left block closer together.
    ExpectAt(p2, QStringLiteral("Links1"), 28, 22.86);
    ExpectAt(p2, QStringLiteral("Links3"), 36, 22.86);
}

TEST_F(BriefKopf, CoatOfArmsFromTheRegistry) {
    const QString key = QStringLiteral("DEDovuz\\Brief");
    const QString bild = TestEnv::Folder(QStringLiteral("bilder")) + QStringLiteral("/wappen.bmp");
    QImage img(30, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(bild));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("Landeswappen verwenden"), QStringLiteral("1")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("Landeswappen"), bild));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("WappenZeile"), QStringLiteral("20.5")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("WappenBreite"), QStringLiteral("15")));
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("WappenNurSeite1"), QStringLiteral("-1")));
    Output out;
    frmBrief* w = Open();
    w->tlRTF->SetText(Body(110));
    w->tlPrinter->SetDrucker(QStringLiteral("Laserdrucker"));
    w->cmdButtons_Click(1);
    ASSERT_EQ(out.Jobs().size(), 1u);
    const auto pictures = [](const PrintPage& p) {
        std::vector<const PrintOp*> v;
        for (const PrintOp& op : p.ops)
            if (op.kind == PrintOp::Kind::Picture) v.push_back(&op);
        return v;
    };
    const auto& pages = out.Jobs()[0].pages;
    ASSERT_GE(pages.size(), 2u);
    const auto first = pictures(pages[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(MM(first[0]->rect.top()), 20.5, 0.05);
    EXPECT_NEAR(first[0]->rect.left(), 5760, 1);  // default column in print units
    EXPECT_TRUE(pictures(pages[1]).empty());      // coat of arms on page 1 only
    EXPECT_TRUE(FindText(pages[1], QStringLiteral("Muster 1")));

    // A file that is no picture: the message once per page that would carry it, and the letter
    // prints without it.
    QFile bad(bild);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("kein Bild");
    bad.close();
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("WappenNurSeite1"), QString()));
    w->tlRTF->SetText(QStringLiteral("kurz"));
    TestEnv::Dialogs() << MB::IdOK;
    w->cmdButtons_Click(1);
    ASSERT_EQ(out.Jobs().size(), 2u);
    EXPECT_TRUE(pictures(out.Jobs()[1].pages[0]).empty());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto& d = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(d.title, QStringLiteral("Falsches Grafikformat"));
    EXPECT_EQ(d.text, QStringLiteral("Es wird ein ungültiges Grafikformat verwendet.\r\rDateiname: ") + bild +
                          QStringLiteral("\r\rUnterstützte Grafikformate sind *.GIF, *.JPG und *.BMP"));
}

}  // namespace
