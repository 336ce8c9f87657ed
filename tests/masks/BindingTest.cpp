// The record binding: check box texts, linked fields, extra-field names, Changed, the refresh
// when the shown record changes elsewhere, each rich-text field with its own box, and the
// address the mask builds from its fields.
#include "MaskFixture.h"

#include "platform/storage/Adresse.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QCheckBox>
#include <QFile>
#include <QTextEdit>

using namespace MaskTest;

namespace {

class Binding : public MaskWindowTest {
protected:
    clsTLDBPtr OpenFixture() {
        const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Alles.DBD"));
        for (const char* f : {"Control.tld", "Kette19.tld"})
            QFile::copy(TestEnv::Fixture(QStringLiteral("masks/Alles.DBD/")) + QLatin1String(f), dbd + QLatin1Char('/') + QLatin1String(f));
        m_dbd = dbd;
        return Common().OpenDatabase(dbd.chopped(4));
    }
    // A mask of the fixture database with its own descriptors (the database's stay untouched).
    clsControlPtr OwnMask(const clsTLDBPtr& db) {
        return std::make_shared<clsControl>(db->Maske()->Definition(), db->Maske()->Pfad(), db->Maske()->Name());
    }
    QString m_dbd;
};

TEST_F(Binding, CheckBoxTextsBothWaysAndLinkedFields) {
    // Fields 1-3 on record field 5 (a check box with J/N and two entry fields), 4 a 1/0 box,
    // 5-7 three entry fields on record field 9.
    QList<TLIOPtr> f{Io(2, 1, 1, 1, 70, QStringLiteral("Aktiv"), 5), Io(0, 2, 1, 5, 1, QStringLiteral("A"), 5),
                     Io(0, 3, 1, 5, 1, QStringLiteral("B"), 5), Io(0, 4, 1, 1, 70, QStringLiteral("Ja"), 6),
                     Io(0, 5, 1, 5, 1, QStringLiteral("C"), 9), Io(0, 6, 1, 5, 1, QStringLiteral("D"), 9),
                     Io(0, 7, 1, 5, 1, QStringLiteral("E"), 9)};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    struct Case {
        const char* text;
        bool ticked;
    };
    for (const Case& c : {Case{"j", true}, Case{"X", true}, Case{"n", false}, Case{"", false}, Case{"0", false}, Case{"1", true}}) {
        iom.SetText(4, QString::fromUtf8(c.text));
        EXPECT_EQ(w->Check(4)->isChecked(), c.ticked) << c.text;
        EXPECT_EQ(iom.Text(4), c.ticked ? QStringLiteral("1") : QStringLiteral("0")) << c.text;
    }
    // Ticking the J/N box writes "J" into its linked entry fields; "N" in an entry field unticks.
    w->Check(1)->setChecked(true);
    EXPECT_EQ(iom.Text(1), QStringLiteral("J"));
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("J"));
    EXPECT_EQ(w->IO(3)->Text(), QStringLiteral("J"));
    w->IO(3)->SetText(QStringLiteral("N"));
    EXPECT_FALSE(w->Check(1)->isChecked());
    EXPECT_EQ(w->IO(2)->Text(), QStringLiteral("N"));
    // Typing in the middle one of three: the next, then the first, each reported once.
    std::vector<long> changes;
    QObject::connect(&iom, &IOM::Change, [&](long i) { changes.push_back(i); });
    Type(w, 6, QStringLiteral("x"));
    EXPECT_EQ(w->IO(5)->Text(), QStringLiteral("x"));
    EXPECT_EQ(w->IO(7)->Text(), QStringLiteral("x"));
    EXPECT_EQ(changes, (std::vector<long>{6, 7, 5}));
    // Outside the fields: nothing read, nothing written.
    iom.SetText(0, QStringLiteral("a"));
    iom.SetText(8, QStringLiteral("a"));
    EXPECT_TRUE(iom.Text(0).isEmpty());
    EXPECT_TRUE(iom.Text(8).isEmpty());
    // A button click writes every field's text into its descriptor.
    w->cmdButton_Click(1);
    EXPECT_EQ(f[0]->Inhalt, QStringLiteral("N"));
    EXPECT_EQ(f[3]->Inhalt, QStringLiteral("1"));
    EXPECT_EQ(f[5]->Inhalt, QStringLiteral("x"));
}

