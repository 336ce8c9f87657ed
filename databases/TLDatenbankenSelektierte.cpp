// The selected-records list of a database window: one row per hit with the record's fields and
// its number (key "R" and the number), and the buttons that work on all listed records.
#include "databases/SelektierteLeser.h"
#include "databases/TLDatenbanken.h"
#include "databases/TLDatenbankenListenEigner.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "lists/ListModel.h"
#include "lists/frmList.h"
#include "masks/IOM.h"
#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/NachDemCommit.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/AenderungsWache.h"
#include "platform/widgets/clsCommon.h"
#include "shell/frmProgress.h"
#include "wizard/frmTLAssistent.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

#include <cmath>

#include <QScopedValueRollback>

namespace {


bool RechtsBuendig(long typ) {
    return typ == 3 || typ == 4 || typ == 5 || typ == 35 || typ == 36 || typ == 37;
}

}  // namespace

void TLDatenbanken::SelektierteFuellen() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub SelektierteFuellen()"));
    if (!mDatenbank) return;
    const clsControlPtr maske = mDatenbank->Maske();
    const long n = maske ? maske->Count() : 0;
    QStringList spalten;
    for (long f = 1; f <= n; ++f) {
        const TLIOPtr kriterium = frmSel ? frmSel->IO(f) : nullptr;
        const TLIOPtr feld = maske->Item(f);
        const QString caption = kriterium ? kriterium->Caption : (feld ? feld->Caption : QString());
        const bool rechts = f != 1 && feld && RechtsBuendig(feld->Typ);
        spalten << QString(rechts ? QStringLiteral(">") : QStringLiteral("<")) + Common().StripAccel(caption.trimmed());
    }
    spalten << QStringLiteral("Satznummer");
    const QString format = spalten.join(Env().ListSep());

    if (!frmSelektierte) {
        auto* l = new frmList();
        frmSelektierte = l;
        l->SetOwner(new TLDatenbankenListenEigner(this, l));
        l->SetRegistryName(QStringLiteral("frmSelektierte") + mCaption);
        l->SetSorted(true);
        l->SetBUTTONSRIGHT(true);
        l->SetFullRowSelect(true);
        l->SetGridLines(true);
        l->SetPrintButtons(true);
        l->SetMinWidthTwips(10000);
        connect(l, &frmList::ButtonClick, this, &TLDatenbanken::frmSelektierte_ButtonClick);
        connect(l, &frmList::GridDblClick, this, &TLDatenbanken::frmSelektierte_GridDblClick);
        connect(l, &frmList::KeyDown, this, &TLDatenbanken::frmSelektierte_KeyDown, Qt::DirectConnection);
        connect(l, &frmList::FormQueryUnload, this, &TLDatenbanken::frmSelektierte_FormQueryUnload, Qt::DirectConnection);
        l->Load();
        l->AddButton(QStringLiteral("MS &WORD"), QStringLiteral("Datenübergabe an MS-Word (als Datenquelleformat für Serienbriefe)"), 0);
        l->AddButton(QStringLiteral("MS &EXCEL"), QStringLiteral("Datenübergabe an  MS-Excel"), 0);
        l->AddButton(QStringLiteral("MS &ACCESS"), QStringLiteral("Datenübergabe an  MS-Access"), 0);
        l->AddButton(QStringLiteral("Inhalt ändern"), QStringLiteral("Ändern der Feldinhalte der selektierten Datensätze "), 0);
        l->AddButton(Common().RtmText(108), QStringLiteral("Bei allen selektierten Datensätzen das Löschenkennzeichens (X) setzen"), 0);
        l->AddButton(QStringLiteral("Einschränken"), QStringLiteral("Selektion einschränken"), 0);
        l->AddButton(QStringLiteral("Summe bilden"), QStringLiteral("Kumulation aller Summenfelder"), 0);
        const QString hinweis = QStringLiteral(
            "Zur Sortierung klicken Sie auf den jeweiligen Spaltenkopf (Klick auf den selben Spaltenkopf wechselt Richtung)");
        l->SetHinweistext(hinweis);
        l->lstView()->setToolTip(hinweis);
        l->CreateColumnHeaders(format);
        // Whatever changes a listed record (the field change, a mask, another window of this
        // program, another program or workstation) shows in the list and in what it hands on;
        // where the changes named their records, only those rows are read again.
        connect(new AenderungsWache(mDatenbank, l), &AenderungsWache::Geaendert, this,
                QtEdge::Slot("TLDatenbanken", "SelektierteGeaendert", [this](const AenderungsWache::Aenderung& a) {
                    if (a.alle) SelektierteGeaendert(IRecordChangeListener::AlleSaetze);
                    for (long satz : a.saetze) SelektierteGeaendert(satz);
                }));
    } else {
        frmSelektierte->RemoveItem(0, true);
    }

    frmList* l = frmSelektierte;
    // Each column shows its values whole up to the field's display width, whatever width an
    // earlier selection left.
    QList<int> zeichen;
    for (long f = 1; f <= n; ++f) {
        const TLIOPtr feld = maske->Item(f);
        if (!feld) {
            zeichen << 0;
            continue;
        }
        zeichen << int(Feldform::Spaltenzeichen(*feld));
    }
    zeichen << 0;
    l->SetShownChars(zeichen);
    l->setUpdatesEnabled(false);
    l->SetFullRowSelect(true);
    l->SetGridLines(true);
    l->SetFRMCAPTION(QString::number(SelAnzahl) + QStringLiteral(" Selektierte Datensätze ") + mCaption);
    // The hits are read a portion at a time, each portion in one read of the storage: on a
    // server a list of thousands of hits costs a few dozen exchanges, not one per hit.
    constexpr long kPortion = 500;
    DbStorage& speicher = mDatenbank->Storage();
    std::vector<long> nummern;
    std::vector<DbRow> rows;
    long prozent = -1;
    QStringList zeile;
    for (long ab = 1; ab <= SelAnzahl; ab += kPortion) {
        if (!frmSelektierte || WorkGuard::Stopping(this)) return;  // closed, or to close, while the run let clicks through
        const long bis = std::min(SelAnzahl, ab + kPortion - 1);
        nummern.assign(SelSaetze.begin() + std::ptrdiff_t(ab), SelSaetze.begin() + std::ptrdiff_t(bis) + 1);
        speicher.MehrereLaden(nummern.data(), nummern.size(), rows);
        for (long k = ab; k <= bis; ++k) {
            if (frmProgress* Fortschritt = mFortschritt->Fortschritt()) {
                const long p = std::lrint(double(k) * (100.0 / double(SelAnzahl)));
                if (p != prozent) {
                    prozent = p;
                    Fortschritt->SetProzent(double(p));
                }
            }
            if (!frmSelektierte || WorkGuard::Stopping(this)) return;
            const DbRow& row = rows[std::size_t(k - ab)];
            // A record no longer there is not listed.
            if (row.Nr <= 0) continue;
            SelektierteLeser::Texte(row, n, zeile);
            l->EintragHinzufuegen(zeile, QStringLiteral("R") + QString::number(row.Nr), 0, 0);
        }
    }
    l->setUpdatesEnabled(true);
    l->Show();
}

