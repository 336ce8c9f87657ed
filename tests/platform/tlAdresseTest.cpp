/*
 * Checks an address control first through its own methods and then through the keyboard. The first
 * test fills one control in turn from an Adresse object and from a database record, so each step
 * also shows what is left of the values before it. The second works on a shown window, because its
 * key presses go to the entry field itself.
 */
#include "DbTestSupport.h"

#include "platform/controls/TLText.h"
#include "platform/controls/tlAdresse.h"

#include <QApplication>
#include <QTest>

namespace {

TEST(tlAdresse, ShowsAnAddressTypedOrFromARecordAndReportsChanges) {
    tlAdresse a;
    int changes = 0;
    QObject::connect(&a, &tlAdresse::Changed, [&] { ++changes; });
    auto adr = std::make_shared<Adresse>();
    adr->NAME1 = QStringLiteral("Anna Muster");
    adr->STRASSE = QStringLiteral("Hauptstraße 1");
    adr->PLZORT = QStringLiteral("01067 Dresden");
    adr->AZ = QStringLiteral("A-17");
    a.SetAdresse(adr);
    // Several fields arrive with one SetAdresse, yet Changed is counted once for the whole
    // address, not once per field.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.Name1(), QStringLiteral("Anna Muster"));
    EXPECT_EQ(a.PlzOrt(), QStringLiteral("01067 Dresden"));
    EXPECT_EQ(a.Adresse()->AZ, QString());  // without MitAZ no file reference
    a.SetMitAZ(true);
    EXPECT_EQ(a.Adresse()->AZ, QStringLiteral("A-17"));

    const QString path = DbTest::MakeKunden();
    auto db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(path), 0);
    db->SetFeld(1, QStringLiteral("Bernd Beispiel"));
    db->SetFeld(2, QStringLiteral("10115 Berlin"));
    ASSERT_TRUE(db->Anfuegen());
    a.SetRecord(db->Record(1));
    EXPECT_EQ(a.Name1(), QStringLiteral("Bernd Beispiel"));
    EXPECT_EQ(a.PlzOrt(), QStringLiteral("10115 Berlin"));
    // The record was stored without a street, so the street of the address set before must be
    // gone: a record replaces the whole address and is not merged into it.
    EXPECT_EQ(a.Strasse(), QString());

    a.SetTitleWidth(1500);
    EXPECT_EQ(a.TitleWidth(), 1500);
    a.Bereit(0);
    EXPECT_EQ(a.Name1(), QString());
    a.SetEingabe(false);
    EXPECT_FALSE(a.Eingabe());
    EXPECT_FALSE(a.Suchen());  // no database bound
}

TEST(tlAdresse, F3CompletesThePostalCodeInThePlaceLine) {
    QWidget window;
    auto* a = new tlAdresse(&window);
    window.show();
    // The place line is found only by its position, the fifth TLText among the control's children.
    // Adding or reordering text fields in the control changes which one this picks.
    auto* ort = a->findChildren<TLText*>().at(4);
    ort->SetText(QStringLiteral("01067"));
    QTest::keyClick(ort->Entry(), Qt::Key_F3);
    EXPECT_EQ(a->PlzOrt(), QStringLiteral("01067 Dresden"));
    // A postal code with no known place leaves the typed text as it is.
    ort->SetText(QStringLiteral("99999"));
    QTest::keyClick(ort->Entry(), Qt::Key_F3);
    EXPECT_EQ(a->PlzOrt(), QStringLiteral("99999"));
}

}  // namespace
