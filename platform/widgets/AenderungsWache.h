#pragma once
// Tells a window that the records of its database may have changed, so that it reads anew what
// it shows: the changes made through this process's objects and those the database server
// announces come through the storage's listeners (a notice names a record or all of them); another
// program's writes to the local files are asked for on a timer while the window is shown, and
// when the program or the window comes to the front again. Each turn of the event loop tells once,
// with the records changed meanwhile: their numbers where every change named its record, however
// many, else all (another program's write to the local files, a purge, a reorganisation, a
// rolled-back transaction, a new server session, more records than a server's notice names).
#include "platform/storage/DbTypes.h"

#include <QObject>

#include <set>
#include <vector>

class QTimer;
class QWidget;

class AenderungsWache : public QObject {
    Q_OBJECT
public:
    // How often a shown window asks whether another program wrote (a cheap question on both engines).
    static constexpr int NachfrageMs = 1000;

    // Watches db for fenster (also the parent of the watch).
    AenderungsWache(clsTLDBPtr db, QWidget* fenster);

    // What changed since the last notice: all records, or those named (ascending); neither when
    // no stored record changed (chain rows kept for a record not stored yet).
    struct Aenderung {
        bool alle = false;
        std::vector<long> saetze;
    };

    // Asks the storage now whether another program wrote and tells at once (a window asked to
    // show what is stored): a change the storage counted is told as all, also where its notice
    // naming the records is still on its way.
    void Pruefen();

Q_SIGNALS:
    void Geaendert(const AenderungsWache::Aenderung& aenderung);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the storage whether another program wrote (the timer's and activation's question).
    void Nachfragen();
    // Record nr changed (AlleSaetze: anything may have changed).
    void Vermerken(long nr);
    // One notice at the next turn of the event loop, however many changes came meanwhile.
    void Vormerken();
    void Melden();
    // The storage's count of other programs' changes; -1 when it cannot be asked.
    long long FremdStand() const;

    clsTLDBPtr m_db;
    QWidget* m_fenster;
    QTimer* m_timer;
    long long m_stand = -1;
    bool m_vorgemerkt = false;
    std::set<long> m_saetze;
    bool m_alle = false;
};