bool TLDatenbanken::SelektierterSatzLesen(const QString& key, QStringList& texte) {
    texte.clear();
    const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
    long satz = 0;
    if (!maske || !SelektierteLeser::SatzAusSchluessel(key, satz)) return false;
    DbRow row;
    if (satz < 1 || !mDatenbank->Storage().Laden(satz, row)) return false;
    SelektierteLeser::Texte(row, maske->Count(), texte);
    return true;
}

bool TLDatenbanken::SelektierteZeileLesen(long row, QStringList& texte) {
    texte.clear();
    if (!frmSelektierte || row < 1 || row > frmSelektierte->GridRows()) return false;
    if (SelektierterSatzLesen(frmSelektierte->RowKey(row), texte)) {
        frmSelektierte->UpdateRow(row, texte);
        return true;
    }
    frmSelektierte->GibDatensatz(row, texte);
    return !texte.isEmpty();
}

void TLDatenbanken::SelektierteGeaendert(long satzNr) {
    if (!frmSelektierte) return;
    const bool geplant = !mSelGeaendert.empty();
    mSelGeaendert.push_back(satzNr);
    // Read once the change is done: a run changing many records is not read record by record.
    // On a timer, not as a posted event: a list read again in turns then shares each pass of the
    // events with the windows' own timers instead of going before them.
    if (!geplant) QTimer::singleShot(1, this, QtEdge::Slot("TLDatenbanken", "SelektierteAuffrischen", [this] { SelektierteAuffrischen(); }));
}

