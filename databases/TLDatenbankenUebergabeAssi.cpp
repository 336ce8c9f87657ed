// The transfer wizard: a choice page (all fields, by a field-selection file, or editing such a
// file) and pages of fourteen field check boxes; the end writes the selection file or asks for
// the transfer file and runs the transfer under the progress window.
#include "databases/TLDatenbanken.h"
#include "platform/tlrtm/FileReplace.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "databases/TLDatenbankenAssiEigner.h"
#include "databases/UebergabeDatei.h"
#include "databases/UebergabeSeiten.h"
#include "platform/DialogDriver.h"
#include "platform/tlrtm/TLError.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsFileDialog.h"
#include "platform/tlrtm/XdgPaths.h"
#include "platform/tlrtm/db/TLIO.h"
#include "platform/tlrtm/db/clsControl.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "wizard/frmTLAssistent.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {
// Fields that cannot be transferred show as an empty line.
bool Uebertragbar(const TLIO& io) {
    // Types are compared as whole numbers, so a type not listed here passes as long as the field
    // has a caption.
    const long t = io.Typ;
    return !(t == 8 || t == 22 || t == 38 || t == 46 || t == 254 || t == 255 || io.Caption.isEmpty());
}
// Two parts joined by a NUL character, the same shape as the filter AssiCheckBox_Ready builds for
// the transfer file.
const QString kDefFilter = QStringLiteral("*.def") + QChar(0) + QStringLiteral("*.def");
}  // namespace

// Turns the target number into three flags, of which at most one is set: 1 Word, 2 Excel, 3
// Access. The title, the file extension and the transfer itself read these flags later, so they
// are set before the wizard is shown.
void TLDatenbanken::UebergabeStarten(long ziel) {
    mNachWord = ziel == 1;
    mNachExcel = ziel == 2;
    mNachAccess = ziel == 3;
    // The signals are connected only when the wizard is created; a wizard still open is shown
    // again with its existing connections.
    if (!AssiCheckBox) {
        auto* w = new frmTLAssistent;
        w->setObjectName(QStringLiteral("frmTLAssistent"));
        AssiCheckBox = w;
        connect(w, &frmTLAssistent::AssInitialize, this, &TLDatenbanken::AssiCheckBox_AssInitialize);
        connect(w, &frmTLAssistent::LoadPage, this, &TLDatenbanken::AssiCheckBox_LoadPage);
        connect(w, &frmTLAssistent::SaveResults, this, &TLDatenbanken::AssiCheckBox_SaveResults);
        connect(w, &frmTLAssistent::Ready, this, &TLDatenbanken::AssiCheckBox_Ready);
        connect(w, &frmTLAssistent::AssTerminate, this, &TLDatenbanken::AssiCheckBox_AssTerminate);
    }
    // The pointer is tested again after this call because AssiCheckBox_AssTerminate sets it to
    // null when the wizard ends.
    AssiCheckBox->Show();
    // A start that failed (reported already) leaves no wizard behind.
    if (AssiCheckBox && mUebergabeFehlstart) AssiCheckBox->Schliessen();
}

frmTLAssistent* TLDatenbanken::UebergabeAssistent() const { return AssiCheckBox; }

// Gives an empty text when no target flag is set; LoadPage then leaves the page title as it came.
QString TLDatenbanken::UebergabeTitel() const {
    if (mNachWord) return QStringLiteral("Datenübergabe nach Microsoft Word");
    if (mNachExcel) return QStringLiteral("Datenübergabe nach Microsoft Excel");
    if (mNachAccess) return QStringLiteral("Datenübergabe nach Microsoft Access");
    return QString();
}

