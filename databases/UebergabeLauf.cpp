/*
 * Leads the user through a field choice in a wizard, then writes the listed records to a file or
 * saves the choice itself as a definition. UebergabeStarten sets the target flags and shows the
 * wizard, whose signals drive the private handlers: AssInitialize sizes the field vectors and the
 * page table, LoadPage fills a page, SaveResults collects its answers in mUebergabeModus and
 * mFeldAuswahl, and Ready acts on them. Ready must store mUebergabeDatei before it starts the
 * progress run, because Uebergabe reads the path, the target flags and the field choice from the
 * members. Field numbers count from 1 and index both field vectors directly.
 */
#include "databases/UebergabeLauf.h"
#include "platform/base/FileReplace.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "databases/BewohnerZusaetze.h"
#include "databases/FortschrittsLauf.h"
#include "databases/UebergabeDatei.h"
#include "databases/UebergabeSeiten.h"
#include "lists/frmList.h"
#include "platform/base/TLError.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "shell/frmProgress.h"
#include "wizard/frmTLAssistent.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {
// Fields that cannot be transferred show as an empty line.
bool Uebertragbar(const TLIO& io) {
    // Decides what the field pages offer. Uebergabe does not repeat this test: it relies on
    // SaveResults storing 0 for a field that was shown as a label.
    const long t = io.Typ;
    return !(t == 8 || t == 22 || t == 38 || t == 46 || t == 254 || t == 255 || io.Caption.isEmpty());
}
// The shown text and the pattern are parted by a NUL character, which is appended as a QChar
// between the two literals.
const QString kDefFilter = QStringLiteral("*.def") + QChar(0) + QStringLiteral("*.def");
}  // namespace

UebergabeLauf::UebergabeLauf(Fenster& fenster, FortschrittsLauf& fortschritt, QObject* eigner)
    : QObject(eigner), m_fenster(fenster), m_fortschritt(fortschritt) {}

// With all three flags false UebergabeTitel is empty, while the target choices in Ready and
// Uebergabe fall through to the database program.
void UebergabeLauf::ZielVergessen() { mNachWord = mNachExcel = mNachAccess = false; }

void UebergabeLauf::Schliessen() {
    const QPointer<frmTLAssistent> w = AssiCheckBox;
    if (!w) return;
    bool cancel = false;
    w->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
}

// Field n sits at index n and entry 0 stays unused: 30 fields give 32 zeros, with fields 1 to 30
// at indexes 1 to 30.
void UebergabeLauf::DefFelderLeeren(long felder) { mDefFelder.assign(std::size_t(felder + 2), 0); }

void UebergabeLauf::UebergabeStarten(long ziel) {
    mNachWord = ziel == 1;
    mNachExcel = ziel == 2;
    mNachAccess = ziel == 3;
    // An open wizard is reused, so its signals are connected once, when it is made. A second start
    // then changes just the target flags under it; connecting again would run the handlers twice.
    if (!AssiCheckBox) {
        auto* w = new frmTLAssistent;
        w->setObjectName(QStringLiteral("frmTLAssistent"));
        AssiCheckBox = w;
        connect(w, &frmTLAssistent::AssInitialize, this, &UebergabeLauf::AssiCheckBox_AssInitialize);
        connect(w, &frmTLAssistent::LoadPage, this, &UebergabeLauf::AssiCheckBox_LoadPage);
        connect(w, &frmTLAssistent::SaveResults, this, &UebergabeLauf::AssiCheckBox_SaveResults);
        connect(w, &frmTLAssistent::Ready, this, &UebergabeLauf::AssiCheckBox_Ready);
        connect(w, &frmTLAssistent::AssTerminate, this, &UebergabeLauf::AssiCheckBox_AssTerminate);
    }
    // The test below relies on AssInitialize having run by the time Show returns, since that
    // handler sets mUebergabeFehlstart. The pointer is tested again because the wizard may have
    // ended meanwhile.
    AssiCheckBox->Show();
    // A start that failed (reported already) leaves no wizard behind.
    if (AssiCheckBox && mUebergabeFehlstart) AssiCheckBox->Schliessen();
}

frmTLAssistent* UebergabeLauf::UebergabeAssistent() const { return AssiCheckBox; }

QString UebergabeLauf::UebergabeTitel() const {
    if (mNachWord) return QStringLiteral("Datenübergabe nach Microsoft Word");
    if (mNachExcel) return QStringLiteral("Datenübergabe nach Microsoft Excel");
    if (mNachAccess) return QStringLiteral("Datenübergabe nach Microsoft Access");
    return QString();
}

