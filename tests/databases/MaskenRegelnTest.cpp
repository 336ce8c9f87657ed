// The window-less rules of a database window's record mask, on real databases.
#include "MaskeTestSupport.h"
#include "databases/MaskenRegeln.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

namespace {

using MaskeTest::Feld;

// One row of the caption table: a database with a single record is built from felder and werte,
// and the caption computed for it is compared with erwartet.
struct CaptionCase {
    const char* what;
    // Passed only to Beschriftung as the database's name. The files on disk are called C0, C1 and
    // so on, so the name rules are driven by this argument and not by the path.
    QString datenbank;
    QList<Feld> felder;
    // Record texts from field 1 on. The list may be shorter than felder: the last row gives 3
    // texts for 20 fields.
    QStringList werte;
    // Picks the record the rule gets, a new one or the stored one, and is also passed to the rule
    // as its own flag.
    bool neu;
    QString erwartet;
};

TEST(MaskenRegeln, CaptionOfTheMaskWindow) {
    // Twenty fields, because the rules for special database names reach far back: the enquiries
    // row reads fields 3, 6, 18 and 19.
    QList<Feld> zwanzig = MaskeTest::TextFelder(20);
    QStringList zwanzigWerte;
    // Field i holds "w" plus i, so an expected text names the fields it came from: "w1 w5 w6"
    // means fields 1, 5 and 6.
    for (int i = 1; i <= 20; ++i) zwanzigWerte << QStringLiteral("w%1").arg(i);
    // The first field is unbound, so "Berg Kiel" can't come from simply joining fields 1 and 2,
    // which would give "7 Berg". Under the name Bewohner the comma rule would give "Berg, Kiel";
    // the plain blank shows that the Caption binding wins over the name.
    QList<Feld> gebunden{{QStringLiteral("Nummer")},
                         {QStringLiteral("Name"), 1, QStringLiteral("@7NAME:CAPTION.A")},
                         {QStringLiteral("Ort"), 1, QStringLiteral("@7ORT:CAPTION.B")}};
    // The order of precedence shows in the rows: a new record gets the fixed text even under a
    // special name, then bound fields count, then the special names, then fields 1 and 2.
    // "Bewohner" and "BEWOHNER" take the same rule, so case doesn't matter. An empty part drops
    // its blank in the plain rule ("Anna") but keeps its separator in the special one (", Kiel").
    const QList<CaptionCase> cases{
        {"a new record, whatever the database", QStringLiteral("Adressen"), MaskeTest::TextFelder(2),
         {QStringLiteral("A"), QStringLiteral("B")}, true, QStringLiteral("Adressen: Erfassen eines neuen Datensatzes")},
        {"a new record of a special database", QStringLiteral("Bewohner"), zwanzig, zwanzigWerte, true,
         QStringLiteral("Bewohner: Erfassen eines neuen Datensatzes")},
        {"one field only", QStringLiteral("Texte"), MaskeTest::TextFelder(1), {QStringLiteral("Gruß")}, false,
         QStringLiteral("Gruß")},
        {"fields 1 and 2", QStringLiteral("Texte"), MaskeTest::TextFelder(3),
         {QStringLiteral("Berg"), QStringLiteral("Anna"), QStringLiteral("x")}, false, QStringLiteral("Berg Anna")},
        {"a stored letter: its date as the mask shows it, not as it is stored", QStringLiteral("Briefe"),
         {{QStringLiteral("&Briefname")}, {QStringLiteral("&angelegt am"), 7}, {QStringLiteral("um"), 39, QString(), 2}},
         {QStringLiteral("XAngebot"), QStringLiteral("17122026"), QStringLiteral("16:22")}, false,
         QStringLiteral("XAngebot 17.12.2026")},
        {"a date bound to Caption", QStringLiteral("Termine"),
         {{QStringLiteral("Was"), 1, QStringLiteral("@7WAS:CAPTION.A")}, {QStringLiteral("Wann"), 7, QStringLiteral("@7WANN:CAPTION.B")}},
         {QStringLiteral("Frist"), QStringLiteral("01022027")}, false, QStringLiteral("Frist 01.02.2027")},
        {"empty field 1: field 2 alone, no leading blank", QStringLiteral("Texte"), MaskeTest::TextFelder(2),
         {QString(), QStringLiteral("Anna")}, false, QStringLiteral("Anna")},
        {"fields bound to Caption", QStringLiteral("Bewohner"), gebunden,
         {QStringLiteral("7"), QStringLiteral("Berg"), QStringLiteral("Kiel")}, false, QStringLiteral("Berg Kiel")},
        {"residents in mixed case", QStringLiteral("Bewohner"), zwanzig, zwanzigWerte, false, QStringLiteral("w2, w3")},
        {"employees", QStringLiteral("Mitarbeiter"), zwanzig, zwanzigWerte, false, QStringLiteral("w1 w5 w6")},
        {"former employees", QStringLiteral("ausgeschiedene Mitarbeiter"), zwanzig, zwanzigWerte, false,
         QStringLiteral("w1 w5 w6")},
        {"enquiries", QStringLiteral("Anfragendatenbank"), zwanzig, zwanzigWerte, false,
         QStringLiteral("w3, w6 * w18, w19")},
        {"a special name with an empty first part keeps its separator", QStringLiteral("BEWOHNER"), zwanzig,
         {QStringLiteral("1"), QString(), QStringLiteral("Kiel")}, false, QStringLiteral(", Kiel")},
    };
    // Numbers both the file and its folder (caption0/C0, caption1/C1), which keeps the cases'
    // databases apart.
    int k = 0;
    for (const CaptionCase& c : cases) {
        // The record is stored for the new-record rows too; their expected texts contain none of
        // its values.
        const QString path = MaskeTest::MakeDb(QStringLiteral("C%1").arg(k), c.felder, {{1, 0, 0}}, {c.werte},
                                               QStringLiteral("caption%1").arg(k));
        ++k;
        clsTLDBPtr db = MaskeTest::Open(path);
        // Record numbers start at 1, so Record(1) is the one record just stored.
        clsTLRecordPtr rec = c.neu ? db->NeuerRecord() : db->Record(1);
        // The record is dereferenced next, so a null one has to end the test here, along with the
        // remaining cases.
        ASSERT_TRUE(rec) << c.what;
        EXPECT_EQ(MaskenRegeln::Beschriftung(c.datenbank, *rec, c.neu), c.erwartet) << c.what;
    }
}

struct FaxCase {
    const char* what;
    QStringList captions;
    bool mitFax, mitEMail;
    // Expected field numbers, counted from 1; 0 means no such field was found or its option is
    // off.
    long fax, email;
};

TEST(MaskenRegeln, FaxAndEMailFieldsByCaption) {
    // Captions are matched without "&" and without regard to case: "Telefa&x" counts as FAX. The
    // fax check comes first and claims its caption even with the fax option off, so "Fax/Mail"
    // followed by "Name" gives 0 and 0 rather than e-mail field 1.
    const QList<FaxCase> cases{
        {"both found", {QStringLiteral("Name"), QStringLiteral("Telefa&x"), QStringLiteral("e-Mai&l")}, true, true, 2, 3},
        {"a caption with both words is a fax field only; the later MAIL field gets e-mail",
         {QStringLiteral("Fax/Mail"), QStringLiteral("Name"), QStringLiteral("E-Mail")}, true, true, 1, 3},
        {"only the first field of each kind", {QStringLiteral("Fax"), QStringLiteral("Fax 2"), QStringLiteral("Mail"),
                                               QStringLiteral("Mail 2")}, true, true, 1, 3},
        {"fax option off", {QStringLiteral("Telefax"), QStringLiteral("Mail")}, false, true, 0, 2},
        {"fax option off: a FAX+MAIL caption does not become the e-mail field",
         {QStringLiteral("Fax/Mail"), QStringLiteral("Name")}, false, true, 0, 0},
        {"e-mail option off", {QStringLiteral("Telefax"), QStringLiteral("Mail")}, true, false, 1, 0},
        {"access-key sign between the letters", {QStringLiteral("F&ax"), QStringLiteral("M&ail")}, true, true, 1, 2},
        {"lower case", {QStringLiteral("telefax"), QStringLiteral("email")}, true, true, 1, 2},
        {"none", {QStringLiteral("Name"), QStringLiteral("Ort")}, true, true, 0, 0},
    };
    for (const FaxCase& c : cases) {
        // The rule needs only captions, so the definition is put together in memory and no
        // database is created.
        TldDefinition def;
        for (const QString& cap : c.captions) {
            TldField f;
            f.Caption = cap;
            f.Typ = 1;
            def.Felder << f;
        }
        const clsControl maske(def, QStringLiteral("/tmp/X.DBD"), QStringLiteral("Control"));
        const auto r = MaskenRegeln::FindeFaxEMailFelder(maske, c.mitFax, c.mitEMail);
        EXPECT_EQ(r.Fax, c.fax) << c.what;
        EXPECT_EQ(r.EMail, c.email) << c.what;
    }
}

TEST(MaskenRegeln, RecipientFromTheNameFields) {
    struct Case {
        const char* what;
        // The order matters, since the recipient is joined in field order.
        QList<QPair<QString, QString>> felder;  // caption, content
        QString erwartet;
    };
    // A caption counts when it contains "name" in either case. Empty contents are joined like
    // others: "Berg", "" and "Kurt" give "Berg", two blanks, "Kurt".
    const QList<Case> cases{
        {"two name fields in field order",
         {{QStringLiteral("&Name"), QStringLiteral("Berg")}, {QStringLiteral("Ort"), QStringLiteral("Kiel")},
          {QStringLiteral(" Vorname "), QStringLiteral("Anna")}},
         QStringLiteral("Berg Anna")},
        {"also inside a longer word", {{QStringLiteral("Firmenname"), QStringLiteral("Holz AG")}}, QStringLiteral("Holz AG")},
        {"an empty name field leaves a double blank",
         {{QStringLiteral("Name 1"), QStringLiteral("Berg")}, {QStringLiteral("Name 2"), QString()},
          {QStringLiteral("Name 3"), QStringLiteral("Kurt")}},
         QStringLiteral("Berg  Kurt")},
        {"an empty last name field leaves one trailing blank",
         {{QStringLiteral("Name 1"), QStringLiteral("Berg")}, {QStringLiteral("Name 2"), QString()}},
         QStringLiteral("Berg ")},
        {"no name caption", {{QStringLiteral("Ort"), QStringLiteral("Kiel")}}, QString()},
    };
    for (const Case& c : cases) {
        QList<TLIOPtr> felder;
        for (const auto& [cap, inhalt] : c.felder) {
            // Bare field objects with just caption and content set are enough here; no record or
            // window stands behind them.
            auto io = std::make_shared<TLIO>();
            io->Caption = cap;
            io->Inhalt = inhalt;
            felder << io;
        }
        EXPECT_EQ(MaskenRegeln::HoleEmpfaenger(felder), c.erwartet) << c.what;
    }
}

TEST(MaskenRegeln, UsableEMailAddressAndInvoiceAdditionsList) {
    // An address passes when it has both an "@" and a dot, wherever they stand: ".@" is accepted,
    // "a@b" is not.
    const QList<QPair<QString, bool>> mails{{QStringLiteral("a@b.de"), true},   {QStringLiteral("a.b@c"), true},
                                            {QStringLiteral(".@"), true},       {QStringLiteral("a@b"), false},
                                            {QStringLiteral("a.b"), false},     {QString(), false}};
    for (const auto& [m, ok] : mails) EXPECT_EQ(MaskenRegeln::EMailBrauchbar(m), ok) << m.toStdString();

    const QString e;
    // Entry 0 is empty and leaves no trace; the list text starts with entry 1.
    EXPECT_EQ(MaskenRegeln::Rechnungszusatzliste({e, QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A|B"));
    // Entry 1 goes in without a separator even when empty, and later entries add "|" plus their
    // text only when filled. So "" then "|B", nothing for entry 3, then "|D" give "|B|D".
    EXPECT_EQ(MaskenRegeln::Rechnungszusatzliste({e, e, QStringLiteral("B"), e, QStringLiteral("D")}),
              QStringLiteral("|B|D"));
    EXPECT_EQ(MaskenRegeln::Rechnungszusatzliste(QStringList(10, e)), QString());
}

TEST(MaskenRegeln, NumberTakenAlreadyOnlyForANewRecordsWholeNumberKey) {
    const QList<Feld> nummer{{QStringLiteral("&Nummer"), 4}, {QStringLiteral("Name")}};
    // The first index is on field 1 alone and field 1 is a number, the combination for which the
    // check applies. Record 1 holds 7, record 2 holds 12.
    const QString mitNummer = MaskeTest::MakeDb(QStringLiteral("Kunden"), nummer, {{1, 0, 0}, {2, 0, 0}},
                                                {{QStringLiteral("7"), QStringLiteral("Berg")},
                                                 {QStringLiteral("12"), QStringLiteral("Adler")}});
    clsTLDBPtr db = MaskeTest::Open(mitNummer);
    clsTLRecordPtr neu = db->NeuerRecord();
    EXPECT_TRUE(MaskenRegeln::NummerVergeben(*neu, QStringLiteral("12")));
    EXPECT_TRUE(MaskenRegeln::NummerVergeben(*neu, QStringLiteral("7")));
    EXPECT_FALSE(MaskenRegeln::NummerVergeben(*neu, QStringLiteral("1")));   // "12" starts with it
    EXPECT_FALSE(MaskenRegeln::NummerVergeben(*neu, QStringLiteral("13")));
    EXPECT_FALSE(MaskenRegeln::NummerVergeben(*neu, QString()));
    // Number 12 belongs to record 2, so it is taken; the answer is still false because record 1 is
    // already stored.
    EXPECT_FALSE(MaskenRegeln::NummerVergeben(*db->Record(1), QStringLiteral("12")));  // an existing record

    // A text key, and a first index that combines field 1 with another field: no check.
    const QString text = MaskeTest::MakeDb(QStringLiteral("Texte"), {{QStringLiteral("Nummer")}, {QStringLiteral("Name")}},
                                           {{1, 0, 0}}, {{QStringLiteral("12")}});
    // The database pointer is a temporary that lives until the end of the full expression, so the
    // database stays open during the check.
    EXPECT_FALSE(MaskenRegeln::NummerVergeben(*MaskeTest::Open(text)->NeuerRecord(), QStringLiteral("12")));
    // Same fields as Kunden and the number 12 is present again; what turns the check off is the
    // first index covering fields 1 and 2.
    const QString kombi = MaskeTest::MakeDb(QStringLiteral("Kombi"), nummer, {{1, 2, 0}},
                                            {{QStringLiteral("12"), QStringLiteral("Adler")}});
    EXPECT_FALSE(MaskenRegeln::NummerVergeben(*MaskeTest::Open(kombi)->NeuerRecord(), QStringLiteral("12")));

    EXPECT_EQ(MaskenRegeln::NummerVergebenText(QStringLiteral("12")),
              QStringLiteral("Die Nummer 12 ist schon vergeben. Bitte eine neue Nummer eingeben"));
}

}  // namespace
