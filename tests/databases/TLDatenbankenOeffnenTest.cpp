// Opening a database window: what GoNew takes from the argument dictionary, what Go shows, and
// the commands the grid window offers.
#include "DatenbankenTestSupport.h"
#include "core/TLStart.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"

#include <QApplication>
#include <QSignalSpy>

#include <algorithm>
#include <map>

namespace {

using DatenbankenTest::Kommandos;
using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

using DatenbankenTest::Args;

// Opens TLDatenbanken controllers with different argument dictionaries and checks the result from
// two sides: the grid window the user gets, and the controller's inner state read through
// TLDatenbankenPruefung. A test builds a database, wraps it or its path in Args, opens the
// controller and ends it again with Schliesse. The table-driven tests repeat this for each row,
// and a scoped trace names the row that failed. Answers to message boxes are queued before the
// call that shows them. The address records are stored as Berg, Adler, Cramer, out of name order,
// so the record shown first tells which sort is in effect.
QString Adressen() { return GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")}); }

// Each row changes one ready-made dictionary and states what GoNew must return: -1 when the window
// opened, 0 when the dictionary gives no usable database. The shared objects are declared before
// the table because its lambdas hold them by reference.
TEST(TLDatenbankenOeffnen, WhatTheDictionaryGivesAndWhatItDoesNot) {
    const QString path = Adressen();
    clsTLDBPtr db = DatenbankenTest::Open(path);
    // Serves twice: as an object that is no database under "DB", and as the caller's object under
    // "Daten". It has to outlive the controllers that are given its address.
    QObject daten;
    // setzen edits the dictionary before the call. pruefen looks at the controller afterwards and
    // may be null, as in the rows that expect 0; then only the return value and the window are
    // checked.
    struct Fall {
        const char* name;
        std::function<void(ArgDict&)> setzen;
        long ergebnis;
        std::function<void(TLDatenbankenPruefung&)> pruefen;
    };
    const std::vector<Fall> faelle = {
        {"no DB key", [](ArgDict& a) { a.Remove(QStringLiteral("DB")); }, 0, nullptr},
        {"another object", [&](ArgDict& a) { a.Set(QStringLiteral("DB"), QVariant::fromValue<QObject*>(&daten)); }, 0, nullptr},
        {"a number", [](ArgDict& a) { a.Set(QStringLiteral("DB"), 17); }, 0, nullptr},
        {"an empty text", [](ArgDict& a) { a.Set(QStringLiteral("DB"), QString()); }, 0, nullptr},
        {"a path", [&](ArgDict& a) { a.Set(QStringLiteral("DB"), path); }, -1,
         [&](TLDatenbankenPruefung& p) {
             // A failed ASSERT leaves only this lambda, not the test. That is enough to keep the
             // next line from using a null database.
             ASSERT_TRUE(p.Datenbank());
             EXPECT_EQ(p.Datenbank()->Anzahl(), 3);
         }},
        {"defaults", [](ArgDict&) {}, -1,
         [](TLDatenbankenPruefung& p) {
             EXPECT_TRUE(p.MitFaxButton());
             EXPECT_TRUE(p.MitEMailButton());
             EXPECT_FALSE(p.MitSpecialButton());
             EXPECT_FALSE(p.AutoSelect());
             EXPECT_FALSE(p.AufkleberButton());
             EXPECT_FALSE(p.NoList());
             EXPECT_FALSE(p.NoViw());
             EXPECT_EQ(p.Caption(), QStringLiteral("Adressen"));
             EXPECT_EQ(p.DBName(), QStringLiteral("Adressen"));
             // The help context comes from GoNew's first argument, not from the dictionary.
             EXPECT_EQ(p.HelpContextID(), 30010);
             // Field count 17 plus one, from 0.
             EXPECT_EQ(p.DefFelder().size(), 19u);
             // Index 0 or missing sorts by index 1: Adler first.
             EXPECT_EQ(p.c.frmGridWindow()->Record()->Feld(1), QStringLiteral("Adler"));
         }},
        {"fax and mail off", [](ArgDict& a) {
             // These two switches go by their value, and both a Boolean false and the text "False"
             // turn them off.
             a.Set(QStringLiteral("MitFaxButton"), false);
             a.Set(QStringLiteral("MitEMailButton"), QStringLiteral("False"));
         }, -1,
         [](TLDatenbankenPruefung& p) {
             EXPECT_FALSE(p.MitFaxButton());
             EXPECT_FALSE(p.MitEMailButton());
         }},
        {"NoList and NoViw given as False", [](ArgDict& a) {
             a.Set(QStringLiteral("NoList"), false);
             a.Set(QStringLiteral("NoViw"), QStringLiteral("False"));
         }, -1,
         [](TLDatenbankenPruefung& p) {
             // Here the presence of the key counts, not its value, so even False switches the
             // option on. NoList takes away command 3, NoViw takes away commands 7 and 8.
             EXPECT_TRUE(p.NoList());
             EXPECT_TRUE(p.NoViw());
             EXPECT_FALSE(p.c.frmGridWindow()->CommandVisible(3));
             EXPECT_FALSE(p.c.frmGridWindow()->CommandVisible(7));
             EXPECT_FALSE(p.c.frmGridWindow()->CommandVisible(8));
         }},
        {"Aufkleber as text 1", [](ArgDict& a) { a.Set(QStringLiteral("Aufkleber"), QStringLiteral("1")); }, -1,
         [](TLDatenbankenPruefung& p) {
             EXPECT_TRUE(p.AufkleberButton());
             EXPECT_TRUE(p.c.frmGridWindow()->CommandVisible(13));
         }},
        {"Aufkleber as a leading number", [](ArgDict& a) { a.Set(QStringLiteral("Aufkleber"), QStringLiteral(" 2 Stück")); }, -1,
         [](TLDatenbankenPruefung& p) { EXPECT_TRUE(p.AufkleberButton()); }},
        {"Aufkleber as Boolean True", [](ArgDict& a) { a.Set(QStringLiteral("Aufkleber"), true); }, -1,
         [](TLDatenbankenPruefung& p) {
             // The label switch wants a text that starts with a number: "1" and " 2 Stück" turn it
             // on, while Boolean True and "x" leave it off without an error.
             EXPECT_FALSE(p.AufkleberButton());
             EXPECT_FALSE(p.c.frmGridWindow()->CommandVisible(13));
         }},
        {"Aufkleber and Autoselect as x", [](ArgDict& a) {
             a.Set(QStringLiteral("Aufkleber"), QStringLiteral("x"));
             a.Set(QStringLiteral("Autoselect"), QStringLiteral("x"));
         }, -1,
         [](TLDatenbankenPruefung& p) {
             EXPECT_FALSE(p.AufkleberButton());
             EXPECT_FALSE(p.AutoSelect());
         }},
        {"Autoselect as text 1", [](ArgDict& a) { a.Set(QStringLiteral("Autoselect"), QStringLiteral("1")); }, -1,
         [](TLDatenbankenPruefung& p) { EXPECT_TRUE(p.AutoSelect()); }},
        {"MitSpecialButton without SpecialButtons", [](ArgDict& a) { a.Set(QStringLiteral("MitSpecialButton"), false); }, -1,
         [](TLDatenbankenPruefung& p) {
             // Again the key alone counts, so false still means on. With no SpecialButtons beside
             // it, the list of the caller's buttons is simply empty.
             EXPECT_TRUE(p.MitSpecialButton());
             EXPECT_TRUE(p.SpecialButtons().isEmpty());
         }},
        {"Index 0 and a negative index", [](ArgDict& a) { a.Set(QStringLiteral("Index"), -3); }, -1,
         [](TLDatenbankenPruefung& p) { EXPECT_EQ(p.c.frmGridWindow()->Record()->Feld(1), QStringLiteral("Adler")); }},
        {"Index 2 sorts by postal code", [](ArgDict& a) { a.Set(QStringLiteral("Index"), QStringLiteral("2")); }, -1,
         [](TLDatenbankenPruefung& p) { EXPECT_EQ(p.c.frmGridWindow()->Record()->Feld(1), QStringLiteral("Berg")); }},
        {"Goto positions on a key", [](ArgDict& a) { a.Set(QStringLiteral("Goto"), QStringLiteral("Cr")); }, -1,
         [](TLDatenbankenPruefung& p) { EXPECT_EQ(p.c.frmGridWindow()->Record()->Feld(1), QStringLiteral("Cramer")); }},
        {"Daten object", [&](ArgDict& a) { a.Set(QStringLiteral("Daten"), QVariant::fromValue<QObject*>(&daten)); }, -1,
         [&](TLDatenbankenPruefung& p) { EXPECT_EQ(p.Daten(), &daten); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The dictionary is new for each row, so no change leaks into the next one. The database
        // object is the same throughout, so a row may not rely on the sort order of the row
        // before: Goto "Cr" follows a row sorted by postal code and must still find Cramer by
        // name.
        ArgDictPtr a = Args(QVariant::fromValue(db));
        f.setzen(*a);
        // The controller is created by hand because GoNew's return value is under test. QPointer
        // becomes null when the object is deleted, which the check after Schliesse uses, also for
        // rows where no window was opened.
        QPointer<TLDatenbanken> c = new TLDatenbanken();
        EXPECT_EQ(c->GoNew(30010, a), f.ergebnis);
        // Return value and window must agree in both directions: a window with -1, none with 0.
        EXPECT_EQ(bool(c->frmGridWindow()), f.ergebnis == -1);
        if (f.pruefen) {
            TLDatenbankenPruefung p(*c);
            f.pruefen(p);
        }
        Schliesse(c);
        EXPECT_FALSE(c);
        // An unusable "DB" value is refused silently. A message belongs to a database that was
        // named but could not be opened.
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    }
    TLDatenbanken ohne;
    EXPECT_EQ(ohne.GoNew(30010, nullptr), 0);
    EXPECT_FALSE(ohne.frmGridWindow());
}

TEST(TLDatenbankenOeffnen, TheWindowCarriesCaptionHelpContextAndRegistryNameAndOpensOnlyOnce) {
    clsTLDBPtr db = DatenbankenTest::Open(Adressen());
    QPointer<TLDatenbanken> c = Oeffne(Args(QVariant::fromValue(db), QStringLiteral("Adressen")), 30010);
    ASSERT_TRUE(c);
    frmDatengridMDI* grid = c->frmGridWindow();
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Adressen"));
    EXPECT_EQ(grid->HelpContextID(), 30010);
    // The registry name is a fixed prefix joined with the database name, here "TlDatenbanken" and
    // "Adressen".
    EXPECT_EQ(grid->RegistryName(), QStringLiteral("TlDatenbankenAdressen"));
    EXPECT_TRUE(grid->BUTTONSRIGHT());
    EXPECT_EQ(grid->cmdButton(0)->toolTip(), QStringLiteral("Schließen des Datenbankprogrammes"));
    EXPECT_TRUE(grid->isVisible() || grid->OuterWindow()->isVisible());
    // A second Go keeps the window and its buttons; it only takes the new caption and help context.
    const QStringList vorher = Kommandos(grid);
    EXPECT_FALSE(c->Go(QStringLiteral("Anders"), QVariant::fromValue(db), 7, 1));
    EXPECT_EQ(c->frmGridWindow(), grid);
    EXPECT_EQ(Kommandos(grid), vorher);
    // The window keeps the title of the first Go, although the controller itself now carries
    // "Anders" and help context 7.
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("Adressen"));
    TLDatenbankenPruefung p(*c);
    EXPECT_EQ(p.DBName(), QStringLiteral("Anders"));
    EXPECT_EQ(p.HelpContextID(), 7);
    Schliesse(c);
}

TEST(TLDatenbankenOeffnen, ADatabaseThatDoesNotOpenSaysSoAndLeavesNoWindow) {
    // The answer must be waiting before GoNew runs, since the message box appears inside that
    // call.
    TestEnv::Dialogs() << MB::IdOK;
    const QString pfad = TestEnv::Folder(QStringLiteral("leer")) + QStringLiteral("/Fehlt");
    QPointer<TLDatenbanken> c = new TLDatenbanken();
    EXPECT_EQ(c->GoNew(30010, Args(pfad)), 0);
    EXPECT_FALSE(c->frmGridWindow());
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto d = TestEnv::Dialogs().ShownDialogs().front();
    EXPECT_EQ(d.title, QStringLiteral("Fehlerhinweis"));
    // The flags also carry other bits, so the mask cuts out the icon before the comparison.
    EXPECT_EQ(d.flags & MB::IconMask, MB::Critical);
    // The expected number is read after the box has closed, so showing the message must not reset
    // the last error. The check below for a number other than 0 keeps a text with "Nr. 0" from
    // passing.
    EXPECT_EQ(d.text, QStringLiteral("Es ist Fehler-Nr. ") + QString::number(Env().LastError()) + QStringLiteral(" aufgetreten."));
    EXPECT_NE(Env().LastError(), 0);
    // Looks through the top-level widgets of the whole application, since a window left behind
    // would not be reachable through the controller.
    const QWidgetList fenster = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(fenster.begin(), fenster.end(),
                             [](QWidget* w) { return qobject_cast<frmDatengridMDI*>(w) && w->isVisible(); }));
    // The static opener leaves nothing behind either.
    ArgDictPtr a = Args(pfad);
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_EQ(TLDatenbanken::Open(30010, a), 0);
    // GoNew failed, so there is no window whose closing could end the controller. Deleting through
    // a QPointer that is already null does nothing.
    delete c.data();
}

// The commands the grid window offers, by the state of database and caller.
TEST(TLDatenbankenOeffnen, CommandsFollowReadOnlyProtectionArgumentsAndRights) {
    const QString path = Adressen();
    const QString alle = QStringLiteral("1:&Bearbeiten|2:&Neu|3:&Drucken|4:Re&organisation|5:&Memo/Ketten|6:L&öschen|7:&Anzeigewahl|"
                                        "8:A&nzeige bearb.|9:&Selektieren|10:&Reaktivieren.|11:&Import...");
    // readOnly is applied to the database, geschuetzt to its record set, and the next two become
    // dictionary keys. A null erwartet stands for the full list in alle.
    struct Fall {
        const char* name;
        bool readOnly, geschuetzt, noList, noViw;
        const char* userID;
        const char* perm;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"everything", false, false, false, false, "", "", nullptr},
        {"read-only", true, false, false, false, "", "",
         "1:&Anzeigen|3:&Drucken|4:Re&organisation|5:&Memo/Ketten|6:L&öschen|7:&Anzeigewahl|8:A&nzeige bearb.|9:&Selektieren"},
        {"protected", false, true, false, false, "", "", "1:&Bearbeiten|3:&Drucken|7:&Anzeigewahl|8:A&nzeige bearb.|9:&Selektieren|10:&Reaktivieren."},
        {"NoList", false, false, true, false, "", "",
         "1:&Bearbeiten|2:&Neu|4:Re&organisation|5:&Memo/Ketten|6:L&öschen|7:&Anzeigewahl|8:A&nzeige bearb.|9:&Selektieren|"
         "10:&Reaktivieren.|11:&Import..."},
        {"NoViw", false, false, false, true, "", "",
         "1:&Bearbeiten|2:&Neu|3:&Drucken|4:Re&organisation|5:&Memo/Ketten|6:L&öschen|9:&Selektieren|10:&Reaktivieren.|11:&Import..."},
        {"user without right X", false, false, false, false, "u7", "AB",
         "1:&Bearbeiten|2:&Neu|3:&Drucken|4:Re&organisation|5:&Memo/Ketten|6:L&öschen|7:&Anzeigewahl|8:A&nzeige bearb.|"
         "9:&Selektieren|10:&Reaktivieren."},
        {"user with right X", false, false, false, false, "u7", "AXB", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The user is program-wide state and is set before the window opens. Right X matters only
        // once a user is named: with an empty ID the import command 11 is offered without any
        // rights, "u7" with "AB" loses it, and with "AXB" gets it back.
        TLStart::UserID = QString::fromUtf8(f.userID);
        TLStart::UserName = TLStart::UserID;
        TLStart::UserPerm = QString::fromUtf8(f.perm);
        clsTLDBPtr db = DatenbankenTest::Open(path, f.readOnly);
        clsRecordSetPtr rs = db->RecordSet();
        rs->SetGeschuetzt(f.geschuetzt);
        ArgDictPtr a = Args(QVariant::fromValue(rs));
        // An empty value is enough, because the key's presence is what counts.
        if (f.noList) a->Set(QStringLiteral("NoList"), QString());
        if (f.noViw) a->Set(QStringLiteral("NoViw"), QString());
        QPointer<TLDatenbanken> c = Oeffne(a);
        ASSERT_TRUE(c);
        // Comparing the joined text checks IDs, captions, order and absent commands at once.
        // Read-only also changes the caption of command 1 from "Bearbeiten" to "Anzeigen".
        EXPECT_EQ(Kommandos(c->frmGridWindow()).join(QLatin1Char('|')), f.erwartet ? QString::fromUtf8(f.erwartet) : alle);
        Schliesse(c);
    }
    // Later tests in the same process would otherwise run as the last row's user.
    TLStart::UserID.clear();
    TLStart::UserName.clear();
    TLStart::UserPerm.clear();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());  // the right check shows no message
}

TEST(TLDatenbankenOeffnen, TooltipsOfTheCommands) {
    clsTLDBPtr db = DatenbankenTest::Open(Adressen());
    ArgDictPtr a = Args(QVariant::fromValue(db));
    // Without this key command 13 is not offered and its tooltip could not be checked.
    a->Set(QStringLiteral("Aufkleber"), QStringLiteral("1"));
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    frmDatengridMDI* grid = c->frmGridWindow();
    const std::pair<long, const char*> tips[] = {
        {1, "Bearbeiten vorhandener Datensätze"},
        {2, "Erfassen neuer Datensätze"},
        {3, "Ausgabe der Liste in DIN A4 Lang oder DIN A4 Quer je nach Auswahl einer (.viw) Datei"},
        {4, "Reorganisieren der Indexdateien (Sortierungen)"},
        {5, "Reorganisieren und Packen der Memo und Kettendaten"},
        {6, "Entfernen von Datensätzen die mit (X) gekennzeichnet sind"},
        {7, "Einlesen einer Bildschirmanzeige nach Auswahl einer (.Viw) Datei"},
        {8, "Bearbeiten einer Bildschirmanzeige (Viw) Datei"},
        {9, "Selektieren von Datensätzen und Übergabe an eine Listenform"},
        {10, "Bei allen als gelöscht (X) gekennzeichneten Datensätzen das (X) entfernen."},
        {11, "Importieren von Dateien"},
        {13, "Druckt die aktuelle Adresse auf einen Aufkleber"},
    };
    std::map<long, QString> byId;
    // A button's position is not its command ID: the first two buttons are skipped, command 1 sits
    // at position 2, and the ID is kept in the "Tag" property. A command that is missing yields an
    // empty text from the map, so the comparison fails and prints its ID.
    for (long i = 2; i < grid->ButtonCount(); ++i) byId[grid->cmdButton(i)->property("Tag").toLongLong()] = grid->cmdButton(i)->toolTip();
    for (const auto& [id, tip] : tips) EXPECT_EQ(byId[id], QString::fromUtf8(tip)) << id;
    // The address database binds its fields to "Adresse": the short caption.
    EXPECT_EQ(Kommandos(grid).last(), QStringLiteral("13:A&ufkleber"));
    Schliesse(c);

    clsTLDBPtr ro = DatenbankenTest::Open(Adressen(), true);
    c = Oeffne(Args(QVariant::fromValue(ro)));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->frmGridWindow()->cmdButton(2)->toolTip(), QStringLiteral("Zeigt den markierten Datensatz an"));
    Schliesse(c);
}