void UebergabeLauf::AssiCheckBox_AssInitialize() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub AssiCheckBox_AssInitialize()"));
    if (!AssiCheckBox) return;
    frmTLAssistent& a = *AssiCheckBox;
    // Set before the first step and cleared at the end of the last one, so a step that fails
    // leaves it true and UebergabeStarten closes the wizard.
    mUebergabeFehlstart = true;
    Procedure(QStringLiteral("TLDatenbanken"), QStringLiteral("AssiCheckBox_AssInitialize")).Run({
        {50000, [&] {
             const clsTLDBPtr db = m_fenster.Datenbank();
             const clsControlPtr maske = db ? db->Maske() : nullptr;
             mFeldAnzahl = maske ? maske->Count() : 0;
             // The choice starts with zeros, so nothing carries over from an earlier wizard.
             // mDefFelder is merely enlarged where it is too short: a definition read before keeps
             // its values and is offered again when the file dialog is cancelled.
             mFeldAuswahl.assign(size_t(mFeldAnzahl + 1), 0);
             if (long(mDefFelder.size()) < mFeldAnzahl + 2) mDefFelder.resize(size_t(mFeldAnzahl + 2), 0);
             a.SetOwner(m_fenster.AssistentenEigner(a));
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
             // The limit is tested again so that this step, if it is reached after the refusal
             // above, does not write past the last entry of mFelderJeSeite.
             if (mCheckSchritte > UebergabeSeiten::kMaxSchritte) Procedure::Leave();
             a.SetAnzahlSchritte(mCheckSchritte);
             a.SetSchritt(1, QStringLiteral("Auswahl"));
             // Page 1 is the choice page, so fields start on page 2. With 28 fields there are 28 /
             // 14 + 1 = 3 pages, and pages 2 and 3 get 14 fields each.
             for (long p = 2; p <= mCheckSchritte; ++p) {
                 a.SetSchritt(p, QStringLiteral("Seite ") + QString::number(p));
                 mFelderJeSeite[size_t(p)] = UebergabeSeiten::FelderAufSeite(mFeldAnzahl, p);
             }
             mUebergabeFehlstart = false;
         }},
    });
}

void UebergabeLauf::AssiCheckBox_LoadPage(long Page, QString& Titel, QString&) {
    if (!AssiCheckBox) return;
    const QString titel = UebergabeTitel();
    if (!titel.isEmpty()) Titel = titel;
    if (Page == 1) {
        AssiCheckBox->SetElemente(1);
        // The bar parts the three options. The number of the chosen one comes back in Result and
        // becomes mUebergabeModus: 1 for all fields, 2 for a choice by definition, 3 for editing a
        // definition.
        clsAssiElement* e = AssiCheckBox->Data(1);
        e->Typ = atOptionGroup;
        e->Caption = QStringLiteral("Auswahl nach allen Feldern|Auswahl nach Definition|Bearbeiten Definition");
        e->Extras = QStringLiteral("@8/Backcolor:16374467 /Fontsize:12");
        return;
    }
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (mUebergabeModus < 1 || mUebergabeModus > 3 || !db || !db->Maske()) return;
    const clsControlPtr maske = db->Maske();
    // The definition is asked for on the first field page, before any check box takes its state
    // from mDefFelder. Loading page 2 again in this mode asks again; a cancelled dialog leaves the
    // entries as they are.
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
    const long anzahl = Page <= UebergabeSeiten::kMaxSchritte ? mFelderJeSeite[size_t(Page)] : 0;
    AssiCheckBox->SetElemente(anzahl);
    for (long i = 1; i <= anzahl; ++i) {
        // Page and position give the field number: element 2 on page 3 is field 14 * (3 - 2) + 2 =
        // 16. SaveResults uses the same formula, so both must change together.
        const long n = UebergabeSeiten::FeldNummer(Page, i);
        const TLIOPtr io = maske->Item(n);
        clsAssiElement* e = AssiCheckBox->Data(i);
        // A field that cannot be offered still takes up its element as an empty label. Leaving it
        // out would shift the elements after it and assign their answers to the wrong fields.
        if (!io || !Uebertragbar(*io)) {
            e->Typ = atLabel;
            e->Caption.clear();
            continue;
        }
        e->Typ = atCheckBox;
        e->Caption = io->Caption;
        // Preselection is for mode 2 alone; in the other modes Result stays as the wizard has it.
        if (mUebergabeModus == 2) e->Result = QString::number(n < long(mDefFelder.size()) ? mDefFelder[size_t(n)] : 0);
    }
}

