#include "platform/storage/PgNebenanfrage.h"

#include "platform/base/QtEdge.h"
#include "platform/storage/DbServer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <functional>

namespace {
constexpr int kFristMs = 30000;

// Runs its task at the second of the event loop's turns after Anstossen: the first delivers what
// was posted before (a binding's layout, the paint it asks for) and the window system's events (a
// window just shown is exposed and painted then); the task comes after those. None runs once the
// task is taken away.
class Anstoss : public QObject {
public:
    explicit Anstoss(std::function<void()> aufgabe) : m_aufgabe(std::move(aufgabe)) {}
    void Anstossen() { Posten(); }
    void Vergessen() { m_aufgabe = nullptr; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != Art) return QObject::event(e);
        // Posted anew while the posted events are delivered, it waits for the next turn.
        if (++m_runde < 2) {
            Posten();
            return true;
        }
        // A copy runs: the task may end the object that owns this one, and take the task away.
        const std::function<void()> aufgabe = m_aufgabe;
        if (aufgabe) QtEdge::Call("PgNebenanfrage", "Verbinden", [&] { aufgabe(); });
        return true;
    }

private:
    static constexpr QEvent::Type Art = QEvent::User;
    // At the lowest priority: behind the paint a window has pending.
    void Posten() { QCoreApplication::postEvent(this, new QEvent(Art), Qt::LowEventPriority); }
    std::function<void()> m_aufgabe;
    int m_runde = 0;
};
}  // namespace

std::unique_ptr<PgNebenanfrage> PgNebenanfrage::Starten(const QString& verbindung, std::string sql, std::vector<QByteArray> werte,
                                                         Fertig fertig) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    if (!DbServer::Zerlegen(verbindung).fehler.isEmpty()) return nullptr;
    std::unique_ptr<PgNebenanfrage> a(new PgNebenanfrage(verbindung, std::move(sql), std::move(werte), std::move(fertig)));
    // The screen the answer is for is read and painted first: the session is begun after that.
    static_cast<Anstoss*>(a->m_anstoss.get())->Anstossen();
    return a;
}

PgNebenanfrage::PgNebenanfrage(QString verbindung, std::string sql, std::vector<QByteArray> werte, Fertig fertig)
    : m_verbindung(std::move(verbindung)),
      m_sql(std::move(sql)),
      m_werte(std::move(werte)),
      m_fertig(std::move(fertig)),
      m_frist(std::make_unique<QTimer>()),
      m_anstoss(std::make_unique<Anstoss>([this] { Verbinden(); })) {
    m_frist->setSingleShot(true);
    QObject::connect(m_frist.get(), &QTimer::timeout, m_frist.get(), QtEdge::Slot("PgNebenanfrage", "Frist", [this] { Ende(false, {}); }));
    m_frist->start(kFristMs);
}

void PgNebenanfrage::Verbinden() {
    if (m_conn || !m_fertig) return;
    long err = 0;
    QString grund;
    m_conn = DbServer::VerbindenStarten(m_verbindung, err, grund);
    if (!m_conn || PQsocket(m_conn) < 0) return Ende(false, {});
    // A connection just started waits to be written to first.
    m_melder.Beobachten(m_conn, true);
}

PgNebenanfrage::~PgNebenanfrage() {
    m_fertig = nullptr;
    m_melder.Abgeben();
    // The timer may be the one whose signal is being handled, as the watcher.
    m_frist->stop();
    m_frist.release()->deleteLater();
    // The event that begins the connection may be the one being handled.
    static_cast<Anstoss*>(m_anstoss.get())->Vergessen();
    m_anstoss.release()->deleteLater();
    // The server drops a statement whose connection has gone.
    if (m_conn) PQfinish(m_conn);
}

void PgNebenanfrage::Ende(bool ok, const QString& wert) {
    m_melder.Abgeben();
    m_frist->stop();
    if (m_conn) PQfinish(m_conn);
    m_conn = nullptr;
    // The one told may end this object: nothing of it is used after.
    Fertig fertig = std::move(m_fertig);
    m_fertig = nullptr;
    if (fertig) fertig(ok, wert);
}

void PgNebenanfrage::Weiter() {
    if (!m_conn) return;
    if (m_schritt == Schritt::Verbinden) {
        switch (m_melder.Verbinden(m_conn)) {
        case PgMelder::Verbindung::Laeuft:
            return;
        case PgMelder::Verbindung::Verbunden:
            // The server looks after the client while it counts: a statement given up (the
            // connection closed) ends on the server within a moment, not after it has read
            // everything it was asked for.
            m_schritt = Schritt::Einstellen;
            if (PQsendQuery(m_conn, "SET client_connection_check_interval = 250") != 1) return Ende(false, {});
            return m_melder.Beobachten(m_conn, false);
        case PgMelder::Verbindung::Gescheitert:
            return Ende(false, {});
        }
    }
    if (!PQconsumeInput(m_conn)) return Ende(false, {});
    if (PQisBusy(m_conn)) return;
    if (m_schritt == Schritt::Einstellen) {
        // A server without the setting answers the statement all the same.
        while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
        m_schritt = Schritt::Fragen;
        std::vector<const char*> p;
        for (const QByteArray& w : m_werte) p.push_back(w.constData());
        if (PQsendQueryParams(m_conn, m_sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0) != 1)
            return Ende(false, {});
        return m_melder.Beobachten(m_conn, false);
    }
    bool ok = false;
    QString wert;
    bool erste = true;
    while (PGresult* r = PQgetResult(m_conn)) {
        if (erste && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0) {
            ok = true;
            wert = QString::fromUtf8(PQgetvalue(r, 0, 0));
        }
        erste = false;
        PQclear(r);
    }
    Ende(ok, wert);
}
