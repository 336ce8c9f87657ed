/*
 * Builds the menus and tool buttons of the letter program and carries out their commands. GUI_Init
 * gives each entry a program number and, where needed, an argument text; MenuVerteiler turns the
 * arguments into a dictionary and picks the action by that number. Window commands go through
 * Open, which takes the opener from the shared table behind Windows and adds what the window needs
 * to the dictionary. The font size is the exception and is set directly. A new menu entry for this
 * class therefore also needs a case in MenuVerteiler.
 */
#include "letter/clsMain.h"

#include "core/StartupHooks.h"
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/frmBrief.h"
#include "platform/base/ArgDict.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsSettings.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"

namespace {

const QString DispatcherTitle = QStringLiteral("Menü-Verteiler");

// Adds a key the dictionary must not hold yet; a key the caller already passed is an error.
void AddNew(ArgDict& dict, const QString& key, const QVariant& value) {
    // The window commands add fixed keys such as DB and Caption, so a caller that passes one of
    // them itself ends here with the error instead of having its value replaced.
    if (!dict.Add(key, value))
        throw TLError(457, QStringLiteral("Dieser Schlüssel ist bereits einem Element dieser Auflistung zugeordnet"),
                      QStringLiteral("DEDovuz"));
}

// Hands the command to its window, or tells the user that the window is not available yet.
long Open(const clsMain::Opener& opener, long progID, ArgDictPtr& dict, const std::function<void(ArgDict&)>& prepare) {
    // Tested before prepare runs, because prepare fetches the database and changes the dictionary;
    // with an empty opener neither happens.
    if (!opener) {
        clsMainCode::NotAvailable();
        return 0;
    }
    if (prepare) prepare(*dict);
    return opener(progID, dict);
}

// Wraps the handle so that the dictionary can carry it; the receiver must read it back as the same
// type, clsTLDBPtr.
QVariant Db(const clsTLDBPtr& db) { return QVariant::fromValue(db); }

}  // namespace

// Fills the Brief slot alone; a command whose slot stays empty gets the notice from Open.
clsMain::Openers clsMain::DefaultWindows() {
    Openers o;
    o.Brief = [](long progID, ArgDictPtr& args) { return frmBrief::Go(progID, args); };
    return o;
}

// Created on first use and returned by reference, so an opener put in here applies to every later
// command in the process.
clsMain::Openers& clsMain::Windows() {
    static Openers openers = DefaultWindows();
    return openers;
}

std::optional<bool> clsMain::App_Init(ISplash*& splash) {
    if (splash) splash->SetText(QStringLiteral("Programm-Initialisierung"));
    TLStart::WorkDir = Common().MakePath(XdgPaths::DocumentsDir(), Env().AppTitle());
    return true;
}

std::optional<bool> clsMain::GUI_Init(clsMainCode& main, ISplash* splash, clsStartObjects*&) {
    if (splash) splash->SetText(QStringLiteral("Aufbau des Menüsystems"));

    // The second argument is the menu's position from 0, while AddMenuEntry counts menus from 1:
    // position 0 here takes the entries added with 1, position 2 those added with 3.
    main.SetMenuItem(1000, 0, 1, QStringLiteral("&Brief"),
                     QStringLiteral("Hier finden Sie alle Programm-Funktionen, um die Grunddaten zu bearbeiten"));
    main.AddMenuEntry(1, 94032, QStringLiteral("&Brief erstellen"), QStringLiteral("Erstellen eines Briefes"));
    main.AddMenuEntry(1, 30050, QStringLiteral("Adresse in &Karte zeigen"),
                      QStringLiteral("Ruft für die aktuelle Adresse einen Kartenprovider im Internet auf"),
                      QStringLiteral("/Object:Adresse /Function:Map"));
    main.AddMenuEntry(1, 30060, QStringLiteral("&Telefonnummer suchen"),
                      QStringLiteral("Ruft für die aktuelle Adresse eine Telefonnummernsuche im Internet auf"),
                      QStringLiteral("/Object:Adresse /Function:Tel"));

    main.SetMenuItem(1000, 1, 1, QStringLiteral("Date&nbanken"), QStringLiteral("Hier können Sie alle verfügbaren Datenbanken bearbeiten"));
    main.AddMenuEntry(2, 30010, QStringLiteral("&Adressen"), QStringLiteral("Bearbeiten und pflegen der Adress-Datenbank"));
    main.AddMenuEntry(2, 30020, QStringLiteral("&Textbausteine"), QStringLiteral("Bearbeiten und pflegen der Text-Datenbank"));
    main.AddMenuEntry(2, 30030, QStringLiteral("Brief&köpfe"), QStringLiteral("Bearbeiten und pflegen der Briefkopf-Datenbank"));
    main.AddMenuEntry(2, 30040, QStringLiteral("&Briefe"), QStringLiteral("Bearbeiten und pflegen der Brief-Datenbank"));

    main.SetMenuItem(1000, 2, 1, QStringLiteral("&Schrift"), QStringLiteral("Hier können Sie die Programmschriftgröße auswählen"));
    // The three sizes share one program number and differ only in their argument; "/Size:8"
    // reaches SetFontSize as the key Size with the text 8.
    main.AddMenuEntry(3, 40010, QStringLiteral("&8 Punkt"), QString(), QStringLiteral("/Size:8"));
    main.AddMenuEntry(3, 40010, QStringLiteral("&10 Punkt"), QString(), QStringLiteral("/Size:10"));
    main.AddMenuEntry(3, 40010, QStringLiteral("1&2 Punkt"), QString(), QStringLiteral("/Size:12"));

    main.AddToolButton(0, 29, 1, QStringLiteral("Programmende"), true, true, false);
    main.AddToolButton(0, 94032, 5, QStringLiteral("Brief erstellen"), true, true, false);

    main.DefaultFileCaps = 1;
    return false;
}

