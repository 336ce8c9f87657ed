#include "platform/widgets/AenderungsWache.h"

#include "platform/base/QtEdge.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/NachDemCommit.h"
#include "platform/storage/clsTLDB.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

AenderungsWache::AenderungsWache(clsTLDBPtr db, QWidget* fenster)
    : QObject(fenster), m_db(std::move(db)), m_fenster(fenster), m_timer(new QTimer(this)) {
    m_stand = FremdStand();
    // The database object passes on every notice of its storage: a record's number or all records.
    connect(m_db.get(), &clsTLDB::RecordChange, this, QtEdge::Slot("AenderungsWache", "RecordChange", [this](long nr) { Vermerken(nr); }));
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
        return m_db->Storage().Datenstand();
    } catch (const std::exception&) {
        return -1;
    }
}

void AenderungsWache::Nachfragen() {
    // On the server the question hands over the notices that arrived, and they reach the
    // listeners with the records they name; the local files only say that something changed.
    // Asked again at the next tick.
    if (m_db->IsOpen() && m_db->Storage().FestschreibenUnterwegs()) return;
    const long long stand = FremdStand();
    if (stand < 0 || stand == m_stand) return;
    m_stand = stand;
    if (m_db->IsOpen() && m_db->Storage().FremdeBenannt()) return;
    Vermerken(IRecordChangeListener::AlleSaetze);
}

void AenderungsWache::Pruefen() {
    const long long stand = FremdStand();
    if (stand >= 0 && stand != m_stand) {
        m_stand = stand;
        Vermerken(IRecordChangeListener::AlleSaetze);
    }
    if (m_vorgemerkt) Melden();
}

void AenderungsWache::Vermerken(long nr) {
    // Record 0 names no stored record (the chain rows kept for a record not stored yet): the
    // notice goes out without naming one. The names are kept however many a turn brings (no
    // more than the database's records): a long run of this process changes hundreds between
    // two turns, and told as all, a window would read its whole list at each turn, a cost that
    // grows with the run times the list. The window weighs the names against its own size.
    if (nr > 0 && !m_alle) m_saetze.insert(nr);
    else if (nr != 0) m_alle = true;
    if (m_alle) m_saetze.clear();
    Vormerken();
}

void AenderungsWache::Vormerken() {
    if (m_vorgemerkt) return;
    m_vorgemerkt = true;
    QTimer::singleShot(0, this, QtEdge::Slot("AenderungsWache", "Melden", [this] { Melden(); }));
}

void AenderungsWache::Melden() {
    // Told already (Pruefen); while a commit of a run is under way, told once it has ended, so
    // that no window waits for it at its read.
    if (!m_vorgemerkt || NachDemCommit(*m_db, this, "AenderungsWache", "Melden", [this] { Melden(); })) return;
    m_vorgemerkt = false;
    // Taken before the window reads: what another program writes meanwhile is told again.
    if (const long long stand = FremdStand(); stand >= 0) m_stand = stand;
    Aenderung a;
    a.alle = m_alle;
    a.saetze.assign(m_saetze.begin(), m_saetze.end());
    m_alle = false;
    m_saetze.clear();
    Q_EMIT Geaendert(a);
}
