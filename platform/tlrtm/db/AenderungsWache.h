#pragma once
// Tells a window that the records of its database may have changed, so that it reads anew what
// it shows: the changes made through this process's objects and those the database server
// announces come through the storage's listeners (a notice names a record or all of them); another
// program's writes to the local files are asked for on a timer while the window is shown, and
// when the program or the window comes to the front again. Each turn of the event loop tells once.
#include "platform/tlrtm/db/DbTypes.h"

#include <QObject>

class QTimer;
class QWidget;

class AenderungsWache : public QObject {
    Q_OBJECT
public:
    // How often a shown window asks whether another program wrote (a cheap question on both engines).
    static constexpr int NachfrageMs = 1000;

    // Watches db for fenster (also the parent of the watch).
    AenderungsWache(clsTLDBPtr db, QWidget* fenster);

Q_SIGNALS:
    void Geaendert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the storage whether another program wrote since the last notice.
    void Nachfragen();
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
};