TEST_F(Binding, ExtraFieldNamesChangedAndTheRefresh) {
    clsTLDBPtr db = OpenFixture();
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->SetFeld(21, QStringLiteral("Bonn"));
    r->ZusatzfeldSetzen(QStringLiteral("Farbe"), QStringLiteral("blau"));
    r->ZusatzfeldSetzen(QStringLiteral("1Zahl"), QStringLiteral("7"));
    r->Speichern();
    clsTLRecordPtr other = db->NeuerRecord();
    other->SetFeld(1, QStringLiteral("Anders"));
    other->Speichern();
    const long nr = r->SatzNr();

    clsControlPtr mask = OwnMask(db);
    mask->Item(22)->FeldNr = -1;
    mask->Item(22)->ZusatzName = QStringLiteral("Farbe");
    mask->Item(23)->FeldNr = -1;
    mask->Item(23)->ZusatzName = QStringLiteral("1Zahl");
    IOM iom;
    iom.SetMaske(mask);
    iom.SetRecord(db->Record(nr));
    iom.Show();
    Settle();
    EXPECT_EQ(iom.Text(22), QStringLiteral("blau"));
    EXPECT_EQ(iom.Text(23), QStringLiteral("7"));
    iom.SetText(22, QStringLiteral("grün"));
    iom.SetText(23, QStringLiteral("8"));

    // Changed compares the mask's text with the record, by field number or through the mask.
    iom.SetText(1, QStringLiteral("Neu"));
    EXPECT_TRUE(iom.Changed(1));
    EXPECT_FALSE(iom.Changed(2));
    iom.SetUseMask(true);
    EXPECT_TRUE(iom.Changed(1));
    EXPECT_FALSE(iom.Changed(99));  // no descriptor bound to it

    // Infos are filled with every refresh: they count the refills.
    int refills = 0;
    QObject::connect(&iom, &IOM::GetInfo, [&](const clsTLRecordPtr&, long, QString&, QString&, QPixmap&) { ++refills; });
    EXPECT_TRUE(iom.UpdateRecord());
    EXPECT_EQ(refills, 0);  // never during the mask's own save
    clsTLRecordPtr stored = db->Record(nr);
    EXPECT_EQ(stored->Wert(QStringLiteral("Farbe")), QStringLiteral("grün"));
    EXPECT_EQ(stored->Wert(QStringLiteral("1Zahl")), QStringLiteral("7"));  // a digit name is never written
    EXPECT_EQ(stored->Feld(1), QStringLiteral("Neu"));

    // Another database object changes another record: nothing; the shown one: refilled.
    clsTLDBPtr second = Common().OpenDatabase(m_dbd.chopped(4));
    iom.SetText(21, QStringLiteral("ungespeichert"));
    clsTLRecordPtr o = second->Record(other->SatzNr());
    o->SetFeld(1, QStringLiteral("Anders 2"));
    o->Speichern();
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(iom.Text(21), QStringLiteral("ungespeichert"));
    clsTLRecordPtr s = second->Record(nr);
    s->SetFeld(21, QStringLiteral("Köln"));
    s->Speichern();
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(iom.Text(21), QStringLiteral("Köln"));
}

