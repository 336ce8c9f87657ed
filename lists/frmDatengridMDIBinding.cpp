// The grid window's opening and binding, the registry keys of its column layouts, the stored
// widths, the masks chooser and the reset to the default widths.
#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmDatengridMDI.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "shell/frmMain.h"

namespace {
// Connects the grid to a database, record set or index and keeps the column widths of each layout
// in the registry. OeffneGrid opens a database by path and passes it to SetDatenBank; SetRecordSet
// and SetIndexObj bind directly. These bindings share one order: set m_dbKey, save the old widths
// with PrepareRebind, bind the grid, then call RestoreLayout. m_appliedKey remembers which key the
// shown widths belong to, and m_widthsApplied whether they have been restored since the last
// binding, so widths are not written under a wrong key.
const QString kWidths = QStringLiteral("Spaltenbreiten");

QString DbKey(const QString& name) { return QStringLiteral("DEDovuz\\Datenbanken\\") + TLPath::BaseName(name).trimmed(); }

void ChildReset(QWidget* w) {
    // Does nothing unless the main window really is a frmMain, so the grid can also be bound under
    // another main form.
    if (auto* main = qobject_cast<frmMain*>(SubClass::MDIMain())) main->ChildReset(w);
}

// The leading digits of a text as a number (0 when there are none).
long LeadingNumber(const QString& text) {
    // A sign ends the scan as well: " 12a" gives 12 but "-5" gives 0. A number too large for a
    // long also gives 0.
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit()) break;
        digits += c;
    }
    return digits.toLong();
}
}  // namespace

// The grid's mask goes before m_maske. The key is empty until data has been bound, and SaveLayout
// then writes nothing.
QString frmDatengridMDI::LayoutKey() const {
    // Every alternative mask keeps its own widths under the database's key.
    clsControlPtr shown = m_grid->Maske() ? m_grid->Maske() : m_maske;
    if (!shown || m_dbKey.isEmpty()) return m_dbKey;
    return m_dbKey + QLatin1Char('\\') + TLPath::BaseName(shown->Name());
}

// Returns 0 on success, -1 when the folder does not exist, or else the code of the last opening
// attempt. Procedure::Leave ends the run, so SetDatenBank is reached only with an opened database.
long frmDatengridMDI::OeffneGrid(const QString& pfad, long index) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmDatengridMDI] Public Function OeffneGrid(ByVal Pfad As String, Optional ByVal Index As "
                                "Long) As Long"));
    if (index) fw.CallStackParam(QStringLiteral("Index"), index);
    fw.CallStackParam(QStringLiteral("Pfad"), pfad);
    long result = 0;
    clsTLDBPtr db;
    Procedure(QStringLiteral("frmDatengridMDI"), QStringLiteral("OeffneGrid"))
        .Run({{50000, [&] { db = clsTLDB::Create(); }},
              {50010, [&] {
                   // The folder's name is found without regard to case, as the runtime opens it.
                   QString folder = TLPath::Native(pfad);
                   if (!folder.endsWith(QStringLiteral(".DBD"), Qt::CaseInsensitive)) folder += QStringLiteral(".DBD");
                   const QString parent = TLPath::Folder(folder);
                   folder = TLPath::FindCaseInsensitive(parent.isEmpty() ? QStringLiteral(".") : parent, TLPath::FileName(folder));
                   if (Common().FileExists(Common().MakePath(folder, QStringLiteral("*.*")))) return;
                   Common().MsgBox(QStringLiteral("Datenbank \"") + pfad + QStringLiteral("\" existiert nicht."), 16,
                                   QStringLiteral("Fehler"));
                   Unload();
                   result = -1;
                   Procedure::Leave();
               }},
              {50020, [&] {
                   result = db->Oeffnen(pfad, m_readOnly, 0);
                   // If opening for writing fails, a second attempt is made read-only, and success
                   // there switches the window to read-only. Otherwise the window takes over the
                   // mode the database reports.
                   if (result != 0 && !m_readOnly) {
                       result = db->Oeffnen(pfad, true, 0);
                       if (result == 0) SetReadOnly(true);
                   } else {
                       SetReadOnly(db->ReadOnly());
                   }
                   if (result != 0) Procedure::Leave();
               }},
              {50030, [&] {
                   // Takes the last path part whichever separator is used: "a/b\\c" gives "b\\c"
                   // at the first cut and "c" at the second.
                   m_dbKey = DbKey(db->Pfad().section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1));
                   long n = LeadingNumber(Common().RegRead(RegRoot::CurrentUser, m_dbKey, QStringLiteral("Index")));
                   // An index above 0 given by the caller beats the stored one: with 3 stored,
                   // index 2 gives 2 and index 0 gives 3.
                   if (index > 0) n = index;
                   db->SetIndex(n);
               }},
              {50040, [&] { SetDatenBank(db); }}});
    return result;
}