void UebergabeLauf::AssiCheckBox_SaveResults(long Page) {
    if (!AssiCheckBox) return;
    if (Page == 1) {
        // A value outside 1 to 3 is kept too: LoadPage and SaveResults then skip the field pages,
        // and Ready does nothing.
        mUebergabeModus = long(Common().TextToDouble(AssiCheckBox->Data(1)->Result));
        return;
    }
    if (mUebergabeModus < 1 || mUebergabeModus > 3 || Page > UebergabeSeiten::kMaxSchritte) return;
    for (long i = 1; i <= mFelderJeSeite[size_t(Page)]; ++i) {
        const long n = UebergabeSeiten::FeldNummer(Page, i);
        clsAssiElement* e = AssiCheckBox->Data(i);
        // Labels store 0, which keeps fields that cannot be transferred out of both the transfer
        // and a written definition.
        if (n < long(mFeldAuswahl.size()))
            mFeldAuswahl[size_t(n)] = e && e->Typ == atCheckBox ? long(Common().TextToDouble(e->Result)) : 0;
    }
}

void UebergabeLauf::AssiCheckBox_Ready() {
    const clsTLDBPtr db = m_fenster.Datenbank();
    const QString ordner = db && db->Maske() ? db->Maske()->Pfad() : QString();
    if (mUebergabeModus == 1 || mUebergabeModus == 2) {
        const QString ext = mNachWord ? QStringLiteral("DOC") : mNachExcel ? QStringLiteral("xlsx") : QStringLiteral("TXT");
        const QString muster = QStringLiteral("*.") + ext;
        // The path goes into the member because Uebergabe takes no argument and reads it from
        // there during the progress run.
        mUebergabeDatei = FileDialog().SaveDialog(UebergabeTitel(), QString(), muster + QChar(0) + muster, ext,
                                                  XdgPaths::DocumentsDir(), clsFileDialog::OverwritePrompt);
        if (mUebergabeDatei.isEmpty()) return;
        // The file written may be another one than the chosen (its extension follows the
        // target): an existing one is replaced only on a yes.
        const UebergabeZiel ziel = mNachWord ? UebergabeZiel::Word : mNachExcel ? UebergabeZiel::Excel : UebergabeZiel::Access;
        const QString pfad = UebergabeDatei::Pfad(mUebergabeDatei, ziel);
        // The dialog's overwrite prompt covered the chosen name alone, so the question is put here
        // when the derived path names a different file that exists. No is the default button, and
        // anything but yes ends without a transfer.
        if (QFileInfo(pfad) != QFileInfo(mUebergabeDatei) && QFileInfo::exists(pfad) &&
            Common().MsgBox(QStringLiteral("Die Datei ") + pfad + QStringLiteral(" ist bereits vorhanden.\rSoll sie ersetzt werden?"),
                            MB::YesNo | MB::Question | MB::DefaultButton2, UebergabeTitel()) != MB::IdYes)
            return;
        m_fortschritt.FortschrittInit(FortschrittsLauf::ftUebergabe);
    } else if (mUebergabeModus == 3) {
        const QString pfad = FileDialog().SaveDialog(QString(), QString(), kDefFilter, QStringLiteral("def"), ordner,
                                                     clsFileDialog::OverwritePrompt);
        if (pfad.isEmpty()) return;
        // QSaveFile collects the text in a temporary file, so an existing definition stays
        // untouched when opening or writing fails. The size comparison catches a short write
        // before the commit.
        QSaveFile f(pfad);
        const QByteArray text = UebergabeSeiten::DefText(mFeldAuswahl, mFeldAnzahl);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !FileReplace::Commit(f))
            Common().MsgBox(QStringLiteral("Die Datei ") + pfad + QStringLiteral(" konnte nicht geschrieben werden: ") +
                                f.errorString(),
                            16, QStringLiteral("Achtung"));
    }
}

void UebergabeLauf::AssiCheckBox_AssTerminate() {
    if (AssiCheckBox) {
        // Runs inside a signal of the wizard, so the object is disconnected and deleted later, not
        // at once. Clearing the pointer makes the next UebergabeStarten build a new wizard.
        disconnect(AssiCheckBox, nullptr, this, nullptr);
        AssiCheckBox->deleteLater();
        AssiCheckBox = nullptr;
    }
}

