/*
 * Runs the import of a CSV file or another database into m_ziel as a three-step wizard. Go
 * connects the wizard's signals, which then drive the work: page 1 validates the path and reads
 * the column headings, page 2 pairs columns with target fields, and Ready starts
 * DateninDBImportieren, whose counts page 3 shows. A column's combo position is kept in
 * m_zuweisung and leads through m_zielNr to the field in the target's mask. Rows go through
 * ZeileSpeichern to m_schreiber; its waiting rows are appended and committed before the counts are
 * read.
 */
#include "lists/clsTLImport.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/CsvDatei.h"
#include "platform/base/FileReplace.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/TLError.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsDates.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/Speicherbar.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/ChosenFile.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace {
// Chains and the reserve cannot be imported.
bool Importierbar(const TLIO& io) { return io.Typ != 38 && io.Typ != 46 && io.Typ != 254; }

QString Anzeigename(const QString& caption) {
    QString s = caption;
    const qsizetype i = s.indexOf(u'&');
    if (i >= 0) s.remove(i, 1);
    return s;
}

constexpr const char* kModul = "clsTLImport";
}  // namespace

clsTLImport::clsTLImport(QObject* parent) : QObject(parent) {}

// Covers an import deleted while its wizard still exists; after Assi_AssTerminate m_assi is null
// and nothing is left to do. The signals are cut first, so that unloading the form cannot call
// back into an object being destroyed.
clsTLImport::~clsTLImport() {
    if (m_assi) {
        disconnect(m_assi, nullptr, this, nullptr);
        if (m_assi->IsLoaded()) {
            bool cancel = false;
            m_assi->Form_QueryUnload(cancel, frmTLAssistent::UnloadMainForm);
        }
        m_assi->SetOwner(nullptr);
        m_assi->deleteLater();
    }
}

// An import started here has no other owner: it deletes itself in Assi_AssTerminate when the
// wizard ends. If Go returns false there is no wizard to trigger that, so it is deleted at once.
// The returned wizard is released by the import, not by the caller.
frmTLAssistent* clsTLImport::Starten(const clsTLDBPtr& db) {
    auto* import = new clsTLImport();
    import->m_selfOwned = true;
    if (!import->Go(db)) {
        delete import;
        return nullptr;
    }
    return import->m_assi;
}

bool clsTLImport::Go(const clsTLDBPtr& db) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsTLImport] Public Sub Go(ByRef DB As clsTLDB)"),
                                  {{QStringLiteral("DB"), QStringLiteral("[TYPE]")}});
    // The answer counts the choices after the heading: 1 is the CSV file, 2 the database, and 0 or
    // less ends the import before a wizard is made. The other methods branch on this value.
    m_quelle = Common().ChooseOption(QStringLiteral("Import aus...|CSV-Datei|TL-Datenbank"), 0);
    if (m_quelle <= 0) return false;
    m_zielGebaut = false;
    m_ziel = db;
    auto* w = new frmTLAssistent;
    w->setObjectName(QStringLiteral("frmTLAssistent"));
    m_assi = w;
    connect(w, &frmTLAssistent::AssInitialize, this, &clsTLImport::Assi_AssInitialize);
    connect(w, &frmTLAssistent::LoadPage, this, &clsTLImport::Assi_LoadPage);
    connect(w, &frmTLAssistent::BeforeEdit, this, &clsTLImport::Assi_BeforeEdit);
    connect(w, &frmTLAssistent::ControlClick, this, &clsTLImport::Assi_ControlClick);
    connect(w, &frmTLAssistent::AssValidate, this, &clsTLImport::Assi_AssValidate);
    connect(w, &frmTLAssistent::SaveResults, this, &clsTLImport::Assi_SaveResults);
    connect(w, &frmTLAssistent::Ready, this, &clsTLImport::Assi_Ready);
    connect(w, &frmTLAssistent::AssTerminate, this, &clsTLImport::Assi_AssTerminate);
    w->Show();
    return true;
}

bool clsTLImport::BrowseCheck(const QString& folder, QString& message) const {
    if (!folder.right(4).toUpper().endsWith(QStringLiteral(".DBD")) || folder.size() < 4) return false;
    message = QStringLiteral("Datenbank: ") + folder.left(folder.size() - 4);
    return true;
}