void TLDatenbanken::AssiCheckBox_AssInitialize() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AssiCheckBox_AssInitialize()"));
    if (!AssiCheckBox) return;
    frmTLAssistent& a = *AssiCheckBox;
    // Assumes failure until the last step has finished. An error or an early Leave in between
    // keeps the flag set, and UebergabeStarten closes the wizard.
    mUebergabeFehlstart = true;
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("AssiCheckBox_AssInitialize")).Run({
        {50000, [&] {
             const clsControlPtr maske = mDatenbank ? mDatenbank->Maske() : nullptr;
             mFeldAnzahl = maske ? maske->Count() : 0;
             // Field n sits at index n, hence the extra slot. Each start clears the choice of an
             // earlier transfer.
             mFeldAuswahl.assign(size_t(mFeldAnzahl + 1), 0);
             // This vector only grows: values read from a definition earlier stay, and added slots
             // start at 0.
             if (long(mDefFelder.size()) < mFeldAnzahl + 2) mDefFelder.resize(size_t(mFeldAnzahl + 2), 0);
             a.SetOwner(new TLDatenbankenAssiEigner(this, &a));
         }},
        {50010, [&] {
             // The page table holds 100 pages: a database with more fields cannot be offered.
             mCheckSchritte = UebergabeSeiten::Schritte(mFeldAnzahl);
             if (mCheckSchritte > UebergabeSeiten::kMaxSchritte)
                 throw TLError(TLErr::SubscriptOutOfRange,
                               QStringLiteral("Index außerhalb des gültigen Bereichs: %1 Felder brauchen %2 Seiten, "
                                              "der Assistent hat höchstens %3.")
                                   .arg(mFeldAnzahl)
                                   .arg(mCheckSchritte)
                                   .arg(UebergabeSeiten::kMaxSchritte));
         }},
        {50020, [&] {
             // Tested again so that, should the run continue after the error above, no page beyond
             // the table is set up and the failure flag stays set.
             if (mCheckSchritte > UebergabeSeiten::kMaxSchritte) Procedure::Leave();
             a.SetAnzahlSchritte(mCheckSchritte);
             a.SetSchritt(1, QStringLiteral("Auswahl"));
             // Page 1 is the choice page, so field pages begin at 2. The count stored for each
             // page is what LoadPage and SaveResults loop over, which keeps both on the same
             // fields.
             for (long p = 2; p <= mCheckSchritte; ++p) {
                 a.SetSchritt(p, QStringLiteral("Seite ") + QString::number(p));
                 mFelderJeSeite[size_t(p)] = UebergabeSeiten::FelderAufSeite(mFeldAnzahl, p);
             }
             mUebergabeFehlstart = false;
         }},
    });
}

void TLDatenbanken::AssiCheckBox_LoadPage(long Page, QString& Titel, QString&) {
    if (!AssiCheckBox) return;
    const QString titel = UebergabeTitel();
    if (!titel.isEmpty()) Titel = titel;
    if (Page == 1) {
        AssiCheckBox->SetElemente(1);
        clsAssiElement* e = AssiCheckBox->Data(1);
        e->Typ = atOptionGroup;
        // The options are separated by bars. The chosen one comes back as 1, 2 or 3 and becomes
        // mUebergabeModus in SaveResults.
        e->Caption = QStringLiteral("Auswahl nach allen Feldern|Auswahl nach Definition|Bearbeiten Definition");
        e->Extras = QStringLiteral("@8/Backcolor:16374467 /Fontsize:12");
        return;
    }
    // The field pages depend on the mode saved from page 1; without a valid mode or a mask the
    // page is left untouched.
    if (mUebergabeModus < 1 || mUebergabeModus > 3 || !mDatenbank || !mDatenbank->Maske()) return;
    const clsControlPtr maske = mDatenbank->Maske();
    // The definition is asked for each time page 2 is loaded, before its boxes are filled; the
    // later pages take their ticks from the same mDefFelder. Cancelling the dialog keeps the
    // values already there.
    if (mUebergabeModus == 2 && Page == 2) {
        QStringList files;
        if (FileDialog().OpenDialog(files, QString(), QString(), kDefFilter, QStringLiteral("def"), maske->Pfad()) > 0 &&
            !files.isEmpty()) {
            // A definition that cannot be read whole is told and leaves the choice as it was.
            QByteArray bytes;
            if (const FileReplace::Result r = FileReplace::Read(files.last(), bytes))
                UebergabeSeiten::DefLesen(bytes, mDefFelder);
            else
                Common().MsgBox(QStringLiteral("Die Übergabedefinition kann nicht gelesen werden.\r\r") + r.description,
                                MB::Exclamation);
        }
    }
    // The bound protects the page table; a page beyond it simply gets no elements.
    const long anzahl = Page <= UebergabeSeiten::kMaxSchritte ? mFelderJeSeite[size_t(Page)] : 0;
    AssiCheckBox->SetElemente(anzahl);
    for (long i = 1; i <= anzahl; ++i) {
        const long n = UebergabeSeiten::FeldNummer(Page, i);
        const TLIOPtr io = maske->Item(n);
        clsAssiElement* e = AssiCheckBox->Data(i);
        // The field keeps its place as an empty label, so element i still belongs to the field
        // FeldNummer gives for it. SaveResults stores 0 for such a label.
        if (!io || !Uebertragbar(*io)) {
            e->Typ = atLabel;
            e->Caption.clear();
            continue;
        }
        e->Typ = atCheckBox;
        e->Caption = io->Caption;
        // Only the definition mode presets the boxes; a field the definition vector does not reach
        // counts as 0.
        if (mUebergabeModus == 2) e->Result = QString::number(n < long(mDefFelder.size()) ? mDefFelder[size_t(n)] : 0);
    }
}