void TLDatenbanken::SelektierteAuffrischen() {
    // A commit under way on the storage's own thread: read once it has ended, so that the
    // windows need not wait for it here.
    if (frmSelektierte && mDatenbank &&
        NachDemCommit(*mDatenbank, this, "TLDatenbanken", "SelektierteAuffrischen", [this] { SelektierteAuffrischen(); }))
        return;
    std::vector<long> offen;
    offen.swap(mSelGeaendert);
    if (!frmSelektierte || !mDatenbank || !mDatenbank->Maske()) return;
    if (std::find(offen.begin(), offen.end(), IRecordChangeListener::AlleSaetze) != offen.end()) {
        // Every row, by the keys it has now, the first row last: read from the back, the rows
        // come in the list's order.
        offen.clear();
        offen.reserve(std::size_t(frmSelektierte->GridRows()));
        for (long r = frmSelektierte->GridRows(); r >= 1; --r)
            if (long satz = 0; SelektierteLeser::SatzAusSchluessel(frmSelektierte->RowKey(r), satz)) offen.push_back(satz);
    } else {
        // Only the records the list shows are read: another record's change costs it nothing.
        offen.erase(std::remove_if(offen.begin(), offen.end(),
                                   [this](long satz) { return frmSelektierte->RowOfKey(QStringLiteral("R") + QString::number(satz)) < 1; }),
                    offen.end());
    }
    // The changed records are read a portion at a time, each in one read, and their rows found
    // by their keys. After 25 ms the rest waits for the next turn of the event loop, so that a
    // long list read again whole leaves the windows alive, also inside a run's pass.
    constexpr std::size_t kPortion = 64;
    const long felder = mDatenbank->Maske()->Count();
    DbStorage& s = mDatenbank->Storage();
    std::vector<long> nummern;
    std::vector<DbRow> rows;
    QStringList texte;
    QElapsedTimer zeit;
    zeit.start();
    while (!offen.empty() && frmSelektierte && zeit.elapsed() < 25) {
        const std::size_t k = std::min(kPortion, offen.size());
        nummern.assign(offen.end() - std::ptrdiff_t(k), offen.end());
        offen.resize(offen.size() - k);
        std::sort(nummern.begin(), nummern.end());
        nummern.erase(std::unique(nummern.begin(), nummern.end()), nummern.end());
        s.MehrereLaden(nummern.data(), nummern.size(), rows);
        for (std::size_t j = 0; j < rows.size() && j < nummern.size(); ++j) {
            const long r = frmSelektierte->RowOfKey(QStringLiteral("R") + QString::number(nummern[j]));
            if (r < 1) continue;
            // A record no longer there leaves the list; one that is moves to the place its
            // fields give it in the list's order.
            if (rows[j].Nr != nummern[j]) {
                frmSelektierte->RemoveItem(r);
                continue;
            }
            SelektierteLeser::Texte(rows[j], felder, texte);
            frmSelektierte->UpdateRow(r, texte);
        }
    }
    if (offen.empty() || !frmSelektierte) return;
    // The rest goes before the changes reported meanwhile, which are read first.
    const long letzter = offen.back();
    offen.pop_back();
    SelektierteGeaendert(letzter);
    mSelGeaendert.insert(mSelGeaendert.begin(), offen.begin(), offen.end());
}

QList<ListModel::Row> TLDatenbanken::SelektierteZeilen() const {
    return frmSelektierte ? frmSelektierte->Model()->Rows() : QList<ListModel::Row>();
}