void clsTLImport::Assi_AssInitialize() {
    if (!m_assi) return;
    m_assi->SetOwner(this);
    m_assi->SetAnzahlSchritte(3);
    m_assi->SetFormCaption(QStringLiteral("Überschrift"));
    m_assi->SetSchritt(1, m_quelle == 1 ? QStringLiteral("CSV-Datei") : QStringLiteral("Talvenor-DB"));
    m_assi->SetSchritt(2, QStringLiteral("Zuweisen"));
    m_assi->SetSchritt(3, QStringLiteral("Ergebnis"));
    m_assi->LastPageIsReport = true;
}

void clsTLImport::Assi_LoadPage(long page, QString& titel, QString&) {
    if (!m_assi) return;
    const bool csv = m_quelle == 1;
    if (page == 1) {
        titel = csv ? QStringLiteral("Bitte wählen Sie eine gültige CSV-Datei zum Import aus")
                    : QStringLiteral("Bitte wählen Sie eine TL-Datenbank zum Import aus");
        m_assi->SetElemente(3);
        m_assi->Data(1)->Typ = atLabel;
        m_assi->Data(1)->Caption = csv ? QStringLiteral("CSV-Datei auswählen") : QStringLiteral("TL-Datenbank auswählen");
        m_assi->Data(2)->Typ = atButton;
        m_assi->Data(2)->Caption = csv ? QStringLiteral("Datei wählen...") : QStringLiteral("DB wählen...");
        m_assi->Data(3)->Typ = atEdit;
        m_assi->Data(3)->Caption = csv ? QStringLiteral("CSV-Dateipfad") : QStringLiteral("TL-DB Dateipfad");
        m_assi->Data(3)->Result = m_pfad;
    } else if (page == 2) {
        titel = QStringLiteral("Spalten den Datenbank-Feldern zuweisen");
        const long n = long(m_spalten.size());
        // Two headings and a pair per column: column k, counted from 0, has its label in element
        // 2k + 3 and its combo in 2k + 4, so three columns need 8 elements and the last combo is
        // element 8. Assi_AssValidate and Assi_SaveResults read the combos by the same formula and
        // must change with it.
        m_assi->SetElemente(2 * n + 2);
        m_automatisch = false;
        m_assi->Data(1)->Typ = atLabel;
        m_assi->Data(1)->Caption = QStringLiteral("Spalten");
        m_assi->Data(1)->Width = 3000;
        m_assi->Data(2)->Typ = atLabel;
        m_assi->Data(2)->Caption = QStringLiteral("Datenbankfelder");
        m_assi->Data(2)->Nebeneinander = true;
        for (long k = 0; k < n; ++k) {
            clsAssiElement* label = m_assi->Data(2 * k + 3);
            label->Typ = atLabel;
            label->Caption = m_spalten[k];
            label->Width = 3000;
            clsAssiElement* combo = m_assi->Data(2 * k + 4);
            combo->Typ = atComboList;
            combo->Items = m_zielEintraege;
            combo->Nebeneinander = true;
            // Three stages: a position saved earlier, then a match by name, then 1, the empty
            // entry. Assi_SaveResults stores 1 for a column left empty, so 0 means "not yet
            // decided", and coming back to the page does not override the user's choice with a new
            // match.
            long pos = m_zuweisung.value(k);
            if (pos == 0) pos = FeldinComboSuchen(m_spalten[k], k);
            if (pos == 0) pos = 1;
            combo->Result = QString::number(pos);
        }
    } else if (page == 3) {
        titel = QStringLiteral("Ergebnis");
        m_assi->SetElemente(1 + (m_verloren > 0 ? 1 : 0) + (m_geloescht > 0 ? 1 : 0));
        m_assi->Data(1)->Typ = atLabel;
        m_assi->Data(1)->Caption = m_angehalten ? AngehaltenText()
                                                : QStringLiteral("Es wurden ") + QString::number(m_count) + QStringLiteral(" Datensätze angelegt.");
        long e = 1;
        if (m_verloren > 0) {
            // Records the database took and then lost with its transaction (a full disk).
            m_assi->Data(++e)->Typ = atLabel;
            m_assi->Data(e)->Caption = m_verloren == 1 ? QStringLiteral("1 Datensatz wurde nicht gespeichert.")
                                                       : QStringLiteral("%1 Datensätze wurden nicht gespeichert.").arg(m_verloren);
        }
        if (m_geloescht > 0) {
            m_assi->Data(++e)->Typ = atLabel;
            m_assi->Data(e)->Caption = QStringLiteral("Als gelöscht markierte Datensätze der Quelle wurden nicht übernommen: ") +
                                       QString::number(m_geloescht) + QStringLiteral(".");
        }
    }
}

