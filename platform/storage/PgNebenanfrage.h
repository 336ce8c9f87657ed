#pragma once
// One reading statement on a connection of its own, answered from the event loop: the connection
// is made step by step and the statement sent without waiting, so that a statement that reads
// much (counting half a large index) holds neither the window nor the program's own connection.
// The connection is begun only once the event loop turns, after the paint the windows have
// pending: the server's new session and its statement would otherwise take the processors
// while the window reads and paints the screen the statement is asked for.
// The first value of the answer goes to fertig on the window's thread, or a failure (no
// connection within the time limit, a refused statement, a connection that could not be begun);
// the connection is given up at once after. Ending the object first gives the connection up and
// tells nothing; the server then ends the statement within a moment.
#include "platform/storage/DbStorage.h"
#include "platform/storage/PgMelder.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTimer;
struct pg_conn;

class PgNebenanfrage : public DbNebenbei {
public:
    // ok false: the statement gave no answer (wert is empty then).
    using Fertig = std::function<void(bool ok, const QString& wert)>;
    // Starts sql with the values werte ($1, $2, ...) on a connection to verbindung; nullptr when
    // the setting is unusable, or outside the window's thread (no event loop to answer from).
    static std::unique_ptr<PgNebenanfrage> Starten(const QString& verbindung, std::string sql, std::vector<QByteArray> werte,
                                                   Fertig fertig);
    ~PgNebenanfrage() override;
    PgNebenanfrage(const PgNebenanfrage&) = delete;
    PgNebenanfrage& operator=(const PgNebenanfrage&) = delete;

private:
    PgNebenanfrage(QString verbindung, std::string sql, std::vector<QByteArray> werte, Fertig fertig);
    // Begins the connection (from the event loop).
    void Verbinden();
    // The event loop's turn: the connection goes one step further, or the answer has come.
    void Weiter();
    // Gives the connection up and tells fertig (once).
    void Ende(bool ok, const QString& wert);

    QString m_verbindung;
    pg_conn* m_conn = nullptr;
    // Connecting, then the session's setting sent, then the statement asked.
    enum class Schritt { Verbinden, Einstellen, Fragen };
    Schritt m_schritt = Schritt::Verbinden;
    std::string m_sql;
    std::vector<QByteArray> m_werte;
    Fertig m_fertig;
    PgMelder m_melder{"PgNebenanfrage", [this] { Weiter(); }};
    // A server that neither takes the session nor answers within the limit is given up.
    std::unique_ptr<QTimer> m_frist;
    // Receives the event that begins the connection, posted behind the pending paint.
    std::unique_ptr<QObject> m_anstoss;
};
