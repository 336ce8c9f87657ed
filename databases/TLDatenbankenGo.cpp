// Opening a database window: the argument dictionary, the grid window with its commands, the
// caller-defined commands and the label command.
#include "databases/TLDatenbanken.h"

#include "databases/AufkleberAdresse.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/NumberText.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <cmath>
#include <stdexcept>

namespace {


// A truth value as the caller gave it: a Boolean, a number (not 0 is true) or a text
// ("True"/"Wahr", "False"/"Falsch" or a number).
bool AlsBoolean(const QVariant& v) {
    // Texts are handled apart from QVariant's own conversion, which takes nearly any non-empty
    // text as true, so "Falsch" would switch an option on.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("wahr"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("falsch"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) throw std::runtime_error("Typen unverträglich");
        return d != 0;
    }
    return v.toBool();
}

// A whole number as the caller gave it; a text that is no number is a type error.
long AlsLong(const QVariant& v) {
    // Only an invalid variant counts as 0. An empty text is a valid one, so it goes on to the
    // conversion and raises the error, as does a Boolean, which reads "true" or "false".
    if (!v.isValid()) return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok) throw std::runtime_error("Typen unverträglich");
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return long(std::nearbyint(d));
}

// A runtime text with its access key moved to the first occurrence of key ("&Löschen", ö gives
// "L&öschen"); a text without that letter keeps its own access key.
QString MitZugriffstaste(const QString& text, QChar key) {
    const QString plain = Common().StripAccel(text);
    const qsizetype at = plain.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return text;
    QString out;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i == at) out += QLatin1Char('&');
        out += plain[i];
        // A literal ampersand is doubled so that it is shown and not read as an access key mark:
        // plain "A & B" with key b becomes "A && &B".
        if (plain[i] == QLatin1Char('&')) out += QLatin1Char('&');
    }
    return out;
}

}  // namespace

// Unpacks the dictionary into members and locals and then calls Go. The members must be set first,
// because Go reads them while it builds the commands. The result is -1 when the window opened and
// 0 in every other case.
long TLDatenbanken::GoNew(long ProgID, const ArgDictPtr& Args) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Public Function GoNew(ProgID As Long, Args As Dictionary) As Long"));
    long result = 0;
    if (!Args) return result;
    if (!Args->Exists(QStringLiteral("DB"))) return result;
    QVariant db;
    QString pfad;
    const QVariant given = Args->Item(QStringLiteral("DB"));
    // A candidate must both convert and be non-null. An empty pointer is passed over, so it ends
    // in the 0 return below and no member has been changed by then.
    if (given.canConvert<clsTLDBPtr>() && given.value<clsTLDBPtr>()) db = given;
    else if (given.canConvert<clsRecordSetPtr>() && given.value<clsRecordSetPtr>()) db = given;
    else if (given.canConvert<clsIndexPtr>() && given.value<clsIndexPtr>()) db = given;
    else if (given.typeId() == QMetaType::QString) pfad = given.toString();
    if (!db.isValid() && pfad.isEmpty()) return result;

    QString caption, gotoKey;
    long index = 0, button = 0;
    Procedure(kModul, QStringLiteral("GoNew")).Run({
        {50000, [&] {
             const QString fax = QStringLiteral("MitFaxButton"), mail = QStringLiteral("MitEMailButton");
             // Without an argument the fax and mail flags are on, unlike the other switches read
             // here, which need an entry to turn on.
             mMitFaxButton = Args->Exists(fax) ? AlsBoolean(Args->Item(fax)) : true;
             mMitEMailButton = Args->Exists(mail) ? AlsBoolean(Args->Item(mail)) : true;
         }},
        {50010, [&] {
             // The presence of the entry is what counts; its value is not read. The button list is
             // taken over only if it was given too.
             if (Args->Exists(QStringLiteral("MitSpecialButton"))) {
                 if (Args->Exists(QStringLiteral("SpecialButtons"))) mSpecialButtons = Args->Text(QStringLiteral("SpecialButtons"));
                 mMitSpecialButton = true;
             }
         }},
        {50020, [&] {
             caption = Args->Text(QStringLiteral("Caption"));
             gotoKey = Args->Text(QStringLiteral("Goto"));
         }},
        {50030, [&] { index = AlsLong(Args->Item(QStringLiteral("Index"))); }},
        {50040, [&] { button = AlsLong(Args->Item(QStringLiteral("Button"))); }},
        {50050, [&] {
             // Only the leading number of the text counts: a Boolean True reads "true" = 0.
             mAutoSelect = NumberText::Val(Args->Text(QStringLiteral("Autoselect"))) != 0;
             SetAufkleberButton(NumberText::Val(Args->Text(QStringLiteral("Aufkleber"))) != 0);
         }},
        {50060, [&] {
             // These two are also switched by presence alone. In Go they leave out command 3 and
             // commands 7 and 8.
             mNoList = Args->Exists(QStringLiteral("NoList"));
             mNoViw = Args->Exists(QStringLiteral("NoViw"));
         }},
        {50070, [&] {
             const QVariant daten = Args->Item(QStringLiteral("Daten"));
             // Anything that is not an object pointer leaves mDaten as it was.
             if (daten.canConvert<QObject*>()) mDaten = daten.value<QObject*>();
         }},
        {50080, [&] {
             if (Go(caption, db.isValid() ? db : QVariant(pfad), ProgID, index, gotoKey, button, false)) result = -1;
         }},
    });
    return result;
}