// FeldinComboSuchen sets m_automatisch while Assi_LoadPage fills page 2, so the message comes when
// at least one combo was filled by the search and not when saved positions are shown again.
void clsTLImport::Assi_BeforeEdit(long page) {
    if (page == 2 && m_automatisch)
        Common().MsgBox(QStringLiteral("Bitte überprüfen Sie die automatischen Felder-Zuweisungen."), 64,
                        QStringLiteral("Automatische Zuweisung"));
}

void clsTLImport::Assi_ControlClick(long page, long index) {
    if (page != 1 || index != 2 || !m_assi) return;
    QString pfad;
    if (m_quelle == 1) {
        QStringList files;
        if (FileDialog().OpenDialog(files, QStringLiteral("CSV-Datei auswählen"), QStringLiteral("*.csv"),
                                    QStringLiteral("CSV (Trennzeichen-getrennt) (*.csv)"), QString(), QString()) > 0 &&
            !files.isEmpty())
            pfad = files.last();
    } else {
        pfad = Common().BrowseFolderEx(m_assi, QStringLiteral("TL-Datenbank auswählen"), QString(), QString());
        // A folder counts as a database when it holds the file Control.tld, whatever the case of
        // that name; otherwise the path is cleared and the message below follows. A cancelled CSV
        // dialog stays silent.
        if (!pfad.isEmpty() && !QFileInfo(TLPath::FindCaseInsensitive(pfad, QStringLiteral("Control.tld"))).isFile())
            pfad.clear();
    }
    if (!pfad.isEmpty()) {
        // A different path marks the source as changed, so that UeberschriftenAuslesen reads it
        // afresh. The page's own field is compared, as m_pfad is not updated until the page is
        // validated.
        if (pfad != m_assi->Data(3)->Result) m_geaendert = true;
        m_assi->SetResultOf(3, pfad);
    } else if (m_quelle == 2) {
        Common().MsgBox(QStringLiteral("Sie haben keine Talvenor-Datenbank angegeben."), 48, QStringLiteral("Keine TL-DB"));
    }
}

void clsTLImport::QuelleSchliessen() {
    m_leser.Schliessen();
    m_quellDb.reset();
}

// Fills m_spalten and its companion lists from the source. On failure m_spalten stays empty, with
// m_lesefehler set where a reason is known, and Assi_AssValidate turns that into a refusal.
// m_gelesen names the path the lists belong to; while it equals m_pfad, going back and forth in
// the wizard keeps the lists and the assignments made.
void clsTLImport::UeberschriftenAuslesen() {
    // A path typed by hand is read like a chosen one.
    if (m_pfad.isEmpty() || (!m_geaendert && m_pfad == m_gelesen)) return;
    QuelleSchliessen();
    m_spalten.clear();
    m_quellNr.clear();
    m_quellNamen.clear();
    m_zuweisung.clear();
    m_gelesen = m_pfad;
    m_geaendert = false;
    m_lesefehler.clear();
    if (m_quelle == 1) {
        // Page 2 needs the header line only: the file's head is read and looked through.
        const ChosenFile::Result gelesen = m_leser.KopfLesen(m_pfad);
        if (gelesen != ChosenFile::Result::Ok) {
            m_gelesen.clear();  // read again when chosen again
            m_lesefehler = ChosenFile::Message(gelesen, m_pfad);
            return;
        }
        if (m_leser.Spalten().isEmpty()) return;
        if (!FormGeprueft(m_leser.KopfBefunde(), 0, m_leser.KopfGeprueftBis())) {
            m_gelesen.clear();  // read again when chosen again
            return;
        }
        m_spalten = m_leser.Spalten();
    } else {
        clsTLDBPtr db = Common().OpenDatabase(m_pfad, true, 0);
        if (!db || !db->Maske()) return;
        for (long i = 1; i <= db->Maske()->Count(); ++i) {
            const TLIOPtr io = db->Maske()->Item(i);
            if (!io || !Importierbar(*io)) continue;
            m_spalten << Anzeigename(io->Caption);
            // Fields that cannot be imported are skipped, so column index and mask position drift
            // apart: with mask field 2 skipped, column 1 (the second) stands for field 3.
            // m_quellNr records the 1-based mask position.
            m_quellNr << i;
            m_quellNamen << io->Param(7);
        }
        if (m_spalten.isEmpty()) return;
        // If no field has a text in Param(7), the list is emptied, which tells FeldinComboSuchen
        // to compare captions instead.
        if (m_quellNamen.join(QString()).isEmpty()) m_quellNamen.clear();
        m_quellDb = db;
    }
    m_zuweisung = QList<long>(m_spalten.size(), 0);
}

