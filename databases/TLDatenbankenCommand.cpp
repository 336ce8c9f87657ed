// The grid window's commands, its close button, its keys and the double click.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/SubClass.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/base/ScopeGuard.h"

#include <QScopedValueRollback>
#include <QTableView>

namespace {


// The grid window's hourglass while a runtime call works; the default pointer afterwards.
class Sanduhr {
public:
    explicit Sanduhr(QWidget* w) : m_w(w) {
        if (m_w) m_w->setCursor(Qt::WaitCursor);
    }
    ~Sanduhr() {
        if (m_w) m_w->unsetCursor();
    }
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;

private:
    QPointer<QWidget> m_w;
};

}  // namespace

void TLDatenbanken::frmGrid_Command(long ID) {
    if (KlickSperren.Command) return;
    const QScopedValueRollback<bool> sperre(KlickSperren.Command, true);
    // A runtime failure inside a command goes to the error reporter like any other; the busy
    // flag is cleared however the command ends.
    Procedure(kModul, QStringLiteral("frmGrid_Command")).Run({
        {50000, [&] { Kommando(ID); }},
    });
}

bool TLDatenbanken::ZurBearbeitung(const clsTLRecordPtr& rec) {
    // The record the mask shows already: the mask holds its lock and comes forward.
    if (frmDaten && frmDaten->Record() && frmDaten->Record()->SatzNr() == rec->SatzNr() &&
        frmDaten->Record()->DatenBank() == rec->DatenBank()) {
        frmDaten->SetFocus();
        return false;
    }
    if (mDatenbank && !mDatenbank->ReadOnly() && !rec->Sperren(1)) {
        Common().MsgBox(GesperrtMeldung(rec->DatenBank()->Storage()), MB::Exclamation, GesperrtTitel());
        return false;
    }
    return true;
}

void TLDatenbanken::Kommando(long ID) {
    switch (ID) {
    case 1: {
        if (!frmGrid) return;
        const clsTLRecordPtr rec = frmGrid->Record();
        if (!rec || !ZurBearbeitung(rec)) return;
        ShowMask(rec, false);
        break;
    }
    case 2:
        if (!mDatenbank) return;
        if (const clsTLRecordPtr rec = mDatenbank->NeuerRecord()) ShowMask(rec, true);
        else if (!mDatenbank->ReadOnly())
            Common().MsgBox(QStringLiteral("Die Datenbank ist voll. Es können keine weiteren Datensätze erfasst werden."),
                            MB::Information, QStringLiteral("Neuer Datensatz"));
        break;
    case 3:
        if (!mDatenbank) return;
        if (mDatenbank->Anzahl() < 1) KeineDatensaetze();
        else mListendruck->Listendruck();
        break;
    case 4:
        Reorganisation();
        break;
    case 5:
        if (!mDatenbank) return;
        {
            Sanduhr s(frmGrid);
            mDatenbank->MemoKettenPacken();
        }
        break;
    case 6:
        Entfernen();
        break;
    case 7:
        Anzeigewahl();
        break;
    case 8:
        AnzeigeBearbeiten();
        break;
    case 9:
        SelektionStarten();
        break;
    case 10:
        mFortschritt->FortschrittInit(FortschrittsLauf::ftReaktivieren);
        break;
    case 11:
        Importieren();
        break;
    case 13:
        DruckeAdresse();
        break;
    default: {
        auto args = std::make_shared<ArgDict>();
        QVariant rec;
        if (frmGrid)
            if (const clsTLRecordPtr r = frmGrid->Record()) rec = QVariant::fromValue(r);
        args->Set(QStringLiteral("Record"), rec);
        Q_EMIT SpecialButtonClick(ID, args);
        break;
    }
    }
}

void TLDatenbanken::KeineDatensaetze() {
    Common().MsgBox(QStringLiteral("Es sind keine Datensätze in der Datenbank vorhanden."), MB::Exclamation,
                    QStringLiteral("Keine Datensätze"));
    if (frmGrid) Common().SafeSetFocus(frmGrid->Grid());
}