// Builds the grid window in steps: create and connect it, resolve the database, choose the index,
// attach the data, add the commands, show it. Only the last step sets the result to true, so a run
// that ends earlier falls into the cleanup that removes the window.
bool TLDatenbanken::Go(const QString& Caption, const QVariant& DatenBank, long HelpContextID, long Index,
                       const QString& HauptindexInhalt, long ButtonClick, bool BUTTONSRIGHT) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Public Function Go(Caption As String, DatenBank As Variant, "
                                                     "HelpContextID As Long, Index As Long, ...) As Boolean"));
    bool result = false;
    // The caption doubles as the database name: Heim_Go looks up the special database by mDBName,
    // so another caption can change which extra data is loaded.
    mCaption = mDBName = Caption;
    mButtonsRight = BUTTONSRIGHT;
    mHauptindexInhalt = HauptindexInhalt;
    mHelpContextID = HelpContextID;
    if (frmGrid) return false;

    // These locals carry results from one step to the next. The QPointer turns null if the window
    // is destroyed meanwhile, which the cleanup below tests before it deletes.
    QPointer<frmDatengridMDI> grid;
    clsRecordSetPtr rs;
    clsIndexPtr ix;
    Procedure(kModul, QStringLiteral("Go")).Run({
        {50000, [&] {
             grid = new frmDatengridMDI();
             frmGrid = grid;
             grid->SetOwner(this);
             grid->SetRegistryName(QStringLiteral("TlDatenbanken") + Caption);
             grid->SetBUTTONSRIGHT(true);
             grid->SetStyle(1);
             grid->setWindowTitle(Caption);
             grid->SetDefaultButton(1);
             connect(grid, &frmDatengridMDI::ButtonClick, this, &TLDatenbanken::frmGrid_ButtonClick);
             connect(grid, &frmDatengridMDI::Command, this, &TLDatenbanken::frmGrid_Command);
             connect(grid, &frmDatengridMDI::GridDblClick, this, &TLDatenbanken::frmGrid_GridDblClick);
             connect(grid, &frmDatengridMDI::Tastendruck, this, &TLDatenbanken::frmGrid_Tastendruck);
             // The grid window's unloading releases its owner: the controller ends with it.
             connect(grid, &frmDatengridMDI::Unloaded, this, [this, g = grid](int&) {
                 // frmGrid is cleared first, so code that tests it, such as FortschrittInit,
                 // already sees the window as gone. Window and controller go by deleteLater
                 // because this handler still runs inside a signal of the window.
                 frmGrid = nullptr;
                 NebenfensterSchliessen();
                 if (g) g->deleteLater();
                 deleteLater();
             });
         }},
        {50010, [&] {
             if (DatenBank.canConvert<clsTLDBPtr>() && DatenBank.value<clsTLDBPtr>()) {
                 mDatenbank = DatenBank.value<clsTLDBPtr>();
             } else if (DatenBank.canConvert<clsRecordSetPtr>() && DatenBank.value<clsRecordSetPtr>()) {
                 // A record set or index from the caller is kept in rs and ix, so the steps below
                 // use it instead of fetching another from the database.
                 rs = DatenBank.value<clsRecordSetPtr>();
                 mDatenbank = rs->DatenBank();
             } else if (DatenBank.canConvert<clsIndexPtr>() && DatenBank.value<clsIndexPtr>()) {
                 ix = DatenBank.value<clsIndexPtr>();
                 rs = ix->RecordSet();
                 mDatenbank = ix->DatenBank();
             } else {
                 mDatenbank = Common().OpenDatabase(DatenBank.toString(), false, 0);
             }
         }},
        {50020, [&] {
             // This return ends only the step, and the run goes on with the database. Without one
             // the message is shown and the whole procedure is left, with the result still false.
             if (mDatenbank) return;
             Common().MsgBox(QStringLiteral("Es ist Fehler-Nr. ") + QString::number(Env().LastError()) + QStringLiteral(" aufgetreten."),
                             MB::Critical, QStringLiteral("Fehlerhinweis"));
             Procedure::Leave();
         }},
        {50030, [&] {
             // The order asked for; the database object keeps its own current index, since
             // other windows share it.
             if (Index < 1) Index = 1;
             // The index number matters only if the caller gave no index object. Numbers below 1
             // have become 1, so a call from GoNew with 0 gets the first index.
             if (!rs) rs = mDatenbank->RecordSet();
             if (!ix && rs) ix = rs->IndexObj(mDatenbank->IndexFeldNr(Index));
         }},
        {50040, [&] {
             grid->Load();
             if (ix) {
                 // The index is positioned on the wanted key before the grid receives it. Without
                 // an index the grid takes the database itself.
                 if (!HauptindexInhalt.isEmpty()) ix->Suchen(HauptindexInhalt, QString(), QString());
                 grid->SetIndexObj(ix);
             } else {
                 grid->SetDatenBank(mDatenbank);
             }
         }},
        {50050, [&] { grid->ButtonCaption(0, QString(), QStringLiteral("Schließen des Datenbankprogrammes")); }},
        {50060, [&] {
             // Asked only after the data is attached. The IDs stay fixed whatever is left out: a
             // read-only window on an unprotected set, with no other restriction, gets 1 and 3 to
             // 9, but not 2, 10 or 11.
             const bool readOnly = grid->ReadOnly();
             // The grid's own record set comes before the one found above; with neither, the data
             // counts as unprotected.
             const clsRecordSetPtr set = grid->RecordSet() ? grid->RecordSet() : rs;
             const bool geschuetzt = set && set->Geschuetzt();
             if (readOnly)
                 grid->AddCommand(1, Common().RtmText(122), QStringLiteral("Zeigt den markierten Datensatz an"));
             else
                 grid->AddCommand(1, Common().RtmText(116), QStringLiteral("Bearbeiten vorhandener Datensätze"));
             if (!readOnly && !geschuetzt) grid->AddCommand(2, Common().RtmText(117), QStringLiteral("Erfassen neuer Datensätze"));
             if (!mNoList)
                 grid->AddCommand(3, Common().RtmText(100),
                                  QStringLiteral("Ausgabe der Liste in DIN A4 Lang oder DIN A4 Quer je nach Auswahl einer (.viw) Datei"));
             if (!geschuetzt) {
                 grid->AddCommand(4, QStringLiteral("Re&organisation"), QStringLiteral("Reorganisieren der Indexdateien (Sortierungen)"));
                 grid->AddCommand(5, QStringLiteral("&Memo/Ketten"), QStringLiteral("Reorganisieren und Packen der Memo und Kettendaten"));
                 grid->AddCommand(6, MitZugriffstaste(Common().RtmText(108), QChar(0xF6)),
                                  QStringLiteral("Entfernen von Datensätzen die mit (X) gekennzeichnet sind"));
             }
             if (!mNoViw) {
                 grid->AddCommand(7, QStringLiteral("&Anzeigewahl"), QStringLiteral("Einlesen einer Bildschirmanzeige nach Auswahl einer (.Viw) Datei"));
                 grid->AddCommand(8, QStringLiteral("A&nzeige bearb."), QStringLiteral("Bearbeiten einer Bildschirmanzeige (Viw) Datei"));
             }
             grid->AddCommand(9, QStringLiteral("&Selektieren"), QStringLiteral("Selektieren von Datensätzen und Übergabe an eine Listenform"));
             if (!readOnly)
                 grid->AddCommand(10, QStringLiteral("&Reaktivieren."),
                                  QStringLiteral("Bei allen als gelöscht (X) gekennzeichneten Datensätzen das (X) entfernen."));
             // Without a user ID the permission is not asked for and the command is offered.
             if (!readOnly && !geschuetzt && (TLStart::UserID.isEmpty() || TLStart::HasPermission(QStringLiteral("X"), QString())))
                 grid->AddCommand(11, QStringLiteral("&Import..."), QStringLiteral("Importieren von Dateien"));
         }},
        {50070, [&] {
             if (mMitSpecialButton) CreateSpecialButtons(mSpecialButtons);
         }},
        {50080, [&] { AdressAufkleberButton(); }},
        {50090, [&] {
             grid->SetHelpContextID(mHelpContextID);
             grid->Show();
             result = true;
         }},
    });
    if (!result) {
        // A window that did not open (no database, or left after an error) is not left behind.
        frmGrid = nullptr;
        // The connections are cut before the delete, so the Unloaded handler cannot run and
        // schedule the controller's own deletion. After a failed Go the controller is still there
        // for its caller.
        if (grid) {
            grid->disconnect(this);
            grid->SetOwner(nullptr);
            delete grid.data();
        }
        return result;
    }
    if (result) {
        // The mask of the record set in use comes before that of the database; without a mask the
        // transfer fields are cleared for a count of 0.
        const clsControlPtr maske = rs ? rs->Maske() : mDatenbank->Maske();
        mUebergabe->DefFelderLeeren(maske ? maske->Count() : 0);
        Heim_Go();
        // Comes last, after Heim_Go has loaded its texts and disabled a command the user may not
        // use. A value below 1 starts nothing.
        if (ButtonClick >= 1) frmGrid_Command(ButtonClick);
    }
    return result;
}

