/*
 * Checks input rules on two levels. The table tests turn a kind's name into its code and run that
 * code over texts, comparing verdict and message without any widget. The later tests attach rules
 * to a field on a page, where a failed check shows a mark beside the field and a passed one hides
 * it again. There the order counts: the text is set first, then Pruefen is called, and only then
 * are mark and message read.
 */
#include "TestEnv.h"
#include "support/MarkupBait.h"

#include "platform/base/TLPath.h"
#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The meaning of number depends on the kind: decimals for N, least length for L, digits for P. A
// row has one message for all its refused texts, so a kind that refuses with two different
// messages needs two rows, as ME and ME_malformed show.
struct RuleCase {
    const char* name;
    const char* kind;
    long number;
    QStringList accepted;
    QStringList refused;
    const char* message;
};
// GoogleTest finds this function by the argument's type and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ValidatorTable : public testing::TestWithParam<RuleCase> {};

TEST_P(ValidatorTable, AcceptsAndRefusesWithTheKindsMessage) {
    const RuleCase c = GetParam();
    // Asks in lower case, while the test of the codes below asks in upper case, so KindCode has to
    // accept both.
    const int code = clsValidator::KindCode(QString::fromLatin1(c.kind).toLower());
    ASSERT_NE(code, 0);
    QString message;
    for (const QString& t : c.accepted) {
        // The accepted texts come before the refused ones, so message is still empty here and an
        // accepted text has to leave it so.
        EXPECT_TRUE(clsValidator::Check(code, c.number, t, message)) << t.toStdString();
        EXPECT_TRUE(message.isEmpty());
    }
    for (const QString& t : c.refused) {
        EXPECT_FALSE(clsValidator::Check(code, c.number, t, message)) << t.toStdString();
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << t.toStdString();
    }
}

// In the N rows, 0 leaves the decimals free ("0,125" passes), 2 limits them to two, and adding 16
// makes the empty text fail. "1.23,4" is refused because a group after the point needs three
// digits. 29.02. passes in 2024 but not in 2026, which is no leap year. "07040044" has eight
// digits but begins with 0, and the IBAN ending in 01 differs from the accepted one only in its
// last digit, which breaks the checksum.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValidatorTable,
    testing::Values(
        RuleCase{"N", "N", 0, {"12", "-1.234,5", "", "0,125"}, {"12a", "1,2,3", "1.23,4"}, "Bitte geben Sie eine Zahl ein."},
        RuleCase{"N_two_decimals", "N", 2, {"3,14", "3"}, {"3,141"}, "Bitte geben Sie eine Zahl mit höchstens 2 Nachkommastellen ein."},
        RuleCase{"N_required", "N", 2 | 16, {"3"}, {""}, "Bitte füllen Sie dieses Feld aus."},
        RuleCase{"L", "L", 3, {"abc", ""}, {"ab"}, "Bitte geben Sie mindestens 3 Zeichen ein."},
        RuleCase{"P", "P", 0, {"01067", " 10115 "}, {"1067", "010677", "O1067"}, "Bitte geben Sie eine gültige Postleitzahl ein (5 Ziffern)."},
        RuleCase{"P_four_digits", "P", 4, {"8010"}, {"01067"}, "Bitte geben Sie eine gültige Postleitzahl ein (4 Ziffern)."},
        RuleCase{"D", "D", 0, {"24.12.2026", "1.2.26", "29.02.2024"}, {"29.02.2026", "32.01.2026", "heute"}, "Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)."},
        RuleCase{"BLZ", "BLZ", 0, {"37040044", "370 400 44"}, {"07040044", "3704004", "3704004a"}, "Bitte geben Sie eine gültige Bankleitzahl ein (8 Ziffern)."},
        RuleCase{"BIC", "BIC", 0, {"COBADEFFXXX", "COBADEFF", "cobadeff"}, {"COBADEF", "COBA1EFF", "COBADEFFXX"}, "Bitte geben Sie einen gültigen BIC ein (8 oder 11 Zeichen)."},
        RuleCase{"I", "I", 0, {"DE89370400440532013000", "DE89 3704 0044 0532 0130 00", "GB82WEST12345698765432"}, {"DE89370400440532013001", "DE8937040044053201300", "0532013000"}, "Bitte geben Sie eine gültige IBAN ein."},
        RuleCase{"K", "K", 0, {"532013000", "1"}, {"12345678901", "53201300a"}, "Bitte geben Sie eine gültige Kontonummer ein (bis zu 10 Ziffern)."},
        RuleCase{"KI", "KI", 0, {"532013000", "DE89370400440532013000"}, {"DE00370400440532013000", "x"}, "Bitte geben Sie eine gültige Kontonummer oder IBAN ein."},
        RuleCase{"M", "M", 0, {"anna.muster@example.de", "a+b@mail.example.com", ""}, {"anna@", "anna muster@example.de", "anna@example", "anna..m@example.de"}, "Bitte geben Sie eine gültige E-Mail-Adresse ein."},
        RuleCase{"E", "E", 0, {"x"}, {"", "   "}, "Bitte füllen Sie dieses Feld aus."},
        RuleCase{"ME", "ME", 0, {"info@example.org"}, {""}, "Bitte geben Sie eine E-Mail-Adresse ein."},
        RuleCase{"ME_malformed", "ME", 0, {}, {"info(at)example.org"}, "Bitte geben Sie eine gültige E-Mail-Adresse ein."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validator, KindCodesAndUnknownKinds) {
    // The two lists are paired by index, so a new kind has to be added at the same place in both.
    // The codes are not consecutive: after 10 comes 13. An unknown kind gives 0, which no real
    // kind may use.
    const QStringList kinds{"N", "L", "P", "D", "BLZ", "BIC", "I", "K", "KI", "M", "E", "ME"};
    const QList<int> codes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14};
    for (int i = 0; i < kinds.size(); ++i) EXPECT_EQ(clsValidator::KindCode(kinds[i]), codes[i]);
    EXPECT_EQ(clsValidator::KindCode(QStringLiteral("X")), 0);
}