// The target's own count of importable fields can raise the limit, so that a target with more
// fields than kMaxSpalten can still be filled from a file as wide as itself. Without a target or
// mask the limit is kMaxSpalten.
long clsTLImport::SpaltenGrenze() const {
    long felder = 0;
    const clsControlPtr maske = m_ziel ? m_ziel->Maske() : nullptr;
    for (long i = 1; maske && i <= maske->Count(); ++i)
        if (const TLIOPtr io = maske->Item(i); io && Importierbar(*io)) ++felder;
    return std::max(kMaxSpalten, felder);
}

// Asks about findings in the lines after nach, up to and including bis. Page 1 passes the range
// its head check covered and CsvOeffnen the lines behind it, so what was accepted on page 1 is not
// asked again. No finding in the range means true without a question; otherwise the user has to
// answer Yes, and No is the default button.
bool clsTLImport::FormGeprueft(QList<CsvDatei::Befund> befunde, qsizetype nach, qsizetype bis) {
    // The text is looked through before anything is imported.
    if (nach >= bis) return true;
    befunde.removeIf([&](const CsvDatei::Befund& b) { return b.zeile <= nach || b.zeile > bis; });
    if (befunde.isEmpty()) return true;
    std::stable_sort(befunde.begin(), befunde.end(),
                     [](const CsvDatei::Befund& a, const CsvDatei::Befund& b) { return a.zeile < b.zeile; });
    // Of 12 findings the first 10 are listed, followed by "... und 2 weitere Stellen."
    constexpr qsizetype kGezeigt = 10;
    QStringList zeilen;
    for (qsizetype i = 0; i < befunde.size() && i < kGezeigt; ++i) zeilen << befunde[i].text;
    if (befunde.size() > kGezeigt)
        zeilen << QStringLiteral("... und %1 weitere Stellen.").arg(befunde.size() - kGezeigt);
    const QString text =
        QStringLiteral("Die CSV-Datei ist nicht einwandfrei aufgebaut:\r\r") + zeilen.join(u'\r') +
        QStringLiteral("\r\rEin Anführungszeichen, das offen bleibt, gehört zum Wert, und seine Zeile wird für sich "
                       "gelesen; jede Zeile wird in ihrem eigenen Zeichensatz gelesen.\r\rSoll die Datei trotzdem "
                       "importiert werden?");
    return Common().MsgBox(text, MB::YesNo | MB::Exclamation | MB::DefaultButton2, QStringLiteral("CSV-Datei prüfen")) ==
           MB::IdYes;
}

