#include "platform/storage/DbTestSupport.h"

#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"

#include "support/TypeLetters.h"

#include <QApplication>
#include <QLineEdit>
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
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.Name1(), QStringLiteral("Anna Muster"));
    EXPECT_EQ(a.PlzOrt(), QStringLiteral("01067 Dresden"));
    // A line switched off keeps the value it was handed (the letter prints no AZ line then).
    EXPECT_EQ(a.Adresse()->AZ, QStringLiteral("A-17"));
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
    auto* ort = a->findChildren<TLText*>().at(4);
    ort->SetText(QStringLiteral("01067"));
    QTest::keyClick(ort->Entry(), Qt::Key_F3);
    EXPECT_EQ(a->PlzOrt(), QStringLiteral("01067 Dresden"));
    ort->SetText(QStringLiteral("99999"));
    QTest::keyClick(ort->Entry(), Qt::Key_F3);
    EXPECT_EQ(a->PlzOrt(), QStringLiteral("99999"));
}

// The address value: what was handed in, contact data and the hidden additional line included,
// while the lines show it; typed over (focus selects a line's text, so typing replaces it),
// only the lines as they stand, whether the user typed one line or all of them.
TEST(tlAdresse, TypingAnotherAddressDropsWhatBelongedToTheOneHandedIn) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, QString>> typed;  // line index, text typed after focusing it
        bool contactKept;
    };
    const Case cases[] = {
        {"nothing typed", {}, true},
        {"the same name typed again", {{0, QStringLiteral("Jürgen Müller-Łęcka")}}, true},
        {"another name", {{0, QStringLiteral("Anna Neu")}}, false},
        {"all lines",
         {{0, QStringLiteral("Anna Neu")}, {1, QStringLiteral("Neu Consulting")}, {3, QStringLiteral("Gartenweg 2")},
          {4, QStringLiteral("99084 Erfurt")}},
         false},
        {"only the street corrected: the same addressee", {{3, QStringLiteral("Neue Straße 5")}}, true},
        {"only the second name line", {{1, QStringLiteral("Neu Consulting")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* a = new tlAdresse(&window);
        a->SetAutoSelect(true);  // as the letter and the label windows have it
        a->SetMitZusatz(false);
        window.show();
        QApplication::setActiveWindow(&window);
        auto adr = std::make_shared<Adresse>();
        adr->NAME1 = QStringLiteral("Jürgen Müller-Łęcka");
        adr->NAME2 = QStringLiteral("Müller GmbH");
        adr->ZUSATZ = QStringLiteral("z. Hd. Frau Weiß");
        adr->STRASSE = QStringLiteral("Lindenweg 3");
        adr->PLZORT = QStringLiteral("01067 Dresden");
        adr->FAX = QStringLiteral("0351 123456");
        adr->EMAIL = QStringLiteral("mueller@example.org");
        adr->TELEFON = QStringLiteral("0351 654321");
        adr->Kurzname = QStringLiteral("Müller");
        a->SetAdresse(adr);
        const QList<TLText*> lines = a->findChildren<TLText*>();
        for (const auto& [line, text] : c.typed) {
            lines.at(line)->Entry()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();  // the selection follows the focus
            TestKeys::TypeLetters(lines.at(line)->Entry(), text);
            EXPECT_EQ(lines.at(line)->Text(), text);  // replaced, not put before the old text
        }
        const auto got = a->Adresse();
        EXPECT_EQ(got->FAX, c.contactKept ? adr->FAX : QString());
        EXPECT_EQ(got->EMAIL, c.contactKept ? adr->EMAIL : QString());
        EXPECT_EQ(got->TELEFON, c.contactKept ? adr->TELEFON : QString());
        EXPECT_EQ(got->Kurzname, c.contactKept ? adr->Kurzname : QString());
        // The hidden Zusatz line keeps what it was handed, whatever was typed in the others.
        EXPECT_EQ(got->ZUSATZ, adr->ZUSATZ);
        EXPECT_EQ(got->NAME1, lines.at(0)->Text());
        EXPECT_EQ(got->STRASSE, lines.at(3)->Text());

        // A record chosen afterwards brings its own data.
        auto next = std::make_shared<Adresse>();
        next->NAME1 = QStringLiteral("Anna Neu");
        next->FAX = QStringLiteral("0361 777");
        a->SetAdresse(next);
        EXPECT_EQ(a->Adresse()->FAX, QStringLiteral("0361 777"));
        EXPECT_EQ(a->Adresse()->ZUSATZ, QString());
    }
}

}  // namespace