void TLDatenbanken::Reorganisation() {
    if (!mDatenbank) return;
    bool ok = false;
    QString grund;
    {
        Sanduhr s(frmGrid);
        ok = mDatenbank->Reorganisieren(-1, &grund);
    }
    // In use elsewhere, or stopped by something else (a full disk), which is then told.
    if (!ok && grund.isEmpty())
        Common().MsgBox(QStringLiteral("Die Datenbank ist an einem anderen Arbeitsplatz in Benutzung! Eine Reorganisation konnte "
                                       "nicht durchgeführt werden"),
                        MB::Critical);
    else if (!ok)
        Common().MsgBox(QStringLiteral("Eine Reorganisation konnte nicht durchgeführt werden:\r\r") + grund, MB::Critical);
    else if (frmGrid && frmGrid->Grid())
        frmGrid->Grid()->Refresh();
}

bool TLDatenbanken::LaufAufDatenbank() const {
    if (!mDatenbank) return false;
    for (const QPointer<TLDatenbanken>& c : Alle())
        if (c && c->mLaeufe > 0 && c->mDatenbank && c->mDatenbank->StoragePtr() == mDatenbank->StoragePtr()) return true;
    return false;
}

void TLDatenbanken::Entfernen() {
    if (!mDatenbank) return;
    // A run on the database works with record numbers the purge would change.
    if (LaufAufDatenbank()) {
        Common().MsgBox(QStringLiteral("Die Reorganisation konnte nicht durchgeführt werden.\r\rStellen Sie sicher, dass kein "
                                       "Benutzer die Datenbank benutzt."),
                        MB::Critical, QStringLiteral("Fehler"));
        return;
    }
    const int antwort = Common().MsgBox(
        QStringLiteral("Sollen jetzt alle als gelöscht markierten Datensätze aus der Datenbank endgültig entfernt werden?"),
        MB::YesNo | MB::Question | MB::DefaultButton2, QStringLiteral("Reorganisation"));
    if (antwort != MB::IdYes) return;
    bool ok = false;
    QString grund;
    {
        Sanduhr s(frmGrid);
        ok = mDatenbank->Entfernen(&grund);
    }
    if (!ok) {
        Common().MsgBox(QStringLiteral("Die Reorganisation konnte nicht durchgeführt werden.\r\r") +
                            (grund.isEmpty() ? QStringLiteral("Stellen Sie sicher, dass kein Benutzer die Datenbank benutzt.") : grund),
                        MB::Critical, QStringLiteral("Fehler"));
        return;
    }
    // The numbering has closed its gaps: no list of selected records may name records by
    // their old numbers, in this window or in another one on the same database.
    for (const QPointer<TLDatenbanken>& c : Alle())
        if (c && c->mDatenbank && c->mDatenbank->StoragePtr() == mDatenbank->StoragePtr() && c->frmSelektierte) {
            QPointer<frmList> liste = c->frmSelektierte;
            c->frmSelektierte = nullptr;
            liste->Unload();
        }
    if (frmGrid && frmGrid->Grid()) frmGrid->Grid()->Refresh();
}

void TLDatenbanken::DatensatzLoeschen() {
    if (!frmGrid || !mDatenbank || mDatenbank->ReadOnly()) return;
    const clsTLRecordPtr rec = frmGrid->Record();
    if (!rec || rec->SatzNr() <= 0) return;
    // Only marked, as the bulk runs mark: "Reaktivieren" takes the mark off again. Every grid on
    // the database shows the mark once the storage has reported the change. The record is
    // held for it as for an edit, and the user asked, as the grid's other delete commands ask.
    if (!rec->Sperren(1)) {
        Common().MsgBox(GesperrtMeldung(rec->DatenBank()->Storage()), MB::Exclamation, GesperrtTitel());
        return;
    }
    const ScopeGuard freigabe([rec] { rec->Freigeben(); });
    if (Common().MsgBox(QStringLiteral("Möchten Sie diesen Datensatz jetzt löschen?"), MB::YesNo | MB::Question | MB::DefaultButton2,
                        QStringLiteral("Datensatz löschen")) != MB::IdYes)
        return;
    Procedure(kModul, QStringLiteral("DatensatzLoeschen")).Run({
        {50000, [&] { rec->SetGeloescht(true); }},
    });
}