void clsTLImport::Assi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr) {
    if (page == 2 && m_assi) {
        // Two columns into one field would keep only the later value: said before the import.
        QHash<long, long> erste;  // position -> first column with it
        for (long k = 0; k < long(m_spalten.size()); ++k) {
            const long pos = long(Common().TextToDouble(m_assi->Data(2 * k + 4)->Result));
            // Position 1 is the empty entry, so many columns may share it. If columns 0 and 2 both
            // carry position 5, the message names both and errObjNr is 2 * 2 + 4 = 8, the later
            // combo.
            if (pos < 2) continue;
            const auto it = erste.constFind(pos);
            if (it == erste.constEnd()) {
                erste.insert(pos, k);
                continue;
            }
            msg = QStringLiteral("Die Spalten \"%1\" und \"%2\" sind beide dem Feld \"%3\" zugewiesen; gespeichert würde nur "
                                 "der Wert der Spalte \"%2\". Bitte weisen Sie jedem Feld höchstens eine Spalte zu.")
                      .arg(m_spalten.value(*it), m_spalten.value(k), m_zielEintraege.value(pos - 1));
            errObjNr = 2 * k + 4;
            cancel = true;
            return;
        }
        return;
    }
    if (page != 1 || !m_assi) return;
    // The path is taken over first, since UeberschriftenAuslesen works on m_pfad. A read error is
    // then reported before the empty column list, because it leaves that list empty too and has
    // the more exact message.
    m_pfad = m_assi->Data(3)->Result;
    if (m_pfad.isEmpty()) {
        msg = m_quelle == 1 ? QStringLiteral("Es wurde keine CSV-Datei angegeben.")
                            : QStringLiteral("Es wurde keine Talvenor-Datenbank angegeben.");
        errObjNr = 3;
        cancel = true;
        return;
    }
    UeberschriftenAuslesen();
    if (!m_lesefehler.isEmpty()) {
        msg = m_lesefehler;
        errObjNr = 3;
        cancel = true;
        return;
    }
    if (m_spalten.isEmpty()) {
        msg = QStringLiteral("Die CSV-Datei ist fehlerhaft aufgebaut.");
        errObjNr = 3;
        cancel = true;
        return;
    }
    // Page 2 builds two controls per column, at a cost that grows with the square of their
    // number: a file wider than can sensibly be assigned is refused before it is built.
    const long grenze = SpaltenGrenze();
    if (m_quelle == 1 && long(m_spalten.size()) > grenze) {
        msg = QStringLiteral("Die CSV-Datei hat %1 Spalten. Es können höchstens %2 Spalten zugewiesen werden.")
                  .arg(m_spalten.size())
                  .arg(grenze);
        errObjNr = 3;
        cancel = true;
        QuelleSchliessen();
        m_spalten.clear();
        m_zuweisung.clear();
        m_gelesen.clear();  // read again when chosen again
        return;
    }
    // Built once, as the target stays the same while the wizard runs. The lists run in step, with
    // an empty entry in front for "not assigned": combo position p belongs to index p - 1, so
    // position 3 is m_zielNr[2]. A target without importable fields leaves m_zielGebaut false, and
    // the next validation tries again.
    if (!m_zielGebaut && m_ziel && m_ziel->Maske()) {
        m_zielEintraege = QStringList{QString()};
        m_zielNr = QList<long>{0};
        m_zielNamen = QStringList{QString()};
        for (long i = 1; i <= m_ziel->Maske()->Count(); ++i) {
            const TLIOPtr io = m_ziel->Maske()->Item(i);
            if (!io || !Importierbar(*io)) continue;
            m_zielEintraege << Anzeigename(io->Caption);
            m_zielNr << i;
            m_zielNamen << io->Param(7);
        }
        if (m_zielEintraege.size() > 1) {
            if (m_zielNamen.join(QString()).isEmpty()) m_zielNamen.clear();
            m_zielGebaut = true;
        }
    }
}

void clsTLImport::Assi_SaveResults(long page) {
    if (!m_assi) return;
    if (page == 1) {
        m_pfad = m_assi->Data(3)->Result;
    } else if (page == 2) {
        m_zuweisung.clear();
        for (long k = 0; k < long(m_spalten.size()); ++k)
            m_zuweisung << long(Common().TextToDouble(m_assi->Data(2 * k + 4)->Result));
    }
}

// Returns a 1-based combo position, or 0 when nothing fits. The texts of Param(7) are compared
// when source and target both have them; otherwise the heading, without its first colon and outer
// blanks, is compared with the captions. The first entry that begins with the search text wins,
// regardless of case: "ort:" finds "Ort", but also "Ortsteil" if that comes earlier. An empty
// search text meets the empty first entry and yields 1.
long clsTLImport::FeldinComboSuchen(const QString& suchtext, long feldNummer) {
    QString such;
    const QStringList* liste = nullptr;
    if (!m_quellNamen.isEmpty() && !m_zielNamen.isEmpty()) {
        such = m_quellNamen.value(feldNummer);
        liste = &m_zielNamen;
    } else {
        such = suchtext;
        const qsizetype i = such.indexOf(u':');
        if (i >= 0) such.remove(i, 1);
        such = such.trimmed();
        liste = &m_zielEintraege;
    }
    for (qsizetype i = 0; i < liste->size(); ++i) {
        if ((*liste)[i].left(such.size()).toUpper() == such.toUpper()) {
            m_automatisch = true;
            return long(i) + 1;
        }
    }
    return 0;
}