void UebergabeLauf::Uebergabe() {
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (!m_fenster.Liste() || !db || !db->Maske()) return;
    const long rows = m_fenster.Liste()->GridRows();
    if (rows < 1) return;
    // The target is derived exactly as in Ready, so that Pfad gives the same path the user was
    // asked about there.
    const UebergabeZiel ziel = mNachWord ? UebergabeZiel::Word : mNachExcel ? UebergabeZiel::Excel : UebergabeZiel::Access;
    const QString pfad = UebergabeDatei::Pfad(mUebergabeDatei, ziel);

    // The residents database names two memo fields after its memo titles and, for a database
    // program or a workbook, adds the texts of groups and codes and the cost bearer's address.
    const bool bewohner = m_fenster.Bewohner();
    // One helper serves the whole run. While it is empty, each chosen field gives a single column
    // with its own text.
    std::optional<BewohnerZusaetze> zusaetze;
    if (bewohner && ziel != UebergabeZiel::Word) zusaetze.emplace(TLStart::WorkDir);

    // The transferred fields: entry i of the field choice belongs to field i.
    QList<UebergabeFeld> felder;
    QList<long> nummern;
    for (long i = 1; i <= mFeldAnzahl; ++i) {
        // A field needs a choice of at least 1 and an item in the mask. nummern records the fields
        // that pass, so the row loop below builds its values in the same order as the columns in
        // felder.
        if (i >= long(mFeldAuswahl.size()) || mFeldAuswahl[size_t(i)] < 1) continue;
        const TLIOPtr io = db->Maske()->Item(i);
        if (!io) continue;
        UebergabeFeld f{io->Caption, io->Typ, io->Flags};
        if (bewohner && (i == 14 || i == 15)) f.kopf = m_fenster.FeldTitel(i);
        felder << f;
        if (zusaetze) felder << zusaetze->Spalten(i);
        nummern << i;
    }
    if (bewohner)
        Common().MsgBox(QStringLiteral("Übergabe mit Gruppen- Rechnungskennzeichentexte und der Kostenträgeradresse"), 64);
    // All rows are gathered before anything is written, so the question about values the file
    // cannot hold comes while the target is still untouched.
    QList<QStringList> zeilen;
    QStringList namen;
    for (long r = 1; r <= rows; ++r) {
        // The record as it is now, not as the selection found it.
        QStringList texte;
        m_fenster.ZeileLesen(r, texte);
        QStringList werte;
        for (const long i : nummern) {
            // Fields count from 1 but texts from 0, hence i - 1; value() gives an empty text where
            // a row is too short. Werte gets the field's own text as well, so its result has to
            // fill that field's column and the ones from Spalten.
            if (zusaetze) werte << zusaetze->Werte(i, texte.value(i - 1));
            else werte << texte.value(i - 1);
        }
        zeilen << werte;
        // The row as the user finds it in the list: its place and the record's first field.
        namen << (texte.value(0).isEmpty() ? QStringLiteral("Zeile %1").arg(r) : QStringLiteral("Zeile %1 (%2)").arg(r).arg(texte.value(0)));
    }
    // Nothing is replaced without a word: the user decides on values the file cannot hold.
    if (const QStringList stellen = UebergabeDatei::NichtDarstellbar(ziel, felder, zeilen, namen); !stellen.isEmpty())
        if (Common().MsgBox(UebergabeDatei::NichtDarstellbarFrage(stellen), MB::YesNo | MB::Question, QStringLiteral("Übergabe")) != MB::IdYes)
            return;
    // The share is measured against the hits of the last selection: 50 rows done of 200 hits show
    // 25 percent. Zero hits are skipped to avoid a division by zero, and the window is fetched
    // anew on each call because it may be gone.
    const auto fortschritt = [this](long done) {
        frmProgress* Fortschritt = m_fortschritt.Fortschritt();
        if (const long treffer = m_fenster.Treffer(); treffer > 0 && Fortschritt)
            Fortschritt->SetProzent(float(done) * 100.0f / float(treffer));
    };
    QString fehler;
    const QString blatt = QFileInfo(db->Pfad()).completeBaseName();
    if (!UebergabeDatei::Schreiben(pfad, ziel, felder, zeilen, blatt, fehler, fortschritt)) {
        Common().MsgBox(UebergabeDatei::Fehlermeldung(pfad, fehler), 16, QStringLiteral("Achtung"));
        return;
    }
    // Once written, the member names the real file instead of the name picked in the dialog; after
    // a failure it keeps the old value.
    mUebergabeDatei = pfad;
}