// Splits the list into entries and each entry into ID, caption and an optional tooltip: the parts
// "20", "&Karte" and "Zeigt die Karte" add command 20. A return inside the step skips that entry
// only, and the loop goes on.
void TLDatenbanken::CreateSpecialButtons(QString& Buttons) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub CreateSpecialButtons(Buttons As String)"));
    if (!frmGrid || Buttons.isEmpty()) return;
    const QStringList entries = Buttons.split(Env().ListSep());
    for (const QString& entry : entries) {
        if (entry.isEmpty()) continue;
        Procedure(kModul, QStringLiteral("CreateSpecialButtons")).Run({
            {50000, [&] {
                 const QStringList parts = entry.split(Env().HelpSep());
                 if (parts.size() < 2) return;
                 // Nine digits give at most 999999999, which fits a 32-bit long; ten could exceed
                 // 2147483647.
                 const long id = NumberText::RoundedVal(parts.at(0).left(9));
                 if (id <= 0) return;
                 if (parts.at(1).isEmpty()) return;
                 frmGrid->AddCommand(id, parts.at(1), parts.size() > 2 ? parts.at(2) : QString());
             }},
        });
    }
}

// Offers the label command in one of two ways: the mask has an address object, or a range of
// fields is found that forms the address. Both use ID 13. It needs the grid and the database, so
// Go calls it after both are set.
void TLDatenbanken::AdressAufkleberButton() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AdressAufkleberButton()"));
    if (!mAufkleberButton || !frmGrid || !mDatenbank) return;
    const QString tooltip = QStringLiteral("Druckt die aktuelle Adresse auf einen Aufkleber");
    // Reset first, so with an address object both stay 0 and no range from an earlier call
    // remains.
    mNameFeld = 0;
    mOrtFeld = 0;
    const clsControlPtr maske = mDatenbank->Maske();
    if (!maske) return;
    if (maske->ObjektFelder(QStringLiteral("Adresse")) > 0) {
        frmGrid->AddCommand(13, QStringLiteral("A&ufkleber"), tooltip);
        return;
    }
    const AufkleberAdresse::Bereich bereich = AufkleberAdresse::FindeBereich(*maske);
    mNameFeld = bereich.Von;
    mOrtFeld = bereich.Bis;
    // The range must span at least two fields: 3 to 6 adds the command, while 4 to 4 or a start of
    // 0 does not.
    if (mNameFeld > 0 && mNameFeld < mOrtFeld) frmGrid->AddCommand(13, QStringLiteral("Aufkl. dr&ucken"), tooltip);
}
