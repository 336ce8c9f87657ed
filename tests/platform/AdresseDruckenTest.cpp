/*
 * Prints one recipient's address to a recorded print job and checks which texts land on the page
 * and in what order, with a second address supplying the sender's line.
 */
#include "DruckTestSupport.h"

#include "platform/tlrtm/db/Adresse.h"
#include "platform/tlrtm/print/Druck.h"

#include <gtest/gtest.h>

namespace {

TEST(AdresseDrucken, PrintsTheAddressWithTheSendersLineAndNotes) {
    Adresse an;
    an.NAME1 = QStringLiteral("Anna Müller");
    // The blanks around the street are there to be trimmed: the address lines and the printed page
    // both carry "Lindenweg 3".
    an.STRASSE = QStringLiteral(" Lindenweg 3 ");
    an.PLZORT = QStringLiteral("01067 Dresden");
    // The sender has no street, so the sender's line joins just the name and the town with " · ".
    Adresse von;
    von.NAME1 = QStringLiteral("Talvenor GmbH");
    von.PLZORT = QStringLiteral("10115 Berlin");
    EXPECT_EQ(an.AdressZeilen(), (QStringList{QStringLiteral("Anna Müller"), QStringLiteral("Lindenweg 3"), QStringLiteral("01067 Dresden")}));

    DruckTest::Recorder rec;
    Druck d;
    d.StartDoc(9, 1, 0, QString(), false);
    an.Drucken(d, 50, 20, 12, QStringLiteral("Nicht nachsenden!"), QStringLiteral("EINSCHREIBEN"), &von);
    d.EndDoc();
    QStringList texts;
    for (const PrintOp& op : rec.Jobs().at(0).pages.at(0).ops) texts << op.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Talvenor GmbH · 10115 Berlin"), QStringLiteral("Nicht nachsenden!"),
                                  QStringLiteral("EINSCHREIBEN"), QStringLiteral("Anna Müller"), QStringLiteral("Lindenweg 3"),
                                  QStringLiteral("01067 Dresden")}));
}

}  // namespace