void TLDatenbanken::SelektierteSchliessen() {
    ListenAssistentenSchliessen();
    if (frmSelektierte) {
        QPointer<frmList> l = frmSelektierte;
        frmSelektierte = nullptr;
        l->disconnect(this);
        l->Unload();
        l->deleteLater();
    }
    mEinschraenken = false;
}

void TLDatenbanken::ListenAssistentenSchliessen() {
    // Each wizard hears its Abbruch and AssTerminate as when the program ends; their handlers
    // release them.
    const auto schliessen = [](const QPointer<frmTLAssistent> w) {
        if (!w) return;
        bool cancel = false;
        w->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
    };
    schliessen(Assi);
    mUebergabe->Schliessen();
    mFeldinhalt->Schliessen();
    schliessen(AssiKumulieren);
}

void TLDatenbanken::NebenfensterSchliessen() {
    SelektierteSchliessen();
    frmSel.reset();
    frmVIW.reset();
}

void TLDatenbanken::frmSelektierte_ButtonClick(long Index, long) {
    if (KlickSperren.Selektierte) return;
    const QScopedValueRollback<bool> sperre(KlickSperren.Selektierte, true);
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub frmSelektierte_ButtonClick(ByVal Index As Long, ByVal Row As Long)"));
    mUebergabe->ZielVergessen();
    Procedure(kModul, QStringLiteral("frmSelektierte_ButtonClick")).Run({
        {50000, [&] {
             switch (Index) {
             case 0:
                 // While a run or a dialog is under way the list closes once they have returned.
                 WorkGuard::Request(this, [this] { SelektierteSchliessen(); });
                 break;
             case 1:
             case 2: ListenAssiZeigen(Index == 1); break;
             case 3:
             case 4:
             case 5:
                 // Word processor, spreadsheet, database program.
                 mUebergabe->UebergabeStarten(Index - 2);
                 break;
             case 6: mFeldinhalt->Zeigen(); break;
             case 7: mFortschritt->FortschrittInit(FortschrittsLauf::ftLoeschen); break;
             case 8:
                 mEinschraenken = true;
                 SelektionStarten();
                 break;
             case 9: KumulierenZeigen(); break;
             default: break;
             }
         }},
    });
}

void TLDatenbanken::frmSelektierte_GridDblClick(long Row) { Listendatensatzbearbeiten(Row); }

void TLDatenbanken::frmSelektierte_KeyDown(int& KeyCode, int& Shift) {
    // F1 is the program's help key: help, not the record.
    if (KeyCode == VirtualKeys::VK_F1 && Shift == 0) {
        KeyCode = 0;
        TLStart::ShowHelp(0, QString());
        return;
    }
    // Enter opens the listed record; every other key stays with the list, so that moving
    // about it or a shortcut meant for another window opens nothing.
    if (KeyCode != VirtualKeys::VK_RETURN) return;
    KeyCode = 0;
    if (frmSelektierte) Listendatensatzbearbeiten(frmSelektierte->Row());
}

void TLDatenbanken::frmSelektierte_FormQueryUnload(int&, int&) {
    // The window unloads itself after this answer.
    ListenAssistentenSchliessen();
    if (frmSelektierte) {
        QPointer<frmList> l = frmSelektierte;
        frmSelektierte = nullptr;
        l->disconnect(this);
        l->deleteLater();
    }
    mEinschraenken = false;
}

void TLDatenbanken::Listendatensatzbearbeiten(long Row) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Listendatensatzbearbeiten(ByVal Row As Long)"));
    if (!frmSelektierte || !mDatenbank) return;
    QStringList texte;
    frmSelektierte->GibDatensatz(Row, texte);
    const long n = mDatenbank->Maske() ? mDatenbank->Maske()->Count() : 0;
    bool ok = false;
    const long satz = texte.value(int(n)).toLong(&ok);
    if (!ok || satz < 1) return;
    if (!mDatenbank->SatzLesen(satz)) return;
    const clsTLRecordPtr rec = mDatenbank->Record(satz);
    if (!rec) return;
    // The record is held for editing as from the grid window: the mask that shows it already
    // comes forward, a record held elsewhere is told; the mask's save and cancel give it back.
    if (!ZurBearbeitung(rec)) return;
    ShowMask(rec, false);
}
