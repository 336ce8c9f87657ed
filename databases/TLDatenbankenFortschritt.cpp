// The bulk runs of a database window inside the common progress window: the window is opened,
// its start button pressed, and the run happens inside the window's Start event.
#include "databases/TLDatenbanken.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/frmList.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "shell/frmProgress.h"
#include "platform/WorkGuard.h"
#include "platform/DialogDriver.h"
#include "platform/tlrtm/clsCommon.h"

#include <QPushButton>
#include <QScopedValueRollback>

namespace {


QString FortschrittTitel(long typ) {
    switch (typ) {
    case TLDatenbanken::ftSelektieren: return QStringLiteral("Selektieren");
    case TLDatenbanken::ftLoeschen: return QStringLiteral("Löschen");
    case TLDatenbanken::ftReaktivieren: return QStringLiteral("Reaktivieren");
    case TLDatenbanken::ftUebergabe: return QStringLiteral("Datensätze werden übergeben");
    default: return QString();
    }
}

// One transaction around a run of flag changes. The run stores its rows at its end; a run that
// an error ends keeps the rows done. A commit the database refuses (a full disk) stores none of
// them: their number is noted for the run's message, and at the run's end the refusal itself is
// raised for the error reporter.
class Transaktion {
public:
    Transaktion(const clsTLDBPtr& db, long& ungespeichert) : m_db(db), m_ungespeichert(ungespeichert) {
        m_db->BeginTrans();
        m_ungespeichert = 0;
    }
    ~Transaktion() {
        if (!m_offen) return;
        try {
            m_db->CommitTrans();
        } catch (...) {
            // Left by an error that is being reported: the rows not stored are told afterwards.
            m_ungespeichert = m_anzahl;
        }
    }
    Transaktion(const Transaktion&) = delete;
    Transaktion& operator=(const Transaktion&) = delete;

    void Geaendert() { ++m_anzahl; }
    void Speichern() {
        m_offen = false;
        try {
            m_db->CommitTrans();
        } catch (...) {
            m_ungespeichert = m_anzahl;
            throw;
        }
    }

private:
    clsTLDBPtr m_db;
    long& m_ungespeichert;
    long m_anzahl = 0;
    bool m_offen = true;
};

QString Datensaetze(long n) {
    return n == 1 ? QStringLiteral("1 Datensatz") : QStringLiteral("%1 Datensätzen").arg(n);
}

// Reports a percentage to the window only when its whole number changes.
class Prozent {
public:
    explicit Prozent(const QPointer<frmProgress>& w) : m_w(w) {}
    void Setzen(long p) {
        if (p == m_letzter || !m_w) return;
        m_letzter = p;
        m_w->SetProzent(double(p));
    }

private:
    QPointer<frmProgress> m_w;
    long m_letzter = -1;
};

}  // namespace

bool TLDatenbanken::FortschrittInit(long Typ) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Function FortschrittInit(ByVal Typ As eFortschrittTyp) As Boolean"));
    // A controller whose grid window has gone is ending: no run begins.
    if (!frmGrid) return false;
    FortschrittTyp = Typ;
    // A window of an earlier stopped run goes first: there is one progress window per controller.
    if (Fortschritt) {
        Fortschritt->disconnect(this);
        Fortschritt->Unload();
    }
    auto* w = new frmProgress();
    Fortschritt = w;
    w->Owner = this;
    w->NoClose = true;
    connect(w, &frmProgress::Start, this, &TLDatenbanken::Fortschritt_Start);
    connect(w, &frmProgress::Cancel, this, &TLDatenbanken::Fortschritt_Cancel);
    connect(w, &frmProgress::SchliessenEvent, this, &TLDatenbanken::Fortschritt_Schliessen);
    w->setWindowTitle(FortschrittTitel(Typ));
    w->Show();
    w->SetShowText(false);
    w->SetShowHinweis(Typ == ftSelektieren);
    w->cmdStartStop->click();
    return bool(Fortschritt);
}

void TLDatenbanken::Fortschritt_Start() {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[TLDatenbanken] Private Sub Fortschritt_Start()"));
    Abbruch = false;
    mUngespeichert = 0;
    const QScopedValueRollback<long> lauf(mLaeufe, mLaeufe + 1);
    const bool fertig = Procedure(kModul, QStringLiteral("Fortschritt_Start")).Run({
        {50000, [&] {
             switch (FortschrittTyp) {
             case ftSelektieren: SelAnzahl = Selektieren(SelSaetze); break;
             case ftLoeschen: LoeschkennungSetzen(); break;
             case ftReaktivieren: AlleReaktivieren(); break;
             case ftUebergabe: Uebergabe(); break;
             default: break;
             }
         }},
    });
    if (mUngespeichert > 0) {
        // The changes did not reach the file: the window stays open, as after a stop.
        const QString was = FortschrittTyp == ftLoeschen ? QStringLiteral("Die Löschkennung von %1 wurde nicht gespeichert.")
                                                         : QStringLiteral("Die Reaktivierung von %1 wurde nicht gespeichert.");
        Common().MsgBox(was.arg(Datensaetze(mUngespeichert)) +
                            QStringLiteral(" Die Datensätze sind unverändert geblieben."),
                        MB::Exclamation, FortschrittTitel(FortschrittTyp));
        return;
    }
    // A stopped run, or one the user left after an error, keeps the window open.
    if (!fertig || Abbruch) return;
    Fortschritt_Schliessen();
}

void TLDatenbanken::Fortschritt_Cancel() { Abbruch = true; }

void TLDatenbanken::Fortschritt_Schliessen() {
    if (Fortschritt) {
        Fortschritt->disconnect(this);
        Fortschritt->Unload();
    }
    Fortschritt = nullptr;
    FortschrittTyp = ftKeiner;
}

void TLDatenbanken::LoeschkennungSetzen() {
    if (!frmSelektierte || !mDatenbank) return;
    // The rows listed now: a selection made while the run lets clicks through refills the list,
    // not the run.
    const QList<SelektierteZeile> zeilen = SelektierteZeilen(false);
    const long n = long(zeilen.size());
    if (n < 1) return;
    Transaktion t(mDatenbank, mUngespeichert);
    Prozent prozent(Fortschritt);
    for (long r = 1; r <= n && frmSelektierte; ++r) {
        prozent.Setzen(r * 100 / n);
        if (!frmSelektierte) break;
        const long satz = zeilen[r - 1].schluessel.mid(1).toLong();
        mDatenbank->Loeschen(satz);
        t.Geaendert();
        if (Abbruch) break;
    }
    t.Speichern();
}

void TLDatenbanken::AlleReaktivieren() {
    if (!mDatenbank) return;
    Transaktion t(mDatenbank, mUngespeichert);
    Prozent prozent(Fortschritt);
    // The run goes to its end unless the window or the program is to close.
    for (long i = 1; i <= mDatenbank->Anzahl() && !WorkGuard::Stopping(this); ++i) {
        mDatenbank->Reaktivieren(i);
        t.Geaendert();
        prozent.Setzen(i * 100 / mDatenbank->Anzahl());
    }
    t.Speichern();
}
