#pragma once
// Whether the program's sessions on the database server are whole: an engine whose session is
// lost says so here until it has taken it back, and the window that shows where the data lies
// follows the signal. One object for the process; it knows nothing of windows.
#include <QObject>

#include <set>

class DbServerZustand : public QObject {
    Q_OBJECT
public:
    static DbServerZustand& Instanz();

    // The engine e's session is lost (offline) or whole again.
    void Melden(const void* e, bool offline);
    // True while any engine's session is lost.
    bool Offline() const { return !m_offline.empty(); }

Q_SIGNALS:
    void OfflineGeaendert(bool offline);

private:
    std::set<const void*> m_offline;
};