// Both exit hooks agree without looking at the object they are given.
std::optional<bool> clsMain::App_ExitOK(clsMainCode&) { return true; }

bool clsMain::App_Exit(clsMainCode&) { return true; }

std::optional<long> clsMain::MenuVerteiler(long& progID, ArgDictPtr& args) {
    // Arguments as a dictionary, "Object" and "Value" requests filled from the active window.
    ArgDictPtr given;
    if (args) {
        auto* form = qobject_cast<frmMain*>(SubClass::MDIMain());
        // Only the main window's code can fill requests from the active window; when there is no
        // frmMain, the arguments are converted without it.
        given = form ? form->Code().ConvertToDict(QVariant::fromValue(args), true) : Common().ArgsToDict(QVariant::fromValue(args));
    }
    // Kept apart from given, because SetFontSize must see whether arguments were passed at all;
    // the defaults below would hide that from it.
    ArgDictPtr dict = given;
    if (!dict) {
        // A command without arguments: no list, no view, first index.
        dict = std::make_shared<ArgDict>();
        dict->Set(QStringLiteral("NoList"), true);
        dict->Set(QStringLiteral("NoViw"), true);
        dict->Set(QStringLiteral("Index"), QVariant::fromValue<qint16>(1));
    }

    Openers& w = Windows();
    switch (progID) {
    case 30010:
        return Open(w.Datenbanken, progID, dict, [](ArgDict& d) {
            AddNew(d, QStringLiteral("DB"), Db(ClassFactoryBrief::Adressen()));
            AddNew(d, QStringLiteral("Caption"), QStringLiteral("Adressen"));
            AddNew(d, QStringLiteral("Aufkleber"), QStringLiteral("1"));
            AddNew(d, QStringLiteral("MitFaxButton"), false);
            AddNew(d, QStringLiteral("MitEMailButton"), false);
        });
    case 30020:
        return Open(w.Datenbanken, progID, dict, [](ArgDict& d) {
            AddNew(d, QStringLiteral("DB"), Db(ClassFactoryBrief::Texte()));
            AddNew(d, QStringLiteral("Caption"), QStringLiteral("Texte"));
        });
    case 30030:
        return Open(w.Datenbanken, progID, dict, [](ArgDict& d) {
            AddNew(d, QStringLiteral("DB"), Db(ClassFactoryBrief::Koepfe()));
            AddNew(d, QStringLiteral("Caption"), QStringLiteral("Köpfe"));
        });
    case 30040:
        return Open(w.Datenbanken, progID, dict, [](ArgDict& d) {
            AddNew(d, QStringLiteral("DB"), Db(ClassFactoryBrief::Briefe()));
            AddNew(d, QStringLiteral("Caption"), QStringLiteral("Briefe"));
        });
    // Map and telephone search share one opener, which can tell them apart by progID or by the
    // Function argument from the menu.
    case 30050:
    case 30060:
        return Open(w.MapAdress, progID, dict, nullptr);
    case 40010:
        SetFontSize(given);
        return 0;
    case 94032:
        return Open(w.Brief, progID, dict, [](ArgDict& d) {
            AddNew(d, QStringLiteral("MitFax"), false);
            AddNew(d, QStringLiteral("MitEMail"), false);
            AddNew(d, QStringLiteral("MitAZ"), true);
        });
    case 99990:
        return Open(w.Test, progID, dict, nullptr);
    // The number is shown to the user and the result is 0, the same as for an empty opener slot.
    default:
        Common().MsgBox(QStringLiteral("Die Programm-ID ") + QString::number(progID) +
                            QStringLiteral(" ist nicht zugeordnet; Diese Programmfunktion ist nicht aktiv."),
                        MB::Information, DispatcherTitle);
        return 0;
    }
}

void clsMain::SetFontSize(const ArgDictPtr& args) {
    // No dictionary at all is an error, whereas a dictionary without Size is passed over silently
    // and leaves the font as it is.
    if (!args)
        throw TLError(TLErr::ObjectMissing, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"),
                      QStringLiteral("DEDovuz"));
    if (!args->Exists(QStringLiteral("Size"))) return;
    const QString size = args->Text(QStringLiteral("Size"));
    (void)Common().Settings().SetFontSize(size);
    Common().MsgBox(QStringLiteral("Alle Fenster werden jetzt mit der Schriftgröße ") + size + QStringLiteral(" dargestellt."),
                    MB::Information, QStringLiteral("Schriftgröße"));
}

bool clsMain::TLEvent(long, long, const QString&) {
    // Nothing of its own; having the member lets the framework serve the broadcast.
    return true;
}

// Reads none of its arguments, and the three long references go back to the caller unchanged.
std::optional<bool> clsMain::VersionChanged(bool, long&, long&, long&, int, int, int) { return false; }