void frmDatengridMDI::SetDatenBank(clsTLDBPtr db) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmDatengridMDI] Public Property Set DatenBank(ByVal newDB As clsTLDB)"));
    fw.CallStackParam(QStringLiteral("newDB"), ParamValue::Type());
    if (!db) return;
    clsRecordSetPtr rs;
    clsIndexPtr ix;
    Procedure(QStringLiteral("frmDatengridMDI"), QStringLiteral("DatenBank [SET]"))
        .Run({{50000, [&] {
                   rs = db->RecordSet();
                   SetReadOnly(rs->ReadOnly());
                   m_dbKey = DbKey(rs->Name());
               }},
              {50010, [&] {
                   try {
                       // A failing index must not stop the binding; the null pointer is the sign
                       // for the next step to report it and fall back to the index on field 0.
                       ix = rs->IndexObj(db->IndexFeld());
                   } catch (...) {
                       ix.reset();
                   }
               }},
              {50020, [&] {
                   if (!ix) {
                       Common().MsgBox(QStringLiteral("Der Index auf Feld ") + QString::number(db->IndexFeld()) +
                                           QStringLiteral(" ist defekt.\rDas Problem kann durch eine Reorganisation behoben werden."),
                                       16, QStringLiteral("Indexfehler in ") + TLPath::FileName(db->Pfad()));
                       ix = rs->IndexObj(0);
                   } else {
                       // Hands the database's current record to the index as "#" and its number,
                       // such as "#17", before the grid is bound.
                       ix->Suchen(QStringLiteral("#") + QString::number(db->AktuellerSatz()), QString(), QString());
                   }
               }},
              {50030, [&] {
                   PrepareRebind();
                   m_grid->SetIndexObj(ix);
                   RestoreLayout();
                   ChildReset(this);
               }}});
}

// A null record set leaves the present binding as it is. Changing m_dbKey before PrepareRebind
// does no harm, because the old widths are saved under m_appliedKey, not under the new key.
void frmDatengridMDI::SetRecordSet(clsRecordSetPtr rs) {
    if (!rs) return;
    m_dbKey = DbKey(rs->Name());
    SetReadOnly(rs->ReadOnly());
    PrepareRebind();
    m_grid->SetRecordSet(rs);
    RestoreLayout();
    ChildReset(this);
}

void frmDatengridMDI::SetIndexObj(clsIndexPtr index) {
    if (!index) return;
    m_dbKey = DbKey(index->RecordSet()->Name());
    SetReadOnly(index->RecordSet()->ReadOnly());
    PrepareRebind();
    m_grid->SetIndexObj(index);
    RestoreLayout();
    ChildReset(this);
}

// PrepareRebind must run before the mask changes, while the grid still shows the old columns. Null
// takes the alternative mask away.
void frmDatengridMDI::SetMaske(clsControlPtr maske) {
    PrepareRebind();
    m_maske = maske;
    m_grid->SetMaske(maske);
    m_appliedKey.clear();
    RestoreLayout();
}

void frmDatengridMDI::PrepareRebind() {
    // The grid rebuilds its columns at their default widths when it is bound anew: the widths
    // shown are kept under their own key first.
    if (m_widthsApplied && !m_appliedKey.isEmpty() && m_grid->Cols() > 0) SaveLayout(m_appliedKey);
    // Tells RestoreLayout that the columns about to be built still need their stored widths.
    m_widthsApplied = false;
}

