#include "databases/FortschrittsLauf.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/ListModel.h"
#include "lists/frmList.h"
#include "platform/base/WorkGuard.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "shell/frmProgress.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>

namespace {


QString FortschrittTitel(long typ) {
    switch (typ) {
    case FortschrittsLauf::ftSelektieren: return QStringLiteral("Selektieren");
    case FortschrittsLauf::ftLoeschen: return QStringLiteral("Löschen");
    case FortschrittsLauf::ftReaktivieren: return QStringLiteral("Reaktivieren");
    case FortschrittsLauf::ftUebergabe: return QStringLiteral("Datensätze werden übergeben");
    default: return QString();
    }
}


// Reports the percentage at every record, also when its whole number stays: the window lets the
// events through on the run's clock, which a percent of many records would leave deaf.
class Prozent {
public:
    explicit Prozent(const QPointer<frmProgress>& w) : m_w(w) {}
    void Setzen(long p) {
        if (m_w) m_w->SetProzent(double(p));
    }

private:
    QPointer<frmProgress> m_w;
};

// The slices' commits and the gaps after them wait on the progress window's pulse.
void LueckeImFenster(Scheibenlauf& lauf, const QPointer<frmProgress>& w) {
    lauf.SetLuecke([w](int ms) {
        if (w) w->Warten(ms);
        else if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    });
}

}  // namespace

FortschrittsLauf::FortschrittsLauf(Fenster& fenster, QObject* eigner, long& laeufe)
    : QObject(eigner), m_fenster(fenster), m_eigner(eigner), m_laeufe(laeufe) {}

frmProgress* FortschrittsLauf::Fortschritt() const { return m_fortschritt; }

bool FortschrittsLauf::FortschrittInit(long Typ) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Function FortschrittInit(ByVal Typ As eFortschrittTyp) As Boolean"));
    // A controller whose grid window has gone is ending: no run begins.
    if (!m_fenster.GridOffen()) return false;
    m_typ = Typ;
    // A window of an earlier stopped run goes first: there is one progress window per controller.
    if (m_fortschritt) {
        m_fortschritt->disconnect(this);
        m_fortschritt->Unload();
    }
    auto* w = new frmProgress();
    m_fortschritt = w;
    w->Owner = m_eigner;
    w->NoClose = true;
    connect(w, &frmProgress::Start, this, &FortschrittsLauf::Fortschritt_Start);
    connect(w, &frmProgress::Cancel, this, &FortschrittsLauf::Fortschritt_Cancel);
    connect(w, &frmProgress::SchliessenEvent, this, &FortschrittsLauf::Fortschritt_Schliessen);
    w->setWindowTitle(FortschrittTitel(Typ));
    w->Show();
    w->SetShowText(false);
    w->SetShowHinweis(Typ == ftSelektieren);
    w->cmdStartStop->click();
    return bool(m_fortschritt);
}

void FortschrittsLauf::Fortschritt_Start() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Fortschritt_Start()"));
    Abbruch = false;
    mUngespeichert = 0;
    mGeaendert = 0;
    mUebersprungen = 0;
    mBericht.clear();
    const QScopedValueRollback<long> lauf(m_laeufe, m_laeufe + 1);
    const bool fertig = Procedure(kModul, QStringLiteral("Fortschritt_Start")).Run({
        {50000, [&] {
             switch (m_typ) {
             case ftSelektieren: m_fenster.Selektieren(); break;
             case ftLoeschen: LoeschkennungSetzen(); break;
             case ftReaktivieren: AlleReaktivieren(); break;
             case ftUebergabe: m_fenster.Uebergabe(); break;
             default: break;
             }
         }},
    });
    if (mUngespeichert > 0) {
        // The changes did not reach the file: the window stays open, as after a stop.
        const QString was = m_typ == ftLoeschen ? QStringLiteral("Die Löschkennung von %1 wurde nicht gespeichert.")
                                                         : QStringLiteral("Die Reaktivierung von %1 wurde nicht gespeichert.");
        Common().MsgBox(was.arg(Scheibenlauf::BeiDatensaetze(mUngespeichert)) + QStringLiteral(" Die Datensätze sind unverändert geblieben.") +
                            (mGeaendert > 0 ? QStringLiteral(" Gespeichert wurde die Änderung bei %1.").arg(Scheibenlauf::BeiDatensaetze(mGeaendert)) : QString()),
                        MB::Exclamation, FortschrittTitel(m_typ));
        return;
    }
    // A stopped run keeps what it stored and says how much that is, and so does a run that
    // skipped records another program held.
    if (!mBericht.isEmpty()) Common().MsgBox(mBericht, mUebersprungen > 0 ? MB::Exclamation : MB::Information, FortschrittTitel(m_typ));
    // A stopped run, or one the user left after an error, keeps the window open.
    if (!fertig || Abbruch) return;
    Fortschritt_Schliessen();
}