TEST(TLDatenbankenOeffnen, CallerDefinedCommandsSkipBadEntries) {
    clsTLDBPtr db = DatenbankenTest::Open(Adressen());
    ArgDictPtr a = Args(QVariant::fromValue(db));
    a->Set(QStringLiteral("NoList"), QString());
    a->Set(QStringLiteral("NoViw"), QString());
    a->Set(QStringLiteral("MitSpecialButton"), false);
    // Entries are separated by "|", their parts by "@": ID, caption, tooltip; a fourth part is
    // ignored. Skipped are the empty entry, the one without a separator, the IDs 0, x and -2, and
    // 14 for its empty caption.
    a->Set(QStringLiteral("SpecialButtons"),
           QStringLiteral("12@&Extra@Ein Extra||ohne Trenner|0@Null|x@Buchstabe|14@|15@Fünfzehn@Tipp@vierter Teil|"
                          "1234567890123@Lang|16.5@Halb|17.5@Halb2|-2@Minus"));
    QPointer<TLDatenbanken> c = Oeffne(a);
    ASSERT_TRUE(c);
    QStringList kommandos = Kommandos(c->frmGridWindow());
    // After the built-in commands: the caller's, in order; an ID is read from its first nine
    // characters and rounded half to even.
    const QStringList eigene = kommandos.mid(kommandos.indexOf(QStringLiteral("10:&Reaktivieren.")) + 2);
    EXPECT_EQ(eigene, (QStringList{QStringLiteral("12:&Extra"), QStringLiteral("15:Fünfzehn"), QStringLiteral("123456789:Lang"),
                                   QStringLiteral("16:Halb"), QStringLiteral("18:Halb2")}));
    frmDatengridMDI* grid = c->frmGridWindow();
    for (long i = 2; i < grid->ButtonCount(); ++i) {
        if (grid->cmdButton(i)->text() == QStringLiteral("&Extra")) {
            EXPECT_EQ(grid->cmdButton(i)->toolTip(), QStringLiteral("Ein Extra"));
        }
        if (grid->cmdButton(i)->text() == QStringLiteral("Fünfzehn")) {
            EXPECT_EQ(grid->cmdButton(i)->toolTip(), QStringLiteral("Tipp"));
        }
        if (grid->cmdButton(i)->text() == QStringLiteral("Lang")) {
            // The entry has no third part, so its button gets no tooltip.
            EXPECT_TRUE(grid->cmdButton(i)->toolTip().isEmpty());
        }
    }

    // Command 12 raises SpecialButtonClick with the current record under "Record", found in
    // any case.
    QList<std::pair<long, ArgDictPtr>> raised;
    // The lambda writes to raised by reference, so the list has to live until the controller is
    // closed at the end of the test.
    QObject::connect(c.data(), &TLDatenbanken::SpecialButtonClick, [&](long id, const ArgDictPtr& args) { raised.append({id, args}); });
    c->frmGrid_Command(12);
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised[0].first, 12);
    EXPECT_EQ(raised[0].second->Count(), 1);
    const clsTLRecordPtr r = raised[0].second->Item(QStringLiteral("record")).value<clsTLRecordPtr>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Adler"));
    // IDs outside 1-13 and 0 are the caller's too.
    c->frmGrid_Command(0);
    c->frmGrid_Command(99);
    ASSERT_EQ(raised.size(), 3);
    EXPECT_EQ(raised[1].first, 0);
    EXPECT_EQ(raised[2].first, 99);
    Schliesse(c);
}

