// The program's readers of number texts side by side: the entry form (GermanNumber::Read, which
// Feldform uses), the leading number of a typed value or total (clsCommon::TextToDouble,
// Dezimal::AusText) and of a stored switch (NumberText::Val). Where they read one text
// differently, the row says what each caller relies on.
#include "platform/base/Dezimal.h"
#include "platform/base/GermanNumber.h"
#include "platform/base/NumberText.h"
#include "platform/widgets/clsCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

TEST(NumberReaders, ReadEachTextAsTheirCallersNeed) {
    const QString gross = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    struct Fall {
        QString text;
        // Read: nullopt where the entry form refuses the text.
        std::optional<double> eingabe;
        // TextToDouble; Dezimal::AusText with four places; NumberText::Val.
        double komma;
        const char* dezimal;
        double punkt;
    } faelle[] = {
        {QStringLiteral("1.234,5"), 1234.5, 1234.5, "1234,5000", 1.234},
        // A point after a comma: the comma is the decimal sign, the point a stray group mark.
        {QStringLiteral("1,234.5"), std::nullopt, 1.2345, "1,2345", 1.0},
        {QStringLiteral("-,5"), -0.5, -0.5, "-0,5000", 0.0},
        // Without a comma a stored total's point is its decimal point; typed, it groups thousands.
        {QStringLiteral("1.500"), 1500.0, 1.5, "1,5000", 1.5},
        {QStringLiteral("1.234.567,891"), 1234567.891, 1234567.891, "1234567,8910", 1.234},
        {QStringLiteral("1.2.3"), std::nullopt, 1.2, "1,2000", 1.2},
        {QStringLiteral("1,2,3"), std::nullopt, 1.2, "1,2000", 1.0},
        {QStringLiteral(".5"), std::nullopt, 0.5, "0,5000", 0.5},
        {QStringLiteral("12,"), 12.0, 12.0, "12,0000", 12.0},
        {QStringLiteral("+7"), 7.0, 7.0, "7,0000", 7.0},
        {QStringLiteral(" 12,5 "), 12.5, 12.5, "12,5000", 12.0},
        {QStringLiteral("\t\n 3"), 3.0, 3.0, "3,0000", 3.0},
        // A form feed is no blank to a stored switch.
        {QStringLiteral("\f3"), 3.0, 3.0, "3,0000", 0.0},
        {QStringLiteral("1 000"), std::nullopt, 1.0, "1,0000", 1.0},
        // Letters end the leading number; only a stored switch knows an exponent.
        {QStringLiteral("12abc"), std::nullopt, 12.0, "12,0000", 12.0},
        {QStringLiteral("1e3"), std::nullopt, 1.0, "1,0000", 1000.0},
        {QStringLiteral("1.5e-2"), std::nullopt, 1.5, "1,5000", 0.015},
        {QStringLiteral("2,5e1"), std::nullopt, 2.5, "2,5000", 2.0},
        {QStringLiteral("1e"), std::nullopt, 1.0, "1,0000", 1.0},
        // No number at all.
        {QString(), std::nullopt, 0.0, "0,0000", 0.0},
        {QStringLiteral("   "), std::nullopt, 0.0, "0,0000", 0.0},
        {QStringLiteral("-"), std::nullopt, 0.0, "0,0000", 0.0},
        {QStringLiteral(","), std::nullopt, 0.0, "0,0000", 0.0},
        {QStringLiteral("abc"), std::nullopt, 0.0, "0,0000", 0.0},
        {QStringLiteral("inf"), std::nullopt, 0.0, "0,0000", 0.0},
        // Beyond a double: 0 where a double is read, exact in a total.
        {gross, std::nullopt, 0.0, nullptr, 0.0},
        {QStringLiteral("1e400"), std::nullopt, 1.0, "1,0000", 0.0},
        // A total keeps eighteen decimals.
        {QStringLiteral("0,0000000000000000001"), 1e-19, 1e-19, "0,0000", 0.0},
        // A digit of another script ends the number as a letter does.
        {QString::fromUtf8("12\u0663"), std::nullopt, 12.0, "12,0000", 12.0},
    };
    for (const Fall& f : faelle) {
        double v = -99;
        EXPECT_EQ(GermanNumber::Read(f.text, v), f.eingabe.has_value()) << qPrintable(f.text);
        if (f.eingabe) {
            EXPECT_DOUBLE_EQ(v, *f.eingabe) << qPrintable(f.text);
        }
        EXPECT_DOUBLE_EQ(Common().TextToDouble(f.text), f.komma) << qPrintable(f.text);
        if (f.dezimal) {
            EXPECT_EQ(Dezimal::AusText(f.text).Text(4, false), QString::fromUtf8(f.dezimal)) << qPrintable(f.text);
        }
        EXPECT_DOUBLE_EQ(NumberText::Val(f.text), f.punkt) << qPrintable(f.text);
    }
    EXPECT_EQ(Dezimal::AusText(gross).Text(0, false), gross);
    EXPECT_EQ(Dezimal::AusText(QStringLiteral("0,000000000000000001")).Text(18, false),
              QStringLiteral("0,000000000000000001"));
}
