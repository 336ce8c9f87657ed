// Keys of the wizard's entry fields: keypad stepping of short whole numbers and F3 completing a
// postal code before the owner hears of the key.
#include "WizardFixture.h"

#include "wizard/EntryFieldKeys.h"

#include <QLineEdit>
#include <QTest>

namespace {

struct StepCase {
    const char* text;
    int typ, decimals, maxLength, keyCode, shift;
    std::optional<QString> expected;
};

TEST(EntryFieldKeys, KeypadStepsOnlyShortWholeNumbers) {
    const std::optional<QString> none;
    const StepCase cases[] = {
        {"9", 4, 0, 3, 107, 0, QStringLiteral("10")},
        {"", 4, 0, 3, 109, 0, QStringLiteral("-1")},
        {"12abc", 5, 0, 2, 107, 0, QStringLiteral("13")},  // the number the text starts with
        {"x", 12, 0, 3, 107, 0, QStringLiteral("1")},      // lower three bits: 4
        {"9", 4, 0, 4, 107, 0, none},                      // 4 characters and more
        {"9", 5, 2, 3, 107, 0, none},                      // decimal places
        {"9", 0, 0, 3, 107, 0, none},                      // a text field
        {"9", 4, 0, 3, 107, 1, none},                      // Shift
        {"9", 4, 0, 3, 107, 2, none},                      // Ctrl
        {"9", 4, 0, 3, 187, 0, none},                      // the main keyboard's plus
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(EntryFieldKeys::KeypadStep(QString::fromUtf8(c.text), c.typ, c.decimals, c.maxLength, c.keyCode, c.shift),
                  c.expected)
            << c.text << " typ " << c.typ << " key " << c.keyCode << " shift " << c.shift;
}

TEST_F(WizardTest, KeypadPlusStepsAndF3CompletesThePostalCodeWithoutFKey) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atEdit;
        w.Data(1)->EditTyp = 4;
        w.Data(1)->MaxLength = 3;
        w.Data(1)->Result = QStringLiteral("9");
        w.Data(2)->Typ = atEdit;
        w.Data(2)->Result = QStringLiteral("Str 1 10115");
    };
    QStringList fkeys;
    QObject::connect(wizard.get(), &frmTLAssistent::FKey,
                     [&](long page, long index, long n) { fkeys << QStringLiteral("%1 %2 %3").arg(page).arg(index).arg(n); });
    wizard->Show();
    auto* number = qobject_cast<TLText*>(wizard->Data(1)->Control.data());
    auto* place = qobject_cast<TLText*>(wizard->Data(2)->Control.data());
    ASSERT_TRUE(number && place);

    QTest::keyClick(number->Entry(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(number->Text(), QStringLiteral("10"));
    EXPECT_EQ(number->SelStart(), 2);  // the caret at the end
    QTest::keyClick(number->Entry(), Qt::Key_Plus);  // the main keyboard's plus is typed as usual
    EXPECT_EQ(number->Text(), QStringLiteral("10"));

    place->Entry()->setCursorPosition(int(place->Text().size()));
    QTest::keyClick(place->Entry(), Qt::Key_F3);
    EXPECT_EQ(place->Text(), QStringLiteral("10115 Berlin"));
    EXPECT_TRUE(fkeys.isEmpty());

    // No postal code before the caret: the owner receives the key.
    QTest::keyClick(number->Entry(), Qt::Key_F3);
    EXPECT_EQ(fkeys, QStringList{QStringLiteral("%1 1 3").arg(wizard->PageNr())});
    EXPECT_EQ(number->Text(), QStringLiteral("10"));
}

}  // namespace