// What the user typed and has not saved yet survives the refresh when another object saves the
// shown record; the save then keeps both: the other object's field and the typed one.
TEST_F(Binding, TypedEntriesSurviveARefreshAndTheSaveKeepsBothChanges) {
    clsTLDBPtr db = OpenFixture();
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, QStringLiteral("Muster"));
    r->SetFeld(21, QStringLiteral("Bonn"));
    r->Speichern();
    const long nr = r->SatzNr();
    IOM iom;
    iom.SetMaske(OwnMask(db));
    iom.SetRecord(db->Record(nr));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    Type(w, 1, QStringLiteral("Neumann"));
    clsTLDBPtr second = Common().OpenDatabase(m_dbd.chopped(4));
    clsTLRecordPtr s = second->Record(nr);
    s->SetFeld(21, QStringLiteral("Köln"));
    s->Speichern();
    EXPECT_EQ(w->IO(1)->Text(), QStringLiteral("Neumann"));
    EXPECT_EQ(w->IO(21)->Text(), QStringLiteral("Köln"));
    ASSERT_TRUE(iom.UpdateRecord());
    EXPECT_EQ(Stored(m_dbd, nr, 1), QStringLiteral("Neumann"));
    EXPECT_EQ(Stored(m_dbd, nr, 21), QStringLiteral("Köln"));
}

TEST_F(Binding, EachRichTextFieldKeepsItsOwnText) {
    // Two rich-text memos on one mask: each box reads and writes its own record field.
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Zwei.DBD"));
    QFile tld(dbd + QStringLiteral("/Control.tld"));
    ASSERT_TRUE(tld.open(QIODevice::WriteOnly));
    tld.write("TL1,2\r\n34,1,2,77,278,\"Erste@@7ERSTE\"\r\n34,4,2,77,278,\"Zweite@@7ZWEITE\"\r\n1, 2147483647, 0\r\n");
    tld.close();
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->NeuerRecord();
    RichTextBox a, b;
    a.SetText(QStringLiteral("Alpha"));
    b.SetText(QStringLiteral("Beta"));
    r->SetFeld(1, a.TextRTF());
    r->SetFeld(2, b.TextRTF());
    r->Speichern();
    IOM iom;
    iom.SetRecord(db->Record(r->SatzNr()));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    EXPECT_EQ(RichTextBox(w->RTFBox(1)->document()).Text(), QStringLiteral("Alpha"));
    EXPECT_EQ(RichTextBox(w->RTFBox(2)->document()).Text(), QStringLiteral("Beta"));
    RichTextBox(w->RTFBox(1)->document()).SetText(QStringLiteral("Alpha 2"));
    EXPECT_TRUE(iom.UpdateRecord());
    RichTextBox first, second;
    first.SetTextRTF(Stored(dbd, r->SatzNr(), 1));
    second.SetTextRTF(Stored(dbd, r->SatzNr(), 2));
    EXPECT_EQ(first.Text(), QStringLiteral("Alpha 2"));
    EXPECT_EQ(second.Text(), QStringLiteral("Beta"));
    EXPECT_EQ(w->TextRTF(), iom.Text(2));  // TextRTF still means the last rich-text field

    // With a maximum length typing stops there.
    IOM limited;
    limited.Window()->SetMaxRTFLength(5);
    ASSERT_TRUE(limited.Create(QList<TLIOPtr>{Io(2, 1, 1, 20, 0x116, QStringLiteral("Notiz"))}));
    limited.Show();
    Settle();
    QTextEdit* box = limited.Window()->RTFBox(1);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abcdefg"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("abcde"));
}

struct RecordOwner : IIOMOwner {
    clsTLRecordPtr record;
    std::optional<QVariant> Object(const QString& t, QObject*) override {
        if (t.toUpper() == QLatin1String("RECORD") && record) return QVariant::fromValue(record);
        return std::nullopt;
    }
};

