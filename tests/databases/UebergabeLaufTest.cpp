// The transfer: the wizard driven through its pages as the database window runs it (a
// field-selection file written and read again, the transfer file written under the progress
// window, the question before an existing file of another name is replaced), and the run driven
// through its own header with a real SQLite database, a selected-records list of real rows, the
// progress runs that run it, and a window that answers their questions.
#include "databases/UebergabeLauf.h"

#include "DatenbankenTestSupport.h"
#include "TestEnv.h"

#include "databases/FortschrittsLauf.h"
#include "wizard/IAssistentOwner.h"

#include "platform/widgets/DialogDriver.h"
#include "wizard/frmTLAssistent.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace DatenbankenTest;
using TestDb::MakeDb;

namespace {


// The wizard on page 1 takes way `option` (1 all fields, 2 by a selection file, 3 editing one).
void Weg(frmTLAssistent* w, int option) {
    const auto radios = w->Data(1)->Control->findChildren<QRadioButton*>();
    ASSERT_GE(radios.size(), option);
    radios[option - 1]->click();
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
}

QCheckBox* Box(frmTLAssistent* w, long i) { return qobject_cast<QCheckBox*>(w->Data(i)->Control.data()); }

}  // namespace

TEST(UebergabeAssi, SelectionFileThenTransferFile) {
    const QString folder = TestEnv::Folder("uebergabe");
    const QString path = MakeDb(folder, "Adressen", {"&Name", "Tel./Fax-Nr.", "Geb.-Datum", "Notizen"}, {{1, 0, 0}}, {},
                                2147483647, {1, 2, 7, 22});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    auto liste = std::make_unique<frmList>();
    liste->SetFORMATSTRING(QStringLiteral("Name|Tel|Datum|Notiz"));
    liste->Load();
    liste->EintragHinzufuegen({"Meier; Söhne", "0221/1", "10052004", "x"}, "R1");
    liste->EintragHinzufuegen({"Sagt \"ja\"", "", "", ""}, "R2");
    TLDatenbankenPruefung(*c).SetfrmSelektierte(liste.get());

    // Way 3: the ticks go into a selection file.
    c->UebergabeStarten(1);
    frmTLAssistent* w = c->UebergabeAssistent();
    ASSERT_TRUE(w);
    Weg(w, 3);
    EXPECT_EQ(w->Elemente(), 4);
    ASSERT_TRUE(Box(w, 1) && Box(w, 2) && Box(w, 3));
    EXPECT_EQ(w->Data(4)->Typ, atLabel);  // the memo field cannot be transferred
    EXPECT_EQ(Box(w, 2)->text(), "Tel./Fax-Nr.");
    Box(w, 1)->setChecked(true);
    Box(w, 3)->setChecked(true);
    const QString def = folder + "/Wahl.def";
    TestEnv::Dialogs() << def;
    w->MainButton(1)->click();
    EXPECT_EQ(TestFiles::ReadBytes(def, "<fehlt>"), "1\r\n0\r\n1\r\n0\r\n");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Way 2: the file ticks the boxes; the transfer goes to Liste.DOC, which exists: No keeps it.
    const QString doc = folder + "/Liste.DOC";
    {
        QFile alt(doc);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }
    // The Windows code page of the runtime's line writer: "ö" is the byte F6.
    const QByteArray golden = "\"Name\";\"Geb-Datum\"\r\n\"Meier; S\xF6hne\";\"10.05.2004\"\r\n\"Sagt \"\"ja\"\"\";\"\"\r\n";
    for (const int antwort : {MB::IdNo, MB::IdYes}) {
        TestEnv::Dialogs().Clear();
        c->UebergabeStarten(1);
        w = c->UebergabeAssistent();
        ASSERT_TRUE(w);
        TestEnv::Dialogs() << def;
        Weg(w, 2);
        EXPECT_TRUE(Box(w, 1)->isChecked());
        EXPECT_FALSE(Box(w, 2)->isChecked());
        EXPECT_TRUE(Box(w, 3)->isChecked());
        TestEnv::Dialogs() << folder + "/Liste.csv" << antwort;
        w->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool gefragt = false;
        for (const auto& s : TestEnv::Dialogs().ShownDialogs())
            if (s.kind == u"MsgBox" && s.text.contains("Liste.DOC ist bereits vorhanden")) gefragt = true;
        EXPECT_TRUE(gefragt) << antwort;
        EXPECT_EQ(TestFiles::ReadBytes(doc, "<fehlt>"), antwort == MB::IdNo ? QByteArray("alt\r\n") : golden) << antwort;
    }
    EXPECT_FALSE(QFile::exists(folder + "/Liste.csv"));
    TLDatenbankenPruefung(*c).SetfrmSelektierte(nullptr);
    Schliesse(c);
}

