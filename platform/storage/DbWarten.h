#pragma once
// The one wait with the program's waiting notice: a statement or lock that keeps the caller
// waiting shows the notice (IDbWartehinweis) once it has lasted a moment, lets the events
// through meanwhile and ends the notice when the wait is over, however it ends. The engine keeps
// what is its own: how it tries once and how it watches its connection; it tells this object
// when the notice is due and when events may pass.
#include <QString>

#include <functional>
#include <vector>

// Shown while a write waits for another program's write to end: Anfang once the wait has
// lasted a moment, then Weiter every few milliseconds until the wait is over (Ende) or Weiter
// answers false because the user gave up, upon which the write fails with the busy error.
// Installed by the program; without it a write waits the busy time-out and then fails.
class IDbWartehinweis {
public:
    virtual ~IDbWartehinweis() = default;
    virtual void Anfang(const QString& datenbank) = 0;
    virtual bool Weiter() = 0;
    virtual void Ende() = 0;
    // Lets the pending events through once without showing anything, the user's input held back:
    // a statement awaited for less than a moment keeps the windows painting.
    virtual void Durchlassen() {}
};

class DbWarten {
public:
    // The waiting notice of this process (nullptr: none); the caller keeps it alive.
    static void Setzen(IDbWartehinweis* hinweis);
    static bool Gesetzt();

    // A wait on the database named datenbank. nurProgrammfaden: only the program's thread shows
    // the notice and lets events through; a wait on another thread shows nothing.
    explicit DbWarten(const QString& datenbank, bool nurProgrammfaden = false);
    // Ends the notice when it was shown, then runs what Danach was given, in that order.
    ~DbWarten();
    DbWarten(const DbWarten&) = delete;
    DbWarten& operator=(const DbWarten&) = delete;

    // Whether this wait can show a notice at all (one is installed and this is its thread).
    bool MitHinweis() const { return m_hinweis != nullptr; }
    bool Gezeigt() const { return m_gezeigt; }
    // Run before every pass of events (the notice's start, each Weiter and Durchlassen): the
    // engine puts aside what must not see them.
    void VorDemDurchlassen(std::function<void()> f) { m_vorher = std::move(f); }
    // Run at the end of the wait, after the notice has ended, in the order given.
    void Danach(std::function<void()> f) { m_danach.push_back(std::move(f)); }
    // Shows the notice (once).
    void Zeigen();
    // One beat of the shown notice: false when the user gave up.
    bool Weiter();
    // Lets the events through once without showing anything.
    void Durchlassen();
    // Shows the notice and tries until versuch succeeds, zwischen between the tries; false when
    // the user gave up.
    bool BisFrei(const std::function<bool()>& versuch, const std::function<void()>& zwischen = {});

private:
    QString m_datenbank;
    IDbWartehinweis* m_hinweis = nullptr;
    bool m_gezeigt = false;
    std::function<void()> m_vorher;
    std::vector<std::function<void()>> m_danach;
};