TEST_F(Binding, AddressFromThePostalCodeFieldAndOtherObjects) {
    // Name lines, street and "&PLZ/Ort" in fields 1-4, a fifth field without.
    QList<TLIOPtr> f{Io(0, 1, 1, 20, 1, QStringLiteral("Name 1")), Io(0, 2, 1, 20, 1, QStringLiteral("Name 2")),
                     Io(0, 3, 1, 20, 1, QStringLiteral("Straße")), Io(0, 4, 1, 20, 1, QStringLiteral("&PLZ/Ort")),
                     Io(0, 5, 1, 20, 1, QStringLiteral("Notiz"))};
    IOM iom;
    ASSERT_TRUE(iom.Create(f));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    const QStringList texts{QStringLiteral("Erika"), QStringLiteral("Muster"), QStringLiteral("Weg 1"), QStringLiteral("12345 Ort"), QString()};
    for (int i = 0; i < 5; ++i) iom.SetText(i + 1, texts[i]);
    w->IO(2)->SetFocus();
    Settle();
    ASSERT_EQ(w->ActiveField(), 2);
    const auto adr = w->Object(QStringLiteral("Adresse"));
    ASSERT_TRUE(adr.has_value());
    const AdressePtr a = adr->value<AdressePtr>();
    EXPECT_EQ(a->NAME1, QStringLiteral("Erika"));
    EXPECT_EQ(a->NAME2, QStringLiteral("Muster"));
    EXPECT_EQ(a->STRASSE, QStringLiteral("Weg 1"));
    EXPECT_EQ(a->PLZORT, QStringLiteral("12345 Ort"));
    // "PLZ" in the caption of field 2 only: no address.
    QList<TLIOPtr> g{Io(0, 1, 1, 20, 1, QStringLiteral("Name")), Io(0, 2, 1, 20, 1, QStringLiteral("PLZ"))};
    IOM two;
    ASSERT_TRUE(two.Create(g));
    EXPECT_FALSE(two.Window()->Object(QStringLiteral("ADRESSE")).has_value());
    // A set default address answers first.
    two.SetDefAdress(std::make_shared<Adresse>());
    EXPECT_EQ(two.Window()->Object(QStringLiteral("ADRESSE"))->value<AdressePtr>(), two.DefAdress());

    // "RECORD": the owner's answer, else the shown record; the controller's own Object gives
    // no record.
    clsTLDBPtr db = OpenFixture();
    clsTLRecordPtr r = db->NeuerRecord();
    r->Speichern();
    IOM shown;
    shown.SetRecord(db->Record(r->SatzNr()));
    EXPECT_EQ(shown.Window()->Object(QStringLiteral("Record"))->value<clsTLRecordPtr>(), shown.Record());
    EXPECT_FALSE(shown.Object(QStringLiteral("RECORD"), static_cast<QObject*>(nullptr)).has_value());
    RecordOwner owner;
    owner.record = db->NeuerRecord();
    shown.SetOwner(&owner);
    EXPECT_EQ(shown.Window()->Object(QStringLiteral("RECORD"))->value<clsTLRecordPtr>(), owner.record);
    EXPECT_FALSE(w->Object(QStringLiteral("Sonstiges")).has_value());
}

TEST_F(Binding, MissingDescriptorsAreReported) {
    IOM iom;
    TestEnv::Dialogs() << MB::IdOK << MB::IdOK;
    EXPECT_FALSE(iom.Create(std::nullopt));
    EXPECT_FALSE(iom.CreateTLIO(nullptr));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Keine Feldinformation für eine Datenmaske vorhanden."));
    EXPECT_EQ(shown[0].title, QStringLiteral("IOM.Create"));
    EXPECT_EQ(shown[0].flags, 16);
    EXPECT_EQ(shown[1].title, QStringLiteral("IOM-Create"));
    // A mask is built once: a second Create answers true and changes nothing.
    ASSERT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 1, QStringLiteral("A"))}));
    EXPECT_TRUE(iom.Create(QList<TLIOPtr>{Io(0, 1, 1, 10, 1, QStringLiteral("A")), Io(0, 2, 1, 10, 1, QStringLiteral("B"))}));
    EXPECT_EQ(iom.Felder(), 1);
}

}  // namespace
