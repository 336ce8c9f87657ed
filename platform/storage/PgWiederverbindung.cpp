#include "platform/storage/PgWiederverbindung.h"

#include "platform/base/QtEdge.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>

#include <poll.h>

namespace {
// How often an idle program looks whether its session was lost on a road that told nobody (a
// statement's failure): a look at the engine's own state, nothing is sent.
constexpr int kWacheMs = 500;
// The longest an attempt may take to connect: made without blocking, it has no other limit.
constexpr int kVersuchGrenzeMs = 10000;
// The longest a statement's own attempt may keep the program waiting: a server that answers at
// all answers within it; a slower one is found by the timer's attempts.
constexpr int kSelbstGrenzeMs = 2000;
}  // namespace

int PgWiederverbindung::Pause(int n) {
    // 200 ms, 400 ms, ... up to 4 s: a restarted server is found again within a few seconds,
    // and a server that stays away costs one attempt every few seconds.
    return std::min(4000, 200 << std::clamp(n, 0, 5));
}

PgWiederverbindung::PgWiederverbindung(Anbindung a) : m_a(std::move(a)) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    m_kontext = std::make_unique<QObject>();
    m_timer = new QTimer(m_kontext.get());
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, m_kontext.get(), QtEdge::Slot("PgWiederverbindung", "Versuch", [this] { Versuch(); }));
    m_wache = new QTimer(m_kontext.get());
    QObject::connect(m_wache, &QTimer::timeout, m_kontext.get(), QtEdge::Slot("PgWiederverbindung", "Wache", [this] {
        Verloren();
        if (m_a.Wache && !m_verbindet && m_a.Zustand() == Ganz) m_a.Wache();
    }));
    m_wache->start(kWacheMs);
}

PgWiederverbindung::~PgWiederverbindung() {
    m_socket.reset();
    m_kontext.reset();
    SetzeOffline(false);
}

bool PgWiederverbindung::Zeitgeber() const { return m_timer != nullptr; }

void PgWiederverbindung::Verloren() {
    if (!Zeitgeber() || m_verbindet || m_timer->isActive()) return;
    if (m_a.Zustand() == Ganz) return;
    Planen();
}

void PgWiederverbindung::Planen() {
    if (Zeitgeber()) m_timer->start(Pause(m_fehlschlaege));
}

void PgWiederverbindung::Versuch() {
    const int zustand = m_a.Zustand();
    if (zustand == Ganz) {
        Fertig();
        return;
    }
    if (!m_a.Bereit()) {
        Planen();
        return;
    }
    pg_conn* c = m_a.Verbindung();
    if (!c) return;
    if (zustand == Nachholen) {
        if (m_a.Zuruecknehmen()) Fertig();
        else Fehlschlag();
        return;
    }
    if (PQresetStart(c) != 1) {
        Fehlschlag();
        return;
    }
    m_verbindet = true;
    const int nr = ++m_versuch;
    QTimer::singleShot(kVersuchGrenzeMs, m_kontext.get(), QtEdge::Slot("PgWiederverbindung", "Grenze", [this, nr] {
        if (!m_verbindet || nr != m_versuch) return;
        Abbrechen();
        Fehlschlag();
    }));
    // As after a connection begun: the socket is awaited writable first.
    Warten(PGRES_POLLING_WRITING);
}

void PgWiederverbindung::Warten(int status) {
    pg_conn* c = m_a.Verbindung();
    if (!c || !m_verbindet) return;
    if (status == PGRES_POLLING_OK) {
        Abbrechen();
        if (m_a.Zuruecknehmen()) Fertig();
        else Fehlschlag();
        return;
    }
    const int fd = PQsocket(c);
    if (status == PGRES_POLLING_FAILED || fd < 0) {
        Abbrechen();
        Fehlschlag();
        return;
    }
    m_socket = std::make_unique<QSocketNotifier>(
        fd, status == PGRES_POLLING_READING ? QSocketNotifier::Read : QSocketNotifier::Write);
    QObject::connect(m_socket.get(), &QSocketNotifier::activated, m_kontext.get(), QtEdge::Slot("PgWiederverbindung", "activated", [this] {
        // The notifier is done with: it goes once its signal has returned.
        if (!m_socket) return;
        QSocketNotifier* alt = m_socket.release();
        alt->setEnabled(false);
        alt->deleteLater();
        if (pg_conn* conn = m_a.Verbindung()) Warten(PQresetPoll(conn));
    }));
}

void PgWiederverbindung::Abbrechen() {
    if (m_socket) {
        m_socket->setEnabled(false);
        m_socket.release()->deleteLater();
    }
    m_verbindet = false;
}

void PgWiederverbindung::Fehlschlag() {
    ++m_fehlschlaege;
    m_seit.restart();
    SetzeOffline(true);
    Planen();
}

void PgWiederverbindung::Fertig() {
    m_fehlschlaege = 0;
    m_seit.invalidate();
    if (Zeitgeber()) m_timer->stop();
    SetzeOffline(false);
}

bool PgWiederverbindung::Faellig() const {
    if (m_fehlschlaege == 0 && !m_offline) return true;
    return !m_seit.isValid() || m_seit.elapsed() >= Pause(m_fehlschlaege);
}

bool PgWiederverbindung::Verbinden() {
    Abbrechen();
    if (Zeitgeber()) m_timer->stop();
    pg_conn* c = m_a.Verbindung();
    if (c && PQresetStart(c) == 1 && Abwarten(c, kSelbstGrenzeMs)) return true;
    Fehlschlag();
    return false;
}

bool PgWiederverbindung::Abwarten(pg_conn* c, int ms) {
    QElapsedTimer t;
    t.start();
    int status = PGRES_POLLING_WRITING;
    for (;;) {
        if (status == PGRES_POLLING_OK) return true;
        if (status == PGRES_POLLING_FAILED) return false;
        const int rest = ms - static_cast<int>(t.elapsed());
        pollfd p{PQsocket(c), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (p.fd < 0 || rest <= 0) return false;
        const int r = ::poll(&p, 1, rest);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        status = PQresetPoll(c);
    }
}

void PgWiederverbindung::Schweigen() {
    Abbrechen();
    if (Zeitgeber()) m_timer->stop();
    Fehlschlag();
}

void PgWiederverbindung::Zurueck() {
    Abbrechen();
    Fertig();
}

void PgWiederverbindung::SetzeOffline(bool offline) {
    if (m_offline == offline) return;
    m_offline = offline;
    if (m_a.Offline) m_a.Offline(offline);
}
