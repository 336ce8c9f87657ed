#pragma once
// Whether the server of a connection takes a new connection at all, asked beside the program's
// thread (through a cut network the attempt takes up to its time limit): a statement that gets no
// answer for long tells a server still at work from one that can no longer be reached.
#include <atomic>
#include <memory>

struct pg_conn;

class PgErreichbar {
public:
    enum Stand { Offen, Ja, Nein };
    // Asks with the connection's own parameters (its time limit for connecting included).
    explicit PgErreichbar(pg_conn* conn);
    // Offen while the answer is awaited; Ja also when the server refused the new connection
    // (too many, no right): it answered.
    Stand Antwort() const { return static_cast<Stand>(m_stand->load()); }

private:
    std::shared_ptr<std::atomic<int>> m_stand;
};
