#pragma once
// How many edit locks a run's transaction may hold at once on a database server. The server keeps
// every session's locks in one shared table of max_locks_per_transaction × (max_connections +
// max_prepared_transactions) entries: on average one session may hold max_locks_per_transaction
// of them, and a workstation that takes more than its share takes it from the others (when the
// table is full, no session can lock anything, nor a new one connect).
#include <cstddef>

namespace Sperrbudget {

// The entries kept back from a session's share for what else its transaction locks: the tables
// and indexes it writes beyond the few the server keeps apart for each session, and the program's
// own session locks ("in use", the write lock of a transaction).
constexpr long kRuecklage = 16;

// The edit locks a run's transaction may take at once on a session with that share, while the
// windows of the workstation hold gehalten edit locks on it; at least 1, so that a run goes on.
std::size_t JeTransaktion(long jeSitzung, std::size_t gehalten);

}  // namespace Sperrbudget
