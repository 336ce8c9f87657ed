/*
 * Accepts connections on a loopback port in one thread and answers each in a thread of its own,
 * from the Route set for the path or else from a file below the root folder. One mutex guards the
 * routes, the request log and the list of open sockets, and is not held while an answer is sent.
 * To stop, the destructor raises m_stopping, shuts the sockets and wakes the pauses, so that
 * blocked threads return and can be joined.
 */
#include "LoopbackHttpServer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

QByteArray HttpDate(const QDateTime& t) {
    // HTTP dates need English day and month names whatever the test's locale, hence the C locale,
    // and the literal GMT is true only after toUTC.
    return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

QByteArray Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool SendAll(int socket, const QByteArray& data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        // send may take only a part: if 4000 of 10000 bytes go out, the next round starts at
        // offset 4000. MSG_NOSIGNAL turns a client that hung up into an error instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(socket, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(QString rootFolder) : m_root(std::move(rootFolder)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Must come before the shutdown, since AcceptLoop takes a failed accept as the end only when
    // this is set.
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    ::close(m_listen);
    {
        // Shutting down, not closing, wakes workers blocked in recv or send; each worker closes
        // its own socket. Taking the lock after setting m_stopping also ensures that a thread
        // entering Pause either sees the flag or is already waiting when notify_all comes.
        std::lock_guard lock(m_mutex);
        for (int s : m_open) ::shutdown(s, SHUT_RDWR);
    }
    m_wake.notify_all();
    // The acceptor goes first because it appends to m_workers. The mutex must be free here, as
    // Serve takes it before it ends.
    m_acceptor.join();
    for (std::thread& t : m_workers) t.join();
}

QString LoopbackHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LoopbackHttpServer::SetRoute(const QString& path, const Route& route) {
    std::lock_guard lock(m_mutex);
    // Serve looks paths up in lower case too. A query string is part of the key, so "/a?x=1" and
    // "/a" are separate routes.
    m_routes[path.toLower()] = route;
}

QStringList LoopbackHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::ClearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

bool LoopbackHttpServer::Pause(int ms) {
    std::unique_lock lock(m_mutex);
    // The wait releases the mutex, so other connections go on during a pause.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        const int s = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) {
            if (m_stopping) return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        // Asked again under the lock: a connection accepted during the stop would otherwise join
        // m_open after the destructor had gone through it, and its worker could block the join.
        if (m_stopping) {
            ::close(s);
            return;
        }
        m_open.push_back(s);
        m_workers.emplace_back([this, s] { Serve(s); });
    }
}

void LoopbackHttpServer::Serve(int socket) {
    QByteArray request;
    char buf[4096];
    while (!request.contains("\r\n\r\n")) {
        const ssize_t n = ::recv(socket, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, n);
    }
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QString::fromUtf8(words.at(1)) : QString();
    Route route;
    {
        std::lock_guard lock(m_mutex);
        if (!path.isEmpty()) m_requests << path;
        const auto it = m_routes.find(path.toLower());
        // Copied, so that the answer needs no lock and a later SetRoute does not change it midway.
        if (it != m_routes.end()) route = it->second;
    }

    QByteArray body;
    QDateTime modified;
    int status = route.status;
    if (route.body) {
        body = *route.body;
    } else if (!m_root.isEmpty() && !path.isEmpty()) {
        // Only the file lookup drops the query: "/A/B.txt?x=1" reads "/a/b.txt" below the root, so
        // the files there need lower-case names.
        const QString local = m_root + path.toLower().section(QLatin1Char('?'), 0, 0);
        QFile f(local);
        if (QFileInfo(local).isFile() && f.open(QIODevice::ReadOnly)) {
            body = f.readAll();
            modified = QFileInfo(local).lastModified();
        } else if (status == 0) {
            status = 404;
        }
    } else if (status == 0) {
        status = 404;
    }
    if (status == 0) status = 200;
    if (status == 404 && !route.body) body = "<html><body>Nicht gefunden</body></html>";
    if (route.lastModified.isValid()) modified = route.lastModified;
    if (route.noLastModified) modified = QDateTime();

    bool alive = route.headerDelayMs <= 0 || Pause(route.headerDelayMs);
    if (alive) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n";
        // Without a length the client can tell the end of the body only by the closed connection.
        const bool unbounded = route.endless || route.trickleMs > 0;
        if (!unbounded) head += "Content-Length: " + QByteArray::number(body.size() + route.extraLength) + "\r\n";
        if (modified.isValid()) head += "Last-Modified: " + HttpDate(modified) + "\r\n";
        if (!route.location.isEmpty()) head += "Location: " + route.location + "\r\n";
        head += "Connection: close\r\n\r\n";
        // With a stall, a body of 5 bytes goes out as 2, then 3 after the pause. A trickle sends
        // nothing here and leaves the body to the loop below.
        const qsizetype half = route.trickleMs > 0 ? 0 : route.stallMs > 0 ? body.size() / 2 : body.size();
        alive = SendAll(socket, head) && SendAll(socket, body.left(half));
        if (alive && route.stallMs > 0) alive = Pause(route.stallMs) && SendAll(socket, body.mid(half));
        // Until the client hangs up or the server stops.
        while (alive && route.endless && !body.isEmpty() && !m_stopping) alive = SendAll(socket, body);
        // The index wraps, so 3 bytes go out as 0, 1, 2, 0 and so on; qMax keeps an empty body
        // from dividing by zero.
        for (qsizetype i = 0; alive && route.trickleMs > 0 && !m_stopping; i = (i + 1) % qMax<qsizetype>(1, body.size()))
            alive = Pause(route.trickleMs) && SendAll(socket, body.mid(i, 1));
    }
    {
        // Taken off the list before the close, because the system may give the same number to a
        // new connection, which the destructor must still find.
        std::lock_guard lock(m_mutex);
        m_open.erase(std::remove(m_open.begin(), m_open.end(), socket), m_open.end());
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}