void clsTLImport::Assi_Ready() { DateninDBImportieren(); }

// Hands the saved combo positions and the number lists to m_zuordnung, which Umsetzen later
// applies to the rows. It runs inside the try block of DateninDBImportieren before the first row,
// so a field that does not exist ends the import with nothing stored.
void clsTLImport::SpaltenPlanen() {
    const clsControlPtr maske = m_ziel ? m_ziel->Maske() : nullptr;
    const clsControlPtr quellMaske = m_quelle == 2 && m_quellDb ? m_quellDb->Maske() : nullptr;
    long feld = 0;
    if (!m_zuordnung.Planen(maske, m_zuweisung, m_zielNr, m_quelle == 2, quellMaske, m_quellNr, feld))
        throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Feld %1 ist nicht vorhanden.").arg(feld), QString::fromLatin1(kModul));
}

QString clsTLImport::AngehaltenText() const {
    const QString angelegt = QStringLiteral("Es wurden %1 Datensätze angelegt").arg(m_count);
    if (m_letzteNr <= 0) return QStringLiteral("Der Import wurde angehalten. ") + angelegt + QLatin1Char('.');
    const bool datei = QStringView(m_letzteArt) == u"Zeile";
    return QStringLiteral("Der Import wurde nach %1 %2 der %3 angehalten. ")
               .arg(QStringView(m_letzteArt))
               .arg(m_letzteNr)
               .arg(datei ? QStringLiteral("Datei") : QStringLiteral("Quelle")) +
           angelegt + (datei ? QStringLiteral("; die Zeilen danach wurden nicht übernommen.")
                             : QStringLiteral("; die Datensätze danach wurden nicht übernommen."));
}

// There are two results. False means that m_schreiber has no place for a record, which the caller
// notes in voll; weiter comes back false when m_schreiber wants the run to stop. A row whose
// values do not fit is noted and returns true, so the run goes on. The pointer art is kept beyond
// the call, not its text, so it has to outlive the import; the callers pass literals.
bool clsTLImport::ZeileSpeichern(const QStringList& werte, const char16_t* art, long nr, bool& weiter) {
    weiter = true;
    // Every row handed here is stored or told as left out: a stopped import went up to it.
    m_letzteArt = art;
    m_letzteNr = nr;
    // A row stores a record when a column is assigned at all.
    if (m_zuordnung.Leer()) return true;
    if (!m_schreiber->Platz(weiter)) return false;
    if (!weiter) return true;
    // The record's fields, the unassigned ones empty, wait to be appended with the rows after it.
    QStringList felder;
    QString fehler;
    if (!m_zuordnung.Umsetzen(werte, felder, fehler)) {
        // The row is left out whole.
        m_schreiber->Ablehnen(QStringLiteral("%1 %2, ").arg(QStringView(art)).arg(nr) + fehler);
        return true;
    }
    m_schreiber->Anfuegen(std::move(felder), weiter);
    return true;
}

// Opens the file for its rows. Time has passed since page 1, so the headings are compared with
// m_spalten before a row is read; otherwise values could land in the wrong fields. A refusal after
// a successful open closes the reader again, and false makes the caller skip the rows.
bool clsTLImport::CsvOeffnen() {
    const ChosenFile::Result ergebnis = m_leser.Oeffnen(m_pfad);
    if (ergebnis == ChosenFile::Result::Cancelled) return false;
    if (ergebnis != ChosenFile::Result::Ok) {
        Common().MsgBox(ChosenFile::Message(ergebnis, m_pfad) + QStringLiteral("\r\rEs wurde nichts importiert."), 48,
                        QStringLiteral("Import"));
        return false;
    }
    if (!m_leser.KopfIst(m_spalten)) {
        m_leser.Schliessen();
        Common().MsgBox(QStringLiteral("Die Spalten der CSV-Datei „%1“ sind nicht mehr die zugewiesenen; die Datei wurde "
                                       "inzwischen geändert.\r\rEs wurde nichts importiert.")
                            .arg(QDir::toNativeSeparators(m_pfad)),
                        48, QStringLiteral("Import"));
        return false;
    }
    // The lines behind those looked through on page 1.
    if (!FormGeprueft(m_leser.BefundeNehmen(), m_leser.GeprueftBis(), std::numeric_limits<qsizetype>::max())) {
        m_leser.Schliessen();
        return false;
    }
    return true;
}

