/*
 * Relays PostgreSQL connections from a loopback port to the server named in a connection string
 * and can make the line fall silent without closing it. The constructor finds the target and
 * starts the accepting thread, which gives each connected pair two carrying threads, one per
 * direction. Ueber rewrites a connection string so that a client comes through the relay. A cut
 * comes at once through Schneiden or at a byte count through SchneidenNach; both end in Schnitt,
 * whose flag the threads look at on each turn.
 */
#include "Durchleitung.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The longest a poll or pause lasts, in milliseconds, before a thread looks at the end and cut
// flags again.
constexpr int kTaktMs = 50;

// Quotes a value for a connection string. Backslashes are doubled first, otherwise those put
// before the quotes would be doubled too: a'b\c becomes 'a\'b\\c'.
QString Wert(const QString& v) {
    QString out = v;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// Writes all of n bytes, unless the end comes first.
bool Alles(int fd, const char* p, ssize_t n, const std::atomic<bool>& ende) {
    while (n > 0 && !ende.load()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t w = ::send(fd, p, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= w;
    }
    return n == 0;
}

}  // namespace

Durchleitung::Durchleitung(const QString& ziel) {
    char* fehler = nullptr;
    PQconninfoOption* opts = PQconninfoParse(ziel.toUtf8().constData(), &fehler);
    if (fehler) PQfreemem(fehler);
    if (!opts) return;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val) continue;
        if (!std::strcmp(o->keyword, "host")) m_host = o->val;
        if (!std::strcmp(o->keyword, "port")) m_zielPort = std::atoi(o->val);
    }
    PQconninfoFree(opts);
    if (m_zielPort <= 0) m_zielPort = 5432;
    // An empty host or one beginning with a slash means a Unix socket, whose file name carries the
    // port, such as .s.PGSQL.5432.
    if (m_host.empty() || m_host.front() == '/') {
        m_socket = (m_host.empty() ? std::string("/var/run/postgresql") : m_host) + "/.s.PGSQL." + std::to_string(m_zielPort);
    }

    // The port stays 0 for bind, so the system picks a free one, and getsockname tells which.
    m_hoerer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_hoerer < 0 || ::bind(m_hoerer, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_hoerer, 64) != 0 ||
        ::getsockname(m_hoerer, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    m_port = ntohs(a.sin_port);
    m_annehmer = std::thread([this] { Annehmen(); });
}

Durchleitung::~Durchleitung() {
    m_ende = true;
    // The connections' threads are all made once the accepting one has ended.
    if (m_annehmer.joinable()) m_annehmer.join();
    for (std::thread& t : m_faeden)
        if (t.joinable()) t.join();
    // Closed only after the joins: a number closed earlier could be given out again while a thread
    // still used it.
    for (int fd : m_fds) ::close(fd);
    if (m_hoerer >= 0) ::close(m_hoerer);
}

QString Durchleitung::Ueber(const QString& verbindung) const {
    QStringList teile;
    char* fehler = nullptr;
    PQconninfoOption* opts = PQconninfoParse(verbindung.toUtf8().constData(), &fehler);
    if (fehler) PQfreemem(fehler);
    if (!opts) return QString();
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        // hostaddr must go as well, since libpq would connect to it in preference to host and
        // bypass the relay.
        if (!o->val || !std::strcmp(o->keyword, "host") || !std::strcmp(o->keyword, "hostaddr") || !std::strcmp(o->keyword, "port"))
            continue;
        teile << QString::fromUtf8(o->keyword) + QLatin1Char('=') + Wert(QString::fromUtf8(o->val));
    }
    PQconninfoFree(opts);
    teile << QStringLiteral("host=127.0.0.1") << QStringLiteral("port=%1").arg(m_port);
    return teile.join(QLatin1Char(' '));
}

void Durchleitung::Schneiden() { Schnitt(); }

// Counts from what clients have sent so far, over all connections together: after 1000 bytes, n =
// 200 puts the limit at 1200.
void Durchleitung::SchneidenNach(long long n) { m_grenze = m_gesendet.load() + n; }

void Durchleitung::Schnitt() {
    // Only the first cut goes on. The flag is set before the file is made, so whoever sees the
    // file finds the cut in force.
    if (m_geschnitten.exchange(true)) return;
    if (!m_meldung.empty()) {
        const int fd = ::open(m_meldung.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
}

int Durchleitung::Verbinden() const {
    if (!m_socket.empty()) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un u{};
        u.sun_family = AF_UNIX;
        std::strncpy(u.sun_path, m_socket.c_str(), sizeof u.sun_path - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&u), sizeof u) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(m_zielPort));
    ::inet_pton(AF_INET, m_host.c_str(), &a.sin_addr);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

void Durchleitung::Annehmen() {
    while (!m_ende.load()) {
        // Once cut, connections are no longer taken: they wait in the queue unanswered.
        pollfd p{m_hoerer, POLLIN, 0};
        if (m_geschnitten.load() || ::poll(&p, 1, kTaktMs) <= 0) {
            if (m_geschnitten.load()) ::usleep(kTaktMs * 1000);
            continue;
        }
        const int client = ::accept4(m_hoerer, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const int server = Verbinden();
        // The lock covers both lists; connecting to the server happens before it is taken.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fds.push_back(client);
        if (server < 0) continue;
        m_fds.push_back(server);
        m_faeden.emplace_back([this, client, server] { Tragen(client, server, true); });
        m_faeden.emplace_back([this, client, server] { Tragen(server, client, false); });
    }
}

void Durchleitung::Tragen(int von, int nach, bool zumServer) {
    char puffer[16384];
    while (!m_ende.load()) {
        if (m_geschnitten.load()) {
            // Nothing is read any more: what is sent stays unanswered.
            ::usleep(kTaktMs * 1000);
            continue;
        }
        pollfd p{von, POLLIN, 0};
        if (::poll(&p, 1, kTaktMs) <= 0) continue;
        const ssize_t n = ::recv(von, puffer, sizeof puffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The end closed its side: the other learns it (a close, not a cut).
            ::shutdown(nach, SHUT_WR);
            return;
        }
        ssize_t weiter = n;
        bool schneiden = false;
        if (zumServer) {
            const long long grenze = m_grenze.load();
            // fetch_add gives each thread its own stretch of the common count. With the limit at
            // 1200, 1150 before and 100 read, 50 bytes still go on; a stretch beginning past the
            // limit gives 0. A negative limit never cuts.
            const long long vorher = m_gesendet.fetch_add(n);
            schneiden = grenze >= 0 && vorher + n >= grenze;
            if (schneiden) weiter = static_cast<ssize_t>(std::max(0LL, grenze - vorher));
        }
        // A cut made by another thread during the read drops these bytes.
        if (m_geschnitten.load()) continue;
        if (!Alles(nach, puffer, weiter, m_ende)) return;
        // Cut only after the permitted rest has been passed on, so the server gets exactly that
        // part of the message.
        if (schneiden) Schnitt();
    }
}