void TLDatenbanken::Anzeigewahl() {
    if (!mDatenbank || !frmGrid) return;
    QString key;
    if (const clsTLRecordPtr rec = frmGrid->Record()) {
        const clsIndexPtr ix = frmGrid->IndexObj();
        const long feld = ix ? mDatenbank->IndexFeldNr(ix->IndexNr()) : mDatenbank->IndexFeld();
        if (feld > 0) key = rec->Feld(feld);
    }
    const clsControlPtr maske = mDatenbank->Maske();
    QStringList files;
    clsFileDialog dlg;
    if (dlg.OpenDialog(files, QString(), QString(), QStringLiteral("*.viw|*.viw"), QStringLiteral("viw"),
                       maske ? maske->Pfad() : QString(), 0x81008, frmGrid) < 1 ||
        files.isEmpty())
        return;
    bool ok = false;
    QString fehler;
    mDatenbank->LeseViw(TLPath::BaseName(files.first()), ok, &fehler);
    if (!fehler.isEmpty()) Common().MsgBox(fehler, MB::Exclamation);
    frmGrid->SetIndexObj(frmGrid->IndexObj());
    AnzeigeUebernehmen();
    if (!key.isEmpty() && frmGrid->Grid()) frmGrid->Grid()->Suchen(key);
}

void TLDatenbanken::AnzeigeUebernehmen() {
    DatenGrid* grid = frmGrid ? frmGrid->Grid() : nullptr;
    if (!grid || !mDatenbank) return;
    // The columns as the database's display layout has them: a width in characters, 0 = the
    // field is not shown.
    QTableView* view = grid->View();
    const int zeichen = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QList<TLIOPtr>& spalten = grid->Model()->Columns();
    for (int c = 0; c < spalten.size(); ++c) {
        const long breite = mDatenbank->AnzeigeBreite(spalten.at(c)->FeldNr - 1);
        view->setColumnHidden(c, breite <= 0);
        if (breite > 0) view->setColumnWidth(c, int(breite) * zeichen + 12);
    }
}

void TLDatenbanken::frmGrid_ButtonClick(long Index) {
    if (Index != 0) return;
    // While a run or a dialog is under way the window closes once they have returned.
    if (WorkGuard::Busy()) {
        WorkGuard::Request(this, [this] { frmGrid_ButtonClick(0); });
        return;
    }
    if (KlickSperren.GridClose) return;
    const QScopedValueRollback<bool> sperre(KlickSperren.GridClose, true);
    Procedure(kModul, QStringLiteral("frmGrid_ButtonClick")).Run({
        {50000, [&] {
             // The record mask closes without saving; dropping it ends its record and lock.
             if (frmDaten) {
                 frmDaten.reset();
                 Bild.reset();
             }
         }},
        {50010, [&] {
             if (Dokumente) Dokumente->Schliessen();
             Dokumente.reset();
         }},
        {50020, [&] { frmVIW.reset(); }},
        {50030, [&] {
             QPointer<frmDatengridMDI> grid = frmGrid;
             frmGrid = nullptr;
             if (grid) grid->Unload();
             if (QWidget* main = SubClass::MDIMain()) Common().SafeSetFocus(main);
         }},
    });
}

void TLDatenbanken::frmGrid_GridDblClick() { frmGrid_Command(1); }

void TLDatenbanken::frmGrid_Tastendruck(int KeyCode, int Shift) {
    if (KeyCode == 45) {
        // Insert: a new record where the window offers one.
        if (frmGrid && frmGrid->CommandVisible(2)) frmGrid_Command(2);
    } else if (KeyCode == 46) {
        DatensatzLoeschen();
    } else if (KeyCode == 121) {
        // F10 closes the window the way Escape does: through its close button.
        if (frmGrid) frmGrid->Schliessen();
    }
}