// Feeds m_schreiber row by row from the source, appends what still waits, commits, and then reads
// the counts and reports. This order matters: the closing messages and page 3 speak of what
// lasted, which is not known before the commit.
void clsTLImport::DateninDBImportieren() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[clsTLImport] Private Sub DateninDBImportieren()"));
    if (!m_ziel) return;
    m_count = 0;
    m_verloren = 0;
    m_schreiber = std::make_unique<ImportSchreiber>(m_ziel, m_quelle == 2, QString::fromLatin1(kModul),
                                                    QStringLiteral("DateninDBImportieren"));
    m_geloescht = 0;
    m_angehalten = false;
    m_letzteNr = 0;
    bool voll = false;
    // The records are stored in slices (Scheibenlauf), so that another program's save waits only
    // a moment. The run lets the pending events through now and then, the user's input held
    // back, so that the session's end or a close is seen while it stores: it then stops after a
    // whole row, and what was stored is committed and counted. While such a request waits, no
    // run begins.
    WorkGuard::Scope scope(m_assi.data(), {});
    if (scope.Cancelled()) return;
    RunPulse puls(scope);
    const auto weiter = [&] { return puls.Weiter(); };
    // The gaps between the slices pass the events too; the slices' run forgets the pulse when
    // this run ends, however it ends.
    m_schreiber->SetLuecke([&puls](int ms) { puls.Warten(ms); });
    // Declared after puls and so run before puls is destroyed: the callback holds puls by
    // reference and must not outlive it. m_schreiber is already null here after a run that reached
    // its end, hence the test.
    const ScopeGuard vergessen([this] {
        if (m_schreiber) m_schreiber->SetLuecke({});
    });
    // An error outside the store of one record (a source that cannot be read further, the
    // final commit) ends the import: what was stored stays, and it is reported after the commit.
    std::optional<TLError> fehler;
    try {
        SpaltenPlanen();
        if (m_quelle == 1 && CsvOeffnen()) {
            QStringList werte;
            // weiter is asked before the next row is read, so a stop falls between whole rows.
            while (weiter() && m_leser.Next(werte)) {
                if (m_leser.Leer()) continue;
                bool fortfahren = true;
                if (!ZeileSpeichern(werte, u"Zeile", long(m_leser.Zeile()), fortfahren)) voll = true;
                if (!fortfahren) break;
            }
            m_leser.Schliessen();
        } else if (m_quelle == 2 && m_quellDb) {
            // The records that exist, in the order of their numbers, a page at a time: a source
            // with gaps in its numbering costs its records, not its highest number. Records the
            // run adds (a database imported into itself) lie behind the highest number at the start.
            DbStorage& quelle = m_quellDb->Storage();
            const long letzte = quelle.Anzahl();
            constexpr int kSeite = 256;
            std::vector<DbRow> seite;
            QString schluessel;
            long nr = 0;
            bool ende = false;
            for (bool erste = true; !ende && weiter(); erste = false) {
                // schluessel and nr carry the reading position from one page to the next; erste is
                // true for the first call alone, which starts the reading.
                quelle.GeordnetLesen(0, erste, schluessel, nr, kSeite, seite);
                if (seite.empty()) break;
                for (DbRow& row : seite) {
                    if (row.Nr > letzte || !weiter()) {
                        ende = true;
                        break;
                    }
                    // Copied before row is moved into satz, since ZeileSpeichern still needs the
                    // number afterwards.
                    const long n = row.Nr;
                    // A record marked deleted in the source stays deleted: it is not taken over.
                    if (row.Geloescht) {
                        ++m_geloescht;
                        continue;
                    }
                    const clsTLRecordPtr satz = std::make_shared<clsTLRecord>(m_quellDb, std::move(row));
                    QStringList werte;
                    for (qsizetype k = 0; k < m_spalten.size(); ++k) werte << satz->Feld(m_quellNr.value(k));
                    bool fortfahren = true;
                    if (!ZeileSpeichern(werte, u"Datensatz", n, fortfahren)) {
                        voll = true;
                        ende = true;
                        break;
                    }
                    // An error answered with "leave" gives up only this record.
                }
                // A short page is the last one: 600 rows come as 256, 256 and 88, and no further
                // read follows. With exactly 512 the third read comes back empty and ends the loop
                // above.
                if (seite.size() < std::size_t(kSeite)) break;
            }
        }
    } catch (const TLError& e) {
        fehler = e;
    }
    // The rows still waiting are appended: every row the run handed, a stopped run's too.
    bool fortfahren = true;
    m_schreiber->Anhaengen(fortfahren);
    try {
        m_schreiber->Speichern();
    } catch (const TLError& e) {
        // The error that ended the run is kept; one from the commit counts when there was none
        // before it.
        if (!fehler) fehler = e;
    }
    // Read after Speichern, since records already taken can still be lost with their transaction,
    // and copied out before m_schreiber is released.
    m_count = m_schreiber->Gespeichert();
    m_verloren = m_schreiber->Verloren();
    const bool verweigertGesagt = m_schreiber->VerweigertGesagt();
    const QStringList abgelehnt = m_schreiber->Abgelehnt();
    m_schreiber.reset();
    // A stop says so, with the row it came to when all before it lasted; the message is also
    // what the program's end keeps in the log book.
    m_angehalten = scope.Cancelled();
    // After a full target, an error, lost records or a broken-off append, "up to row n" would no
    // longer hold, so 0 makes AngehaltenText drop the row. This has to happen before the text is
    // built.
    if (voll || fehler || m_verloren > 0 || verweigertGesagt || !fortfahren) m_letzteNr = 0;
    if (m_angehalten) Common().MsgBox(AngehaltenText(), 48, QStringLiteral("Import"));
    // A refusal the user can act on is told in plain words; the import has ended, so nothing is
    // offered to try again.
    if (fehler && !verweigertGesagt && !Procedure::Verweigert(*fehler)) {
        Err().Set(*fehler, 0);
        const long answer = Fehlerwacht::Instance().OnError(QString::fromLatin1(kModul), QStringLiteral("DateninDBImportieren"),
                                                             cbExit | cbEnd);
        Err().Clear();
        if (answer == ecEnd) EndProgram();
    }
    if (!abgelehnt.isEmpty()) {
        // The count covers the refused rows in full, the list stops at ten: with 12 refused the
        // text says 12, shows 10 lines and ends in "…".
        constexpr qsizetype kGezeigt = 10;
        QString text = QStringLiteral("%1 Zeile(n) wurden nicht übernommen, weil ein Wert darin nicht in sein Feld passt:\r\n\r\n")
                           .arg(abgelehnt.size()) +
                       abgelehnt.mid(0, kGezeigt).join(QStringLiteral("\r\n"));
        if (abgelehnt.size() > kGezeigt) text += QStringLiteral("\r\n…");
        Common().MsgBox(text, 48, QStringLiteral("Import"));
    }
    if (voll)
        Common().MsgBox(m_ziel->ReadOnly()
                            ? QStringLiteral("Die Datenbank ist schreibgeschützt: es konnten keine Datensätze angelegt werden.")
                            : QStringLiteral("Die Datenbank ist voll: es konnten keine weiteren Datensätze angelegt werden."),
                        48, QStringLiteral("Import"));
}

// The wizard is sending this signal right now, so it is released with deleteLater and not deleted
// on the spot; the same goes for an import from Starten, which ends itself here. Clearing m_assi
// makes the destructor skip its own shutdown, and resetting m_ziel gives up the import's hold on
// the target.
void clsTLImport::Assi_AssTerminate() {
    QuelleSchliessen();
    m_ziel.reset();
    if (m_assi) {
        disconnect(m_assi, nullptr, this, nullptr);
        m_assi->SetOwner(nullptr);
        m_assi->deleteLater();
        m_assi = nullptr;
    }
    if (m_selfOwned) deleteLater();
}