// The wizard's owner answers for the controller.
TEST(UebergabeAssi, OwnerIsTheController) {
    const QString folder = TestEnv::Folder("uebergabe-eigner");
    const QString path = MakeDb(folder, "Klein", {"&Name"});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    c->UebergabeStarten(2);
    frmTLAssistent* w = c->UebergabeAssistent();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Owner());
    const std::optional<QVariant> db = w->Owner()->Object(QStringLiteral("DATENSATZ"));
    ASSERT_TRUE(db.has_value());
    EXPECT_EQ(db->value<clsTLDBPtr>().get(), TLDatenbankenPruefung(*c).Datenbank().get());
    w->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c->UebergabeAssistent());
    Schliesse(c);
}

// Letters the transfer file's code page does not know (Turkish, Polish) are not turned into "?"
// without a word: the user is asked, naming the rows and fields; "Nein" writes no file, "Ja"
// writes it as the code page can.
TEST(UebergabeAssi, ValuesTheFileCannotHoldAreNamedBeforeItIsWritten) {
    const QString folder = TestEnv::Folder("uebergabe-zeichen");
    const QString path = MakeDb(folder, "Adressen", {"&Name", "Straße"});
    auto a = std::make_shared<ArgDict>();
    a->Set(QStringLiteral("DB"), path);
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    auto liste = std::make_unique<frmList>();
    liste->SetFORMATSTRING(QStringLiteral("Name|Straße"));
    liste->Load();
    liste->EintragHinzufuegen({"Müller", "Hauptstraße 1"}, "R1");
    liste->EintragHinzufuegen({"Şahin", "Łódź-Allee 3"}, "R2");
    TLDatenbankenPruefung(*c).SetfrmSelektierte(liste.get());
    const QString def = folder + "/Wahl.def";
    {
        QFile f(def);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\r\n1\r\n");
    }
    const QString txt = folder + "/Liste.TXT";
    for (const int antwort : {MB::IdNo, MB::IdYes}) {
        TestEnv::Dialogs().Clear();
        c->UebergabeStarten(3);
        frmTLAssistent* w = c->UebergabeAssistent();
        ASSERT_TRUE(w);
        TestEnv::Dialogs() << def;
        Weg(w, 2);
        TestEnv::Dialogs() << folder + "/Liste.csv" << antwort;
        w->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QString frage;
        for (const auto& s : TestEnv::Dialogs().ShownDialogs())
            if (s.kind == u"MsgBox" && s.text.contains(u"Windows-Zeichensatz")) frage = s.text;
        EXPECT_TRUE(frage.contains(u"Zeile 2 (Şahin), Feld „Name“: „Şahin“")) << frage.toStdString();
        EXPECT_TRUE(frage.contains(u"Zeile 2 (Şahin), Feld „Straße“: „Łódź-Allee 3“")) << frage.toStdString();
        EXPECT_FALSE(frage.contains(u"Müller")) << frage.toStdString();
        if (antwort == MB::IdNo) EXPECT_FALSE(QFile::exists(txt));
        else EXPECT_EQ(TestFiles::ReadBytes(txt, "<fehlt>"), QByteArray("\"M\xFCller\";\"Hauptstra\xDF" "e 1\"\r\n\"?ahin\";\"?\xF3" "d?-Allee 3\"\r\n"));
    }
    TLDatenbankenPruefung(*c).SetfrmSelektierte(nullptr);
    Schliesse(c);
}

