#pragma once
// The transaction of a long run of writes (an import, a bulk change, a flag run), stored in
// slices: a slice is committed once it holds kSaetze records or has lasted kMs milliseconds,
// whichever comes first, so that another program's write waits at most a moment for it.
// A slice lasts up to the long gap that lets other writers in once a second (see the source):
// each commit writes every index page its slice changed, and shorter slices would write the
// same pages again and again, a cost that grows with the size of the indexes.
//
// A run opens the slice before each record (Beginnen does nothing while one is open) and counts
// each record stored in it (Erledigt). A record that fails is undone by its own savepoint; the
// run then commits the slice (Speichern) before the error is reported, so that no other program
// waits for the user's answer, and the next record opens a new slice. A stop commits the open
// slice too. Gespeichert counts exactly the records of committed slices: what a run reports.
// A slice that is not committed (the process dies, the run gives up with Verwerfen) is gone
// whole, and nothing of it is counted.
//
// A flag run hands each record's mark to Markieren instead of writing it: the marks wait and
// are written kStapel at a time in as few exchanges as the engine can (DbStorage::
// SetGeloeschtReihe), and counted as stored in the slice once written. Speichern and a stop
// write the waiting marks before the commit. A slice never holds more edit locks than the
// storage allows one transaction (DbStorage::SperrenJeTransaktion): a batch is written, and the
// slice committed, once it reaches that bound.
//
// Every run has one policy for a record another program holds: it is skipped, counted
// (Uebersprungen) and the run goes on with the next one, in the batches of Markieren and in the
// single writes of Satz alike. Held records count with their slice, as stored ones do: a slice
// lost or rolled back counts neither. At its end the run tells both counts (Bericht).
#include "platform/storage/DbTypes.h"

#include <QElapsedTimer>
#include <QString>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class Scheibenlauf {
public:
    static constexpr long kSaetze = 10000;
    static constexpr int kMs = 1000;
    static constexpr std::size_t kStapel = 100;

    explicit Scheibenlauf(clsTLDBPtr db, long saetze = kSaetze, int ms = kMs);
    // A slice still open is committed; when that fails, its records count as Verloren.
    ~Scheibenlauf();
    Scheibenlauf(const Scheibenlauf&) = delete;
    Scheibenlauf& operator=(const Scheibenlauf&) = delete;

    // Opens a slice when none is open; throws the database's error (busy, read-only).
    void Beginnen();
    // n records of the open slice are stored; a full slice is committed (see Speichern).
    void Erledigt(long n = 1);
    // Writes the waiting marks (Schreiben) and commits the open slice with what was written; a
    // refused mark's error is thrown after the commit. When the commit fails (a full disk), its
    // records count as Verloren and the error is thrown on; the slice is closed either way.
    void Speichern();
    // Rolls the open slice back: its records are not stored and not counted; waiting marks are
    // dropped.
    void Verwerfen();

    // The deletion mark of stored record nr, to be written with the next ones into the open
    // slice (Beginnen first); a full batch is written now (see Schreiben).
    void Markieren(long nr, bool geloescht);
    // Writes the waiting marks and counts them (Erledigt); the objects of this process hear of
    // each record written. A record another program holds is skipped and counted (Ueberspringen).
    // Another error (the database refuses a record) is thrown after the records before it were
    // written; the marks behind it are dropped.
    void Schreiben();

    // One record written in the open slice (Beginnen first): schreiben stores it and answers
    // whether it did (then counted, Erledigt). A record another program holds (RecordLocked) is
    // skipped and counted (Ueberspringen), and the run goes on; other errors are thrown on.
    void Satz(const std::function<bool()>& schreiben);
    // n records another program held were skipped (counted with the open slice, if any).
    void Ueberspringen(long n = 1);

    // The run's closing words: geaendert (what the run changed, with the count of Gespeichert
    // filled in by the caller), after "Der Lauf wurde angehalten." when it was stopped, followed by
    // how many records another program held. Empty when the run went through without either.
    QString Bericht(const QString& geaendert, bool angehalten) const;
    // "1 Datensatz" or "n Datensätzen" (after "bei").
    static QString BeiDatensaetze(long n);
    // "1 Datensatz wird ..." or "n Datensätze werden gerade bearbeitet und wurden nicht geändert."
    static QString GehaltenText(long n);

    // How the gap after a commit is waited: by default the thread sleeps; a run on the GUI
    // thread hands its pulse, so that the windows stay alive through the gap. It is called with
    // 0 before each commit too: the pulse lets the events through then. With it, the commit runs
    // on a thread of the storage's own where the engine can (DbStorage::FestschreibenWaehrend), and the
    // pulse is called with a few milliseconds again and again until the commit has ended.
    void SetLuecke(std::function<void(int ms)> warten) { m_warten = std::move(warten); }

    bool Offen() const { return m_offen; }
    // Records in committed slices.
    long Gespeichert() const { return m_gespeichert; }
    // Records of the open slice, not committed yet.
    long ImOffenen() const { return m_imOffenen; }
    // Records of slices whose commit failed.
    long Verloren() const { return m_verloren; }
    // Records another program held, skipped by the run (of committed slices, and those skipped
    // outside a slice).
    long Uebersprungen() const { return m_uebersprungen; }

private:
    // Commits the open slice (Speichern without the waiting marks).
    void Festschreiben();

    clsTLDBPtr m_db;
    long m_saetze;
    int m_ms;
    bool m_offen = false;
    long m_imOffenen = 0;
    long m_gehaltenImOffenen = 0;
    long m_gespeichert = 0;
    long m_uebersprungen = 0;
    long m_verloren = 0;
    QElapsedTimer m_seit;  // since the open slice began
    QElapsedTimer m_lauf;  // since the last long gap
    std::function<void(int ms)> m_warten;
    // Marks waiting to be written: record number and mark.
    std::vector<std::pair<long, bool>> m_marken;
};
