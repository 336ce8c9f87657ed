#include "platform/tlrtm/db/AenderungsWache.h"

#include "platform/QtEdge.h"
#include "platform/tlrtm/db/DbStorage.h"
#include "platform/tlrtm/db/clsTLDB.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

AenderungsWache::AenderungsWache(clsTLDBPtr db, QWidget* fenster)
    : QObject(fenster), m_db(std::move(db)), m_fenster(fenster), m_timer(new QTimer(this)) {
    m_stand = FremdStand();
    // The database object passes on every notice of its storage: a record's number or all records.
    connect(m_db.get(), &clsTLDB::RecordChange, this, QtEdge::Slot("AenderungsWache", "RecordChange", [this](long) { Vormerken(); }));
    m_timer->setInterval(NachfrageMs);
    connect(m_timer, &QTimer::timeout, this, QtEdge::Slot("AenderungsWache", "Nachfrage", [this] {
        if (m_fenster->isVisible()) Nachfragen();
    }));
    m_timer->start();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, QtEdge::Slot("AenderungsWache", "applicationStateChanged", [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) Nachfragen();
    }));
    m_fenster->installEventFilter(this);
}

bool AenderungsWache::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("AenderungsWache", "eventFilter", false, [&]() -> bool {
        if (watched == m_fenster && event->type() == QEvent::ActivationChange && m_fenster->isActiveWindow()) Nachfragen();
        return QObject::eventFilter(watched, event);
    });
}

long long AenderungsWache::FremdStand() const {
    if (!m_db->IsOpen()) return -1;
    try {
        return m_db->Storage().DataVersion();
    } catch (const std::exception&) {
        return -1;
    }
}

void AenderungsWache::Nachfragen() {
    // On the server the question also hands over the notices that arrived (they come as
    // listener notices as well: the one pending notice covers both).
    const long long stand = FremdStand();
    if (stand < 0 || stand == m_stand) return;
    m_stand = stand;
    Vormerken();
}

void AenderungsWache::Vormerken() {
    if (m_vorgemerkt) return;
    m_vorgemerkt = true;
    QTimer::singleShot(0, this, QtEdge::Slot("AenderungsWache", "Melden", [this] { Melden(); }));
}

void AenderungsWache::Melden() {
    m_vorgemerkt = false;
    // Taken before the window reads: what another program writes meanwhile is told again.
    if (const long long stand = FremdStand(); stand >= 0) m_stand = stand;
    Q_EMIT Geaendert();
}