namespace {

// The window both runs work for: its database and its list of the given records; a list row's
// texts are read from its record as it is now.
class Fenster : public UebergabeLauf::Fenster, public FortschrittsLauf::Fenster {
public:
    Fenster(const clsTLDBPtr& db, const QList<long>& saetze) : m_db(db), m_liste(new frmList()) {
        m_liste->SetFORMATSTRING(QStringLiteral("Name|Ort|Notiz"));
        m_liste->Load();
        for (long s : saetze) m_liste->EintragHinzufuegen({QStringLiteral("Zeile %1").arg(s), QString(), QString()}, QStringLiteral("R%1").arg(s));
    }
    ~Fenster() override { delete m_liste.data(); }

    clsTLDBPtr Datenbank() const override { return m_db; }
    frmList* Liste() const override { return m_liste; }
    bool Bewohner() const override { return false; }
    QString FeldTitel(long) const override { return QString(); }
    long Treffer() const override { return m_liste ? m_liste->GridRows() : 0; }
    bool ZeileLesen(long row, QStringList& texte) override {
        texte.clear();
        if (!m_liste || row < 1 || row > m_liste->GridRows()) return false;
        const clsTLRecordPtr r = m_db->Record(m_liste->RowKey(row).mid(1).toLong());
        for (long f = 1; r && f <= 3; ++f) texte << r->Feld(f);
        return r != nullptr;
    }
    IAssistentOwner* AssistentenEigner(frmTLAssistent& a) override {
        struct Eigner : QObject, IAssistentOwner {
            using QObject::QObject;
        };
        return new Eigner(&a);
    }
    bool GridOffen() const override { return true; }
    void Selektieren() override {}
    void Uebergabe() override { uebergabe->Uebergabe(); }

    UebergabeLauf* uebergabe = nullptr;

private:
    clsTLDBPtr m_db;
    QPointer<frmList> m_liste;
};

// The runs of a window, children of its controller.
struct Laeufe {
    explicit Laeufe(Fenster& f)
        : fortschritt(new FortschrittsLauf(f, &controller, laeufe)), uebergabe(new UebergabeLauf(f, *fortschritt, &controller)) {
        f.uebergabe = uebergabe;
    }
    QObject controller;
    long laeufe = 0;
    FortschrittsLauf* fortschritt;
    UebergabeLauf* uebergabe;
};

// Three records of name, town and a memo field (which cannot be transferred).
QString Adressen(const QString& folder) {
    return TestDb::MakeDb(folder, QStringLiteral("Adressen"), {QStringLiteral("&Name"), QStringLiteral("Ort"), QStringLiteral("Notizen")},
                                   {{1, 0, 0}},
                                   {{QStringLiteral("Meier"), QStringLiteral("Köln"), QString()},
                                    {QStringLiteral("Sagt \"ja\""), QStringLiteral("Bonn"), QString()},
                                    {QStringLiteral("Schulz"), QStringLiteral("Ulm"), QString()}},
                                   2147483647, {1, 1, 22});
}


}  // namespace