// Refuses a single word and sets the message only then, so a refusal in the test can be traced to
// this callback.
struct Refuser : IValidatorCallback {
    bool Pruefen(const clsValidatorRule&, const QString& text, QString& message) override {
        if (text != QStringLiteral("verboten")) return true;
        message = QStringLiteral("Dieser Wert ist nicht erlaubt.");
        return false;
    }
};

TEST(Validator, MarksAnInvalidControlAndFollowsItsChanges) {
    // With 15 twips to a pixel the field at 300 with width 3000 lies at 20 pixels and is 200 wide.
    // The mark positions below are worked out from these numbers.
    Units::SetFactors(15, 15);
    QWidget page;
    page.resize(600, 200);
    auto* field = new TLText(&page);
    field->Move(300, 300, 3000, 300);
    page.show();
    clsValidator v;
    clsValidatorRule* rule = v.Hinzufuegen(&page, field, 10, 0, QStringLiteral("Zeile 1\r\nZeile 2"),
                                          QStringLiteral("Ihre E-Mail-Adresse"));
    ASSERT_NE(rule, nullptr);
    // A new rule counts as valid although nothing has been checked yet, so the page does not open
    // with marks.
    EXPECT_TRUE(rule->Gueltig());
    EXPECT_FALSE(rule->Mark()->isVisible());

    field->SetText(QStringLiteral("kein@"));
    EXPECT_FALSE(v.Pruefen(field));
    EXPECT_TRUE(rule->Mark()->isVisible());
    EXPECT_EQ(rule->Meldung(), QStringLiteral("Zeile 1\r\nZeile 2"));  // the rule's own message wins
    EXPECT_TRUE(rule->Mark()->toolTip().endsWith(QStringLiteral("Ihre E-Mail-Adresse")));
    EXPECT_EQ(rule->Mark()->x(), 20 + 200 + 2);  // right of the field

    // 300 twips are 20 pixels, which moves the mark from 222 to 242.
    rule->SetExtraWidth(300);  // a button beside the field
    EXPECT_EQ(rule->Mark()->x(), 20 + 200 + 20 + 2);
    field->Move(600, 300);
    // Places the marks again after the field has moved: 600 twips are 40 pixels, and the width and
    // the extra space are unchanged, so the mark stands at 262.
    v.Anordnen();
    EXPECT_EQ(rule->Mark()->x(), 40 + 200 + 20 + 2);

    field->SetText(QStringLiteral("ok@example.de"));
    EXPECT_TRUE(v.Pruefen(field));
    EXPECT_FALSE(rule->Mark()->isVisible());

    Refuser refuser;
    // Kind 13 only asks for a filled field, which "verboten" satisfies. The refusal therefore
    // comes from the callback, and its message shows because the rule has none of its own.
    v.Hinzufuegen(&page, field, 13, 0, QString(), QString(), QString(), &refuser);
    EXPECT_EQ(v.Count(), 1);  // the new rule replaced the old one
    field->SetText(QStringLiteral("verboten"));
    EXPECT_FALSE(v.PruefenAlle());
    // The rule is looked up again because the earlier pointer belongs to the rule that was
    // replaced.
    EXPECT_EQ(v.Rule(field)->Meldung(), QStringLiteral("Dieser Wert ist nicht erlaubt."));
    EXPECT_TRUE(v.Pruefen(nullptr));  // a control without a rule is valid
}

// A rule's message and description come from a definition: the mark's tooltip shows them as
// written and loads nothing named in them.
TEST(Validator, TheMarksTooltipShowsTheRulesTextsAsWritten) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup-regel")));
    QWidget page;
    page.resize(600, 200);
    auto* field = new TLText(&page);
    field->Move(300, 300, 3000, 300);
    page.show();
    clsValidator v;
    clsValidatorRule* rule = v.Hinzufuegen(&page, field, 10, 0, bait.Image() + QStringLiteral("Meldung"), QStringLiteral("<b>Beschreibung</b>"));
    ASSERT_NE(rule, nullptr);
    field->SetText(QStringLiteral("kein@"));
    EXPECT_FALSE(v.Pruefen(field));
    // The tooltip is really shown, because markup would take effect only when the text is
    // displayed.
    QToolTip::showText(rule->Mark()->mapToGlobal(QPoint(1, 1)), rule->Mark()->toolTip(), rule->Mark());
    QString shown;
    // Qt's tooltip window has no public class, so it is found by its class name. Its accessible
    // name gives the text as a user reads it, in which tags appear only if they were shown
    // literally.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel"))
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(top)) shown = a->text(QAccessible::Name).trimmed();
    QToolTip::hideText();
    // Message and description are separated by an empty line, and the tags of both are still there
    // as characters.
    EXPECT_EQ(shown, bait.Image() + QStringLiteral("Meldung\n\n<b>Beschreibung</b>"));
    EXPECT_FALSE(bait.Touched());
}

}  // namespace
