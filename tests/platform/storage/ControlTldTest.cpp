// The definition text reader and writer: the grammar's corners and the refusals.
#include "platform/base/Cp1252.h"
#include "platform/storage/ControlTld.h"

#include <gtest/gtest.h>

namespace {

std::optional<TldDefinition> ParseText(const QString& text, QString* err = nullptr) {
    return ControlTld::Parse(Cp1252::encode(text), err);
}

TEST(ControlTld, ItemsOfTheQuotedText) {
    struct Case {
        const char* text;
        const char* caption;
        const char* hilfe;
        int param;
        const char* value;
        bool hatItems;
    };
    const Case cases[] = {
        {" 4R ", " 4R ", "", -1, "", false},                           // caption only: no help, no parameters
        {"Name &1     @@630@7NAME1:ADRESSE.NAME1", "Name &1     ", "", 6, "30", true},
        {"@@7RESERVE1", "", "", 7, "RESERVE1", true},                  // empty caption still a field
        {"Text @Hilfe|Status@@7TEXT", "Text ", "Hilfe|Status", 7, "TEXT", true},  // empty item changes nothing
        {"B @x@1«RtmDir»Banken:2::0=2,1=1:2@7BANK", "B ", "x", 1, "«RtmDir»Banken:2::0=2,1=1:2", true},
        {"A @@9nichts@x@", "A ", "", 9, "", true},                    // unknown items are ignored
    };
    for (const Case& c : cases) {
        TldField f;
        ControlTld::SplitItems(QString::fromUtf8(c.text), f);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(f.Hilfe, QString::fromUtf8(c.hilfe));
        EXPECT_EQ(f.HatItems, c.hatItems);
        if (c.param >= 0 && c.param <= 8) {
            EXPECT_EQ(f.Param[c.param], QString::fromUtf8(c.value));
        }
        for (int n = 0; n <= 8 && !c.hatItems; ++n) {
            {
                EXPECT_TRUE(f.Param[n].isEmpty()) << n;
            }
        }
    }
}

TEST(ControlTld, FreeBlanksLineEndsAndTrailingEmptyLines) {
    const auto def = ParseText(QStringLiteral("TL1, 2\r\n 0 , 5 ,2, 8 ,7 ,\"D @@7DATUM\"\r\n"
                                              "32,6,1,77,22,\"Text, mit Komma @@7TEXT\"  \r\n"
                                              "1 , 9 , 1 \r\n 2 , 1 , 0\r\n\r\n\r\n"));
    ASSERT_TRUE(def);
    ASSERT_EQ(def->Felder.size(), 2);
    EXPECT_EQ(def->Felder[0].Typ, 7);
    EXPECT_EQ(def->Felder[0].Laenge, 8);
    EXPECT_EQ(def->Felder[1].Caption, QStringLiteral("Text, mit Komma "));
    EXPECT_EQ(def->MaxSaetze, 9);
    ASSERT_EQ(def->Indexe.size(), 1);
    EXPECT_EQ(def->Indexe[0].Felder[0], 2);
    EXPECT_EQ(def->Indexe[0].Felder[1], 1);
    // Bare LF line ends are read as well.
    EXPECT_TRUE(ParseText(QStringLiteral("TL1,1\n0,1,1,5,1,\"A\"\n1,5,0\n")));
}

TEST(ControlTld, MalformedTextsAreRefusedWithTheirLine) {
    const char* bad[] = {
        "",                                            // empty
        "XY1,1\r\n0,1,1,1,1,\"A\"\r\n",                // wrong format mark
        "TL1,3\r\n0,1,1,1,1,\"A\"\r\n",                // fewer field lines than announced
        "TL1,1\r\n0,1,1,1,\"A\"\r\n",                  // a column missing
        "TL1,1\r\n0,1,1,1,1,A\r\n",                    // no quotes
        "TL1,1\r\n0,1,1,1,1,\"A\r\n",                  // unclosed quote
        "TL1,1\r\n0,1,1,1,1,\"A\"\r\n1,9,2\r\n1,0,0\r\n",  // fewer index lines than announced
        "TL1,1\r\n0,1,1,1,1,\"A\"\r\n1,9,1\r\n2,0,0\r\n",  // key field beyond the fields
        "TL1,1\r\n0,1,1,1,1,\"A\"\r\n1,9,1\r\n1,0,0\r\nx\r\n",  // text after the index part
        "TL1,99999999999\r\n",                          // absurd field count
        "TL1,1\r\n0,1,1,99999999999,1,\"A\"\r\n",       // number out of range
    };
    for (const char* b : bad) {
        QString err;
        EXPECT_FALSE(ControlTld::Parse(QByteArray(b), &err)) << b;
        EXPECT_TRUE(err.startsWith(QStringLiteral("Control.tld, Zeile "))) << b << " " << err.toStdString();
    }
    // Without an index part the text is a valid chain definition.
    EXPECT_TRUE(ParseText(QStringLiteral("TL1,1\r\n0,1,1,5,1,\"A\"\r\n")));
}

TEST(ControlTld, WriterOutputReadsBackTheSame) {
    TldDefinition d;
    TldField a;
    a.Flags = 1;
    a.Zeile = 16;
    a.Spalte = 2;
    a.Laenge = 30;
    a.Typ = 1;
    a.Caption = QStringLiteral("&Bank       ");
    a.Hilfe = QStringLiteral("F3 für BLZ-Datenbank");
    a.Param[1] = QStringLiteral("«RtmDir»Banken:2::0=2,1=1:2");
    a.Param[7] = QStringLiteral("BANK:ADRESSE.BANK");
    TldField b;
    b.Caption = QStringLiteral(" 4R ");
    d.Felder << a << b;
    d.MaxSaetze = 99;
    d.Indexe << TldIndex{{2, 1, 0}};
    const QByteArray bytes = ControlTld::Write(d);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.contains("\"&Bank       @F3 f\xFCr BLZ-Datenbank@1\xAB"));  // CP1252
    const auto back = ControlTld::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Felder[0].Param[1], a.Param[1]);
    EXPECT_EQ(back->Felder[0].Hilfe, a.Hilfe);
    EXPECT_EQ(back->Felder[1].Caption, b.Caption);
    EXPECT_FALSE(back->Felder[1].HatItems);
    EXPECT_EQ(back->Indexe[0].Felder[0], 2);
    EXPECT_EQ(back->MaxSaetze, 99);
}

}  // namespace