// An empty key means the layout now shown. The widths are joined in column order, so 80 and 120
// become "80;120" where the list separator is a semicolon. Errors are swallowed, so a failed write
// does not stop an unload or a rebind.
void frmDatengridMDI::SaveLayout(const QString& key) {
    try {
        const QString target = key.isEmpty() ? LayoutKey() : key;
        if (target.isEmpty()) return;
        QStringList w;
        for (int c = 0; c < m_grid->Cols(); ++c) w << QString::number(m_grid->ColWidth(c));
        (void)Common().RegWrite(RegRoot::CurrentUser, target, kWidths, w.join(Env().ListSep()));
    } catch (...) {
    }
}

void frmDatengridMDI::RestoreLayout() {
    const QString key = LayoutKey();
    try {
        // If the key has changed without PrepareRebind, the shown widths are first saved under the
        // key they came from.
        if (m_widthsApplied && m_appliedKey != key) {
            if (!m_appliedKey.isEmpty()) SaveLayout(m_appliedKey);
            m_widthsApplied = false;
        }
        // Widths already in place are kept, so calling this after a cancelled choice does not undo
        // what the user has dragged.
        if (m_widthsApplied) return;
        const QString v = Common().RegRead(RegRoot::CurrentUser, key, kWidths);
        const QStringList parts = v.isEmpty() ? QStringList() : v.split(Env().ListSep());
        clsRecordSetPtr rs = m_grid->RecordSet();
        const long fields = rs && rs->Maske() ? rs->Maske()->Count() : 0;
        // A stored list longer than the mask's field count is ignored as a whole: 8 widths do not
        // fit 6 fields. A shorter one sets the first columns and leaves the others at their
        // default.
        if (!parts.isEmpty() && fields >= parts.size())
            for (int c = 0; c < parts.size() && c < m_grid->Cols(); ++c) m_grid->SetColWidth(c, int(LeadingNumber(parts.at(c))));
    } catch (...) {
    }
    // Set even if reading failed; the widths then showing count as this key's layout and are saved
    // under it later.
    m_widthsApplied = true;
    m_appliedKey = key;
}

void frmDatengridMDI::cmdMasken_Click() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[frmDatengridMDI] Private Sub cmdMasken_Click()"));
    std::shared_ptr<clsMasken> masken;
    long choice = 0;
    Procedure(QStringLiteral("frmDatengridMDI"), QStringLiteral("cmdMasken_Click"))
        .Run({{50000, [&] {
                   clsRecordSetPtr rs = m_grid->RecordSet();
                   QStringList fehler;
                   masken = rs && rs->Maske() ? rs->Maske()->Masken(&fehler) : nullptr;
                   for (const QString& text : fehler) Common().MsgBox(text, MB::Exclamation);
                   if (!masken || masken->Count() == 0) {
                       RestoreLayout();
                       m_grid->Refresh();
                       Procedure::Leave();
                   }
               }},
              {50010, [&] {
                   QString list = QStringLiteral("Auswahl|(Standard)");
                   for (long i = 1; i <= masken->Count(); ++i) list += Env().ListSep() + TLPath::BaseName(masken->Name(i));
                   choice = Common().ChooseOption(list, 2, this);
                   if (choice <= 0) {
                       RestoreLayout();
                       m_grid->Refresh();
                       Procedure::Leave();
                   }
               }},
              {50020, [&] {
                   // Must come before m_maske changes, because LayoutKey follows the mask and
                   // would otherwise name the new layout.
                   SaveLayout();
                   PrepareRebind();
                   // Entry 1 is the standard mask and the alternatives follow it, so choice 3
                   // takes Item(2).
                   m_maske = choice == 1 ? nullptr : masken->Item(choice - 1);
                   m_grid->SetMaske(m_maske);
               }},
              {50030, [&] {
                   RestoreLayout();
                   m_grid->Refresh();
               }}});
}

void frmDatengridMDI::ResetColWidths() {
    if (Common().MsgBox(QStringLiteral("Möchten Sie die Original-Spaltenbreiten wieder herstellen?"), 292,
                        QStringLiteral("Spaltenbreiten wiederherstellen")) != MB::IdYes)
        return;
    try {
        (void)Common().RegDelete(RegRoot::CurrentUser, LayoutKey(), kWidths);
        // Setting the same mask again makes the grid rebuild its columns at default widths. It
        // goes straight to the grid because this window's own SetMaske would first save the
        // present widths and so restore the entry just deleted.
        m_grid->SetMaske(m_grid->Maske());
    } catch (...) {
    }
}