TEST(TLDatenbankenOeffnen, LabelCommandFromTheFieldCaptions) {
    // name and ort are the expected field numbers counted from 1, with 0 for not found. The label
    // command needs both.
    struct Fall {
        QStringList captions;
        long name, ort;
        const char* kommando;  // nullptr: none
    };
    // The first caption containing "name" wins, in any case and despite the access mark, and the
    // place is looked for only in later fields. So "&Firmenname" gives 2 and "Wohnort" gives 4,
    // ahead of "Vorname" and "Ort". In "Ort", "Name" the place comes too early and stays 0, and
    // "NAMENSORT" cannot serve as both.
    const Fall faelle[] = {
        {{"Name", "Straße", "Ort"}, 1, 3, "13:Aufkl. dr&ucken"},
        {{"Nr", "&Firmenname", "Vorname", "Wohnort", "Ort"}, 2, 4, "13:Aufkl. dr&ucken"},
        {{"Ort", "Name"}, 2, 0, nullptr},
        {{"Name", "Straße"}, 1, 0, nullptr},
        {{"NAMENSORT", "Telefon"}, 1, 0, nullptr},
        {{"Nummer", "Straße"}, 0, 0, nullptr},
    };
    const QString folder = TestEnv::Folder(QStringLiteral("aufkleber"));
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.captions.join(QLatin1Char(',')).toStdString());
        // The running number gives each row a database of its own. One record filled only in field
        // 1 is enough, as the captions alone decide.
        const QString path = MakeDb(folder, QStringLiteral("Db%1").arg(++n), f.captions, {{1, 0, 0}}, {{QStringLiteral("a")}});
        ArgDictPtr a = Args(path, QStringLiteral("Etiketten"));
        a->Set(QStringLiteral("Aufkleber"), QStringLiteral("1"));
        QPointer<TLDatenbanken> c = Oeffne(a);
        ASSERT_TRUE(c);
        TLDatenbankenPruefung p(*c);
        EXPECT_EQ(p.NameFeld(), f.name);
        EXPECT_EQ(p.OrtFeld(), f.ort);
        const QStringList k = Kommandos(c->frmGridWindow());
        // These databases get the long caption, unlike the address database with its "A&ufkleber".
        // Where a field was not found, the command stays hidden although the dictionary asks for
        // it.
        if (f.kommando) EXPECT_EQ(k.last(), QString::fromUtf8(f.kommando));
        else EXPECT_FALSE(c->frmGridWindow()->CommandVisible(13));
        Schliesse(c);
    }
}

}  // namespace
