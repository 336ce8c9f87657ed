#pragma once
// A port on the loopback address that carries every connection made to it on to a database
// server (its Unix socket or its host and port), until it is cut: from then on it carries nothing
// more and takes no new connection, yet closes nothing, as a network that stops carrying packets
// does. The connections it holds are closed with the object.
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Durchleitung {
public:
    // ziel: a libpq connection string naming the server (host: an address or a socket folder, port).
    explicit Durchleitung(const QString& ziel);
    ~Durchleitung();
    Durchleitung(const Durchleitung&) = delete;
    Durchleitung& operator=(const Durchleitung&) = delete;

    // Whether it listens (a test asserts this before it goes on).
    bool Bereit() const { return m_port > 0; }
    // The connection string verbindung leading through this port instead (keyword = value form).
    QString Ueber(const QString& verbindung) const;
    // Cuts at once.
    void Schneiden();
    // Cuts once n more bytes went towards the server (inside a message, as a cut comes).
    void SchneidenNach(long long n);
    bool Geschnitten() const { return m_geschnitten.load(); }
    // A file made the moment it is cut, so that another process may wait for the cut.
    void MeldenIn(const QString& datei) { m_meldung = datei.toStdString(); }
    // Bytes carried towards the server so far.
    long long Gesendet() const { return m_gesendet.load(); }

private:
    void Annehmen();
    void Tragen(int von, int nach, bool zumServer);
    void Schnitt();
    int Verbinden() const;

    std::string m_socket;  // the server's Unix socket, or empty
    std::string m_host;
    int m_zielPort = 0;
    int m_hoerer = -1;
    int m_port = 0;
    std::atomic<bool> m_ende{false};
    std::atomic<bool> m_geschnitten{false};
    std::atomic<long long> m_gesendet{0};
    std::atomic<long long> m_grenze{-1};
    std::string m_meldung;
    std::mutex m_mutex;
    std::vector<int> m_fds;
    std::thread m_annehmer;
    std::vector<std::thread> m_faeden;
};
