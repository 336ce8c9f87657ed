#pragma once
// The bulk runs of a database window inside the common progress window: the selection, the
// deletion flag of the listed records, the reactivation of every flagged record and the
// transfer. Starten opens the window (one per run object: an earlier stopped run's goes first)
// and presses its start button; the run happens inside the window's Start event. A finished run
// closes the window; a stopped one, one the user left after an error, or one whose changes did
// not reach the file keeps it open, so that start begins it again. The flag runs store in slices
// and tell at their end what they stored, skipped or could not store.
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Scheibenlauf;
class frmList;
class frmProgress;

class FortschrittsLauf : public QObject {
public:
    // The kind of a bulk run.
    enum eFortschrittTyp : long {
        ftKeiner = 0,
        ftSelektieren = 1,
        ftLoeschen = 2,
        ftReaktivieren = 3,
        ftUebergabe = 4,
    };

    // What the runs need from the database window that starts them.
    class Fenster {
    public:
        virtual ~Fenster() = default;
        // The window's grid window is open: a window that is ending begins no run.
        virtual bool GridOffen() const = 0;
        // The window's database; null when none is open.
        virtual clsTLDBPtr Datenbank() const = 0;
        // The selected-records list (row keys "R" and the number) whose records the deletion
        // flag run marks; null when it is closed.
        virtual frmList* Liste() const = 0;
        // The selection and the transfer themselves; they report into Fortschritt().
        virtual void Selektieren() = 0;
        virtual void Uebergabe() = 0;
    };

    // eigner: the window's controller, the run's parent and the progress window's owner; a close
    // or end requested for it stops the reactivation. laeufe: the controller's count of runs
    // under way on its database, raised while a run works.
    FortschrittsLauf(Fenster& fenster, QObject* eigner, long& laeufe);

    // Opens the progress window for a run of kind Typ and starts it; false when no window is
    // open afterwards (the run finished and closed it, or the grid window has gone).
    bool FortschrittInit(long Typ);
    // The progress window while it is open.
    frmProgress* Fortschritt() const;
    // The kind of the run whose window is open; ftKeiner without one.
    long FortschrittTyp() const { return m_typ; }
    // Closes an open progress window without a word.
    void Fortschritt_Schliessen();

private:
    // The module name the runs' procedures report their errors under: the window's.
    static inline const QString kModul = QStringLiteral("TLDatenbanken");

    void Fortschritt_Start();
    void Fortschritt_Cancel();
    void LoeschkennungSetzen();
    void AlleReaktivieren();
    // One record of a flag run (deletion mark set or removed) in the run's slice; false when the
    // user left the run after an error.
    bool FlagSchritt(Scheibenlauf& lauf, long satz, bool loeschen);
    // Commits the run's last slice and notes what the run stored; `alle`: every record was done.
    void Abschliessen(Scheibenlauf& lauf, bool alle);

    Fenster& m_fenster;
    QObject* m_eigner;
    long& m_laeufe;
    QPointer<frmProgress> m_fortschritt;
    long m_typ = ftKeiner;
    bool Abbruch = false;
    // Records whose flag change of the last run did not reach the file (a refused commit).
    long mUngespeichert = 0;
    // Records whose flag the last run changed and stored.
    long mGeaendert = 0;
    // Records of the last run that another program held, skipped; and what the run tells at its
    // end (a stop, skipped records), empty when nothing.
    long mUebersprungen = 0;
    QString mBericht;
};