TEST(UebergabeLauf, TheTickedFieldsOfTheListedRecordsAsTheyAreNowGoIntoTheFileOfTheTarget) {
    const QString folder = TestEnv::Folder(QStringLiteral("uebergabelauf"));
    const QString path = Adressen(folder);
    Fenster f(DatenbankenTest::Open(path), {2, 1});
    Laeufe l(f);
    // Changed after the selection listed it: the file takes the record as it is now.
    {
        clsTLRecordPtr r = DatenbankenTest::Open(path)->Record(1);
        r->SetFeld(2, QStringLiteral("Köln-Süd"));
        r->Speichern();
    }
    l.uebergabe->UebergabeStarten(3);
    frmTLAssistent* w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    EXPECT_EQ(l.uebergabe->UebergabeTitel(), QStringLiteral("Datenübergabe nach Microsoft Access"));
    ASSERT_NO_FATAL_FAILURE(Weg(w, 1));
    EXPECT_EQ(w->Elemente(), 3);
    ASSERT_TRUE(Box(w, 1) && Box(w, 2));
    EXPECT_EQ(w->Data(3)->Typ, atLabel);  // the memo field cannot be transferred
    Box(w, 1)->setChecked(true);
    Box(w, 2)->setChecked(true);
    // The file's extension follows the target.
    TestEnv::Dialogs() << folder + QStringLiteral("/Liste.csv");
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(l.uebergabe->UebergabeAssistent());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Liste.csv")));
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/Liste.TXT"), "<fehlt>"), QByteArray("\"Sagt \"\"ja\"\"\";\"Bonn\"\r\n\"Meier\";\"K\xF6ln-S\xFC" "d\"\r\n"));
    // The progress window ran the transfer and closed.
    EXPECT_FALSE(l.fortschritt->Fortschritt());
    // The list's buttons make the wizard forget its target.
    l.uebergabe->ZielVergessen();
    EXPECT_EQ(l.uebergabe->UebergabeTitel(), QString());
}

TEST(UebergabeLauf, ASelectionFileWrittenByWay3TicksTheBoxesOfWay2) {
    const QString folder = TestEnv::Folder(QStringLiteral("uebergabelauf-def"));
    const QString path = Adressen(folder);
    Fenster f(DatenbankenTest::Open(path), {3});
    Laeufe l(f);
    l.uebergabe->DefFelderLeeren(3);
    EXPECT_EQ(l.uebergabe->DefFelder(), (std::vector<long>{0, 0, 0, 0, 0}));

    l.uebergabe->UebergabeStarten(1);
    frmTLAssistent* w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(Weg(w, 3));
    Box(w, 2)->setChecked(true);
    const QString def = folder + QStringLiteral("/Wahl.def");
    TestEnv::Dialogs() << def;
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TestFiles::ReadBytes(def, "<fehlt>"), QByteArray("0\r\n1\r\n0\r\n"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Wahl.DOC")));

    l.uebergabe->UebergabeStarten(1);
    w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << def;
    ASSERT_NO_FATAL_FAILURE(Weg(w, 2));
    EXPECT_FALSE(Box(w, 1)->isChecked());
    EXPECT_TRUE(Box(w, 2)->isChecked());
    EXPECT_EQ(l.uebergabe->DefFelder().at(2), 1);
    TestEnv::Dialogs() << folder + QStringLiteral("/Orte.DOC");
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A file for the word processor heads its column.
    EXPECT_EQ(TestFiles::ReadBytes(folder + QStringLiteral("/Orte.DOC"), "<fehlt>"), QByteArray("\"Ort\"\r\n\"Ulm\"\r\n"));
}

TEST(UebergabeLauf, AFileThatCannotBeWrittenIsToldAndLeavesNothing) {
    const QString folder = TestEnv::Folder(QStringLiteral("uebergabelauf-fehlt"));
    const QString path = Adressen(folder);
    Fenster f(DatenbankenTest::Open(path), {1});
    Laeufe l(f);
    l.uebergabe->UebergabeStarten(3);
    frmTLAssistent* w = l.uebergabe->UebergabeAssistent();
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(Weg(w, 1));
    Box(w, 1)->setChecked(true);
    // A folder that does not exist.
    const QString ziel = folder + QStringLiteral("/fehlt/Liste.TXT");
    TestEnv::Dialogs() << ziel << MB::IdOK;
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, QStringLiteral("MsgBox"));
    EXPECT_EQ(shown.back().title, QStringLiteral("Achtung"));
    EXPECT_TRUE(shown.back().text.contains(ziel)) << shown.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(ziel));
    EXPECT_FALSE(QDir(folder + QStringLiteral("/fehlt")).exists());
    EXPECT_FALSE(l.fortschritt->Fortschritt());
}
