#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (a free port, its own thread) for tests of the internet
// object. It serves the files of a root folder by lower-cased path, with Content-Length and a
// Last-Modified from the file's time, and answers each connection once (Connection: close).
// Per path a test can set a status, a Location (for redirects), a fixed body, a Last-Modified,
// a delay before the headers, a Content-Length above the body sent (the connection is then cut)
// and a stall in the middle of the body; or a body without a length that repeats without end or
// trickles one byte at a time. Every request is logged by its path.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Route {
        int status = 0;                      // 0: 200 with the file, 404 when there is none
        QByteArray location;                 // Location header
        std::optional<QByteArray> body;      // instead of the file
        QDateTime lastModified;              // instead of the file's time (invalid: the file's)
        bool noLastModified = false;
        int headerDelayMs = 0;               // before the status line
        qint64 extraLength = 0;              // announced on top of the body; the connection is cut
        int stallMs = 0;                     // after the first half of the body
        bool endless = false;                // no length; the body is sent again and again
        int trickleMs = 0;                   // no length; one byte of the body every trickleMs
    };

    // Serves rootFolder; an empty folder serves only routes with a body.
    explicit LoopbackHttpServer(QString rootFolder = QString());
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path (which should start with "/").
    QString Url(const QString& path = QString()) const;
    QString Root() const { return m_root; }

    void SetRoute(const QString& path, const Route& route);
    // The paths requested so far, in order (as sent, e.g. "/dedovuz/tlsettings.ini").
    QStringList Requests() const;
    void ClearRequests();

private:
    void AcceptLoop();
    void Serve(int socket);
    bool Pause(int ms);  // false when the server stops meanwhile

    QString m_root;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<QString, Route> m_routes;
    QStringList m_requests;
    std::vector<std::thread> m_workers;
    std::vector<int> m_open;
};
