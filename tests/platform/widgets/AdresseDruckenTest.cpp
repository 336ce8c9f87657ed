/*
 * Checks which lines an address yields and in what order they are printed. AdressZeilen gives the
 * lines of the recipient, and AdresseDrucken puts the sender's line and the notes before them. The
 * printing test reads the operations of the first recorded page, so it compares text and order but
 * not positions on the paper.
 */
#include "platform/widgets/DruckTestSupport.h"

#include "platform/storage/Adresse.h"
#include "platform/widgets/print/AdresseDrucken.h"
#include "platform/widgets/print/Druck.h"

#include <gtest/gtest.h>

namespace {

TEST(AdresseDrucken, PrintsTheAddressWithTheSendersLineAndNotes) {
    Adresse an;
    an.NAME1 = QStringLiteral("Anna Müller");
    // The blanks around the street are there on purpose: they must be gone in the address lines
    // and on the paper. NAME2 and ZUSATZ stay empty and must leave no blank line.
    an.STRASSE = QStringLiteral(" Lindenweg 3 ");
    an.PLZORT = QStringLiteral("01067 Dresden");
    Adresse von;
    von.NAME1 = QStringLiteral("Talvenor GmbH");
    von.PLZORT = QStringLiteral("10115 Berlin");
    EXPECT_EQ(an.AdressZeilen(), (QStringList{QStringLiteral("Anna Müller"), QStringLiteral("Lindenweg 3"), QStringLiteral("01067 Dresden")}));

    DruckTest::Recorder rec;
    Druck d;
    d.StartDoc(9, 1, 0, QString(), false);
    AdresseDrucken(an, d, 50, 20, 12, QStringLiteral("Nicht nachsenden!"), QStringLiteral("EINSCHREIBEN"), &von);
    d.EndDoc();
    QStringList texts;
    for (const PrintOp& op : rec.Jobs().at(0).pages.at(0).ops) texts << op.text;
    // The sender's filled fields are joined into one line with a middle dot, while each field of
    // the recipient is an operation of its own.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Talvenor GmbH · 10115 Berlin"), QStringLiteral("Nicht nachsenden!"),
                                  QStringLiteral("EINSCHREIBEN"), QStringLiteral("Anna Müller"), QStringLiteral("Lindenweg 3"),
                                  QStringLiteral("01067 Dresden")}));
}

// Name 2 holds an internal note after "*": no address block prints it.
TEST(AdresseDrucken, TheInternalNoteOfName2IsNeverPrinted) {
    struct Case {
        const char* name2;
        QStringList lines;
    };
    // The text is cut at the first star and trimmed: "Müller GmbH *a*b" gives "Müller GmbH",
    // without the blank before the star. "*nur intern" leaves nothing, so its line drops out and
    // ZUSATZ follows NAME1 directly.
    const Case cases[] = {
        {"Müller GmbH", {QStringLiteral("Anna"), QStringLiteral("Müller GmbH"), QStringLiteral("z. Hd. Frau Weiß")}},
        {"Müller GmbH*vertraulich", {QStringLiteral("Anna"), QStringLiteral("Müller GmbH"), QStringLiteral("z. Hd. Frau Weiß")}},
        {"Müller GmbH *a*b", {QStringLiteral("Anna"), QStringLiteral("Müller GmbH"), QStringLiteral("z. Hd. Frau Weiß")}},
        {"*nur intern", {QStringLiteral("Anna"), QStringLiteral("z. Hd. Frau Weiß")}},
    };
    for (const Case& c : cases) {
        Adresse a;
        a.NAME1 = QStringLiteral("Anna");
        a.NAME2 = QString::fromUtf8(c.name2);
        a.ZUSATZ = QStringLiteral("z. Hd. Frau Weiß");
        EXPECT_EQ(a.AdressZeilen(), c.lines) << c.name2;
        EXPECT_EQ(a.NAME2, QString::fromUtf8(c.name2));  // the record's value stays as it is
    }
}

}  // namespace