// Page 1 yields the mode, every other page its part of mFeldAuswahl. Uebergabe later takes the
// fields whose entry is at least 1, and DefText gets the same vector for the definition file.
void TLDatenbanken::AssiCheckBox_SaveResults(long Page) {
    if (!AssiCheckBox) return;
    if (Page == 1) {
        mUebergabeModus = long(Common().TextToDouble(AssiCheckBox->Data(1)->Result));
        return;
    }
    if (mUebergabeModus < 1 || mUebergabeModus > 3 || Page > UebergabeSeiten::kMaxSchritte) return;
    // Uses the same page count and field numbering as LoadPage, so each result lands on the field
    // whose caption stood beside the box.
    for (long i = 1; i <= mFelderJeSeite[size_t(Page)]; ++i) {
        const long n = UebergabeSeiten::FeldNummer(Page, i);
        clsAssiElement* e = AssiCheckBox->Data(i);
        if (n < long(mFeldAuswahl.size()))
            mFeldAuswahl[size_t(n)] = e && e->Typ == atCheckBox ? long(Common().TextToDouble(e->Result)) : 0;
    }
}

// Modes 1 and 2 ask for the target file and start the transfer, mode 3 writes the ticks as a
// definition file. A cancelled dialog ends either way with nothing written.
void TLDatenbanken::AssiCheckBox_Ready() {
    const QString ordner = mDatenbank && mDatenbank->Maske() ? mDatenbank->Maske()->Pfad() : QString();
    if (mUebergabeModus == 1 || mUebergabeModus == 2) {
        const QString ext = mNachWord ? QStringLiteral("DOC") : mNachExcel ? QStringLiteral("xlsx") : QStringLiteral("TXT");
        const QString muster = QStringLiteral("*.") + ext;
        mUebergabeDatei = FileDialog().SaveDialog(UebergabeTitel(), QString(), muster + QChar(0) + muster, ext,
                                                  XdgPaths::DocumentsDir(), clsFileDialog::OverwritePrompt);
        if (mUebergabeDatei.isEmpty()) return;
        // The file written may be another one than the chosen (its extension follows the
        // target): an existing one is replaced only on a yes.
        const UebergabeZiel ziel = mNachWord ? UebergabeZiel::Word : mNachExcel ? UebergabeZiel::Excel : UebergabeZiel::Access;
        // Uebergabe derives its path by the same call from the same member, so the file asked
        // about here is the one written there.
        const QString pfad = UebergabeDatei::Pfad(mUebergabeDatei, ziel);
        // When both paths name the same file, the dialog's own overwrite prompt has already asked,
        // so the question appears only if the derived file differs and exists. No is the default
        // button.
        if (QFileInfo(pfad) != QFileInfo(mUebergabeDatei) && QFileInfo::exists(pfad) &&
            Common().MsgBox(QStringLiteral("Die Datei ") + pfad + QStringLiteral(" ist bereits vorhanden.\rSoll sie ersetzt werden?"),
                            MB::YesNo | MB::Question | MB::DefaultButton2, UebergabeTitel()) != MB::IdYes)
            return;
        mFortschritt->FortschrittInit(FortschrittsLauf::ftUebergabe);
    } else if (mUebergabeModus == 3) {
        const QString pfad = FileDialog().SaveDialog(QString(), QString(), kDefFilter, QStringLiteral("def"), ordner,
                                                     clsFileDialog::OverwritePrompt);
        if (pfad.isEmpty()) return;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an existing definition as it was.
        QSaveFile f(pfad);
        const QByteArray text = UebergabeSeiten::DefText(mFeldAuswahl, mFeldAnzahl);
        // The tests run in order and stop at the first failure: a file that did not open is not
        // written, and a short write (fewer bytes than the text, or -1) is never committed.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !FileReplace::Commit(f))
            Common().MsgBox(QStringLiteral("Die Datei ") + pfad + QStringLiteral(" konnte nicht geschrieben werden: ") +
                                f.errorString(),
                            16, QStringLiteral("Achtung"));
    }
}

void TLDatenbanken::AssiCheckBox_AssTerminate() {
    if (AssiCheckBox) {
        // This runs from the wizard's own signal, so the object is only scheduled for deletion.
        // Disconnecting first keeps late signals away, and the null pointer lets the next
        // UebergabeStarten create a new wizard.
        disconnect(AssiCheckBox, nullptr, this, nullptr);
        AssiCheckBox->deleteLater();
        AssiCheckBox = nullptr;
    }
}
