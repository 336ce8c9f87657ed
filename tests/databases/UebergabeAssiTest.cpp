// The transfer wizard driven through its pages: a field-selection file written and read again,
// the transfer file written under the progress window, and the question before an existing file
// of another name is replaced.
#include "TestEnv.h"
#include "databases/DatenbankenTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/frmTLAssistent.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace DatenbankenTest;

namespace {

using DatenbankenTest::Lies;

// Chooses a way on page 1 and moves on to page 2. The option counts from 1, the list of radio
// buttons from 0. An answer to a dialog that this click opens has to be queued before the call. A
// failed ASSERT leaves only this helper, not the test that called it.
void Weg(frmTLAssistent* w, int option) {
    const auto radios = w->Data(1)->Control->findChildren<QRadioButton*>();
    ASSERT_GE(radios.size(), option);
    radios[option - 1]->click();
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
}

// Gives null when the element's control is not a check box, which is why the first test asserts
// the boxes before it uses them.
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
    // The controller gets a plain pointer while the unique_ptr here keeps the list, so the pointer
    // is taken back before the test ends.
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
    // Queued before the click, because the click that finishes way 3 asks for the name of the
    // selection file.
    TestEnv::Dialogs() << def;
    w->MainButton(1)->click();
    // One line per field in field order, 1 for ticked and 0 for not. The memo field has no box but
    // still gets its 0, so line numbers and field numbers stay in step.
    EXPECT_EQ(Lies(def), "1\r\n0\r\n1\r\n0\r\n");
    // An object released with deleteLater goes away only when this event is delivered. No event
    // loop runs here, so the test delivers it before it starts the next wizard.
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
    // "Nein" has to come first: it leaves the old file in place, so the second round again finds a
    // file to ask about. The other way round, the comparison with "alt" would fail.
    for (const int antwort : {MB::IdNo, MB::IdYes}) {
        // Also forgets the dialogs shown in the last round, so that the search below can only find
        // this round's question.
        TestEnv::Dialogs().Clear();
        c->UebergabeStarten(1);
        w = c->UebergabeAssistent();
        ASSERT_TRUE(w);
        TestEnv::Dialogs() << def;
        Weg(w, 2);
        EXPECT_TRUE(Box(w, 1)->isChecked());
        EXPECT_FALSE(Box(w, 2)->isChecked());
        EXPECT_TRUE(Box(w, 3)->isChecked());
        // The name is given with .csv, but target 1 writes Liste.DOC, so the question is about
        // that file. The queue holds the answers in the order the wizard asks: first the file
        // name, then yes or no.
        TestEnv::Dialogs() << folder + "/Liste.csv" << antwort;
        w->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool gefragt = false;
        for (const auto& s : TestEnv::Dialogs().ShownDialogs())
            if (s.kind == u"MsgBox" && s.text.contains("Liste.DOC ist bereits vorhanden")) gefragt = true;
        EXPECT_TRUE(gefragt) << antwort;
        // With "Ja" the file has a header line and the two ticked columns only. The date 10052004
        // appears as 10.05.2004, the quotes in "ja" are doubled, and the empty date of the second
        // row becomes a pair of quotes.
        EXPECT_EQ(Lies(doc), antwort == MB::IdNo ? QByteArray("alt\r\n") : golden) << antwort;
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
    // Compares the addresses: the wizard must be handed the controller's own database object, not
    // a second one opened on the same file.
    EXPECT_EQ(db->value<clsTLDBPtr>().get(), TLDatenbankenPruefung(*c).Datenbank().get());
    w->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After closing and the delivered deletion, the controller must no longer hand out the wizard.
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
    // Ş, Ł and ź are missing from the Western Windows code page, while ó is in it as F3. The
    // second value therefore mixes letters that are lost with one that survives.
    liste->EintragHinzufuegen({"Şahin", "Łódź-Allee 3"}, "R2");
    TLDatenbankenPruefung(*c).SetfrmSelektierte(liste.get());
    const QString def = folder + "/Wahl.def";
    {
        QFile f(def);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A selection file written by hand, with one line for each of the two fields, both ticked.
        f.write("1\r\n1\r\n");
    }
    const QString txt = folder + "/Liste.TXT";
    // "Nein" first again: the check that no file exists only holds before the round with "Ja" has
    // written one.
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
        // Stays empty when the question never came, and then the two checks for the named values
        // fail.
        QString frage;
        for (const auto& s : TestEnv::Dialogs().ShownDialogs())
            if (s.kind == u"MsgBox" && s.text.contains(u"Windows-Zeichensatz")) frage = s.text;
        // Rows count from 1 in the list and are also named by their first field, so Şahin in the
        // second entry is "Zeile 2 (Şahin)". Every affected field of the row is named on its own.
        EXPECT_TRUE(frage.contains(u"Zeile 2 (Şahin), Feld „Name“: „Şahin“")) << frage.toStdString();
        EXPECT_TRUE(frage.contains(u"Zeile 2 (Şahin), Feld „Straße“: „Łódź-Allee 3“")) << frage.toStdString();
        EXPECT_FALSE(frage.contains(u"Müller")) << frage.toStdString();
        // The literals are split after \xDF and \xF3 because a hex escape takes in all hex digits
        // that follow, and the next letters, e and d, are such digits.
        if (antwort == MB::IdNo) EXPECT_FALSE(QFile::exists(txt));
        else EXPECT_EQ(Lies(txt), QByteArray("\"M\xFCller\";\"Hauptstra\xDF" "e 1\"\r\n\"?ahin\";\"?\xF3" "d?-Allee 3\"\r\n"));
    }
    TLDatenbankenPruefung(*c).SetfrmSelektierte(nullptr);
    Schliesse(c);
}