void FortschrittsLauf::Fortschritt_Cancel() { Abbruch = true; }

void FortschrittsLauf::Fortschritt_Schliessen() {
    if (m_fortschritt) {
        m_fortschritt->disconnect(this);
        m_fortschritt->Unload();
    }
    m_fortschritt = nullptr;
    m_typ = ftKeiner;
}

bool FortschrittsLauf::FlagSchritt(Scheibenlauf& lauf, long satz, bool loeschen) {
    // One record of a flag run, a step of its own: a failure is reported after the slice before
    // it was committed; retrying takes the record again, going on continues with the next one.
    return Procedure(kModul, QStringLiteral("Fortschritt_Start")).Run({
        {50010, [&] {
             try {
                 lauf.Beginnen();
                 // A record another program holds is skipped and counted; the run goes on.
                 lauf.Satz([&] { return loeschen ? m_fenster.Datenbank()->Loeschen(satz) : m_fenster.Datenbank()->Reaktivieren(satz); });
             } catch (...) {
                 try {
                     lauf.Speichern();
                 } catch (...) {
                 }
                 mGeaendert = lauf.Gespeichert();
                 mUngespeichert = lauf.Verloren();
                 throw;
             }
         }},
    });
}

void FortschrittsLauf::LoeschkennungSetzen() {
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (!m_fenster.Liste() || !db) return;
    // The rows listed now: a selection made while the run lets clicks through refills the list,
    // not the run.
    const QList<ListModel::Row> zeilen = m_fenster.Liste()->Model()->Rows();
    const long n = long(zeilen.size());
    if (n < 1) return;
    // Stored in slices, so that another program's save waits only a moment; a stop commits the
    // slice under way, and the run's message counts what was stored.
    Scheibenlauf lauf(db);
    LueckeImFenster(lauf, m_fortschritt);
    // A database that takes no writes (read-only, busy) refuses the run before its first record.
    lauf.Beginnen();
    Prozent prozent(m_fortschritt);
    bool alle = false;
    for (long r = 1; r <= n && m_fenster.Liste(); ++r) {
        prozent.Setzen(r * 100 / n);
        if (!m_fenster.Liste()) break;
        const long satz = zeilen.at(r - 1).key.mid(1).toLong();
        if (!FlagSchritt(lauf, satz, true)) break;
        alle = r == n;
        if (Abbruch) break;
    }
    Abschliessen(lauf, alle);
}

void FortschrittsLauf::Abschliessen(Scheibenlauf& lauf, bool alle) {
    // A stop that comes once every record is done (during the last commit's pass) stopped
    // nothing: the run reports as finished.
    const bool angehalten = Abbruch && !alle;
    try {
        lauf.Speichern();
    } catch (...) {
        mGeaendert = lauf.Gespeichert();
        mUngespeichert = lauf.Verloren();
        throw;
    }
    mGeaendert = lauf.Gespeichert();
    mUngespeichert = lauf.Verloren();
    mUebersprungen = lauf.Uebersprungen();
    const QString was = m_typ == ftLoeschen ? QStringLiteral("Die Löschkennung wurde bei %1 gesetzt.")
                                                     : QStringLiteral("Die Löschkennung wurde bei %1 entfernt.");
    mBericht = lauf.Bericht(was.arg(Scheibenlauf::BeiDatensaetze(mGeaendert)), angehalten);
}

void FortschrittsLauf::AlleReaktivieren() {
    const clsTLDBPtr db = m_fenster.Datenbank();
    if (!db) return;
    // The records that exist, in the order of their numbers (a numbering with gaps costs the
    // records, not the highest number); only flagged ones change.
    DbStorage& s = db->Storage();
    const std::vector<long> nummern = s.Reihenfolge(0);
    const std::size_t n = nummern.size();
    Scheibenlauf lauf(db);
    LueckeImFenster(lauf, m_fortschritt);
    lauf.Beginnen();
    Prozent prozent(m_fortschritt);
    constexpr std::size_t kSeite = 256;
    std::vector<DbRow> rows;
    // The run goes to its end unless the window or the program is to close.
    bool alle = n == 0;
    for (std::size_t ab = 0; ab < n && !WorkGuard::Stopping(m_eigner); ab += kSeite) {
        const std::size_t anzahl = std::min(kSeite, n - ab);
        s.MehrereLaden(nummern.data() + ab, anzahl, rows);
        for (std::size_t i = 0; i < anzahl && !WorkGuard::Stopping(m_eigner); ++i) {
            if (rows[i].Nr != 0 && rows[i].Geloescht && !FlagSchritt(lauf, rows[i].Nr, false)) return Abschliessen(lauf, false);
            alle = ab + i + 1 == n;
            prozent.Setzen(long((ab + i + 1) * 100 / n));
        }
    }
    Abschliessen(lauf, alle);
}
