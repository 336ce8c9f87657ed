#pragma once
// Follows a job on a CUPS queue after it was handed over, without blocking the window: the queue
// is asked every second until the job completed, or ended otherwise (cancelled, aborted), or
// the time limit passed. A job that waits because it is held or its printer is stopped is told
// once per such state; it may still complete later.
#include <QObject>
#include <QString>
#include <QTimer>

class CupsJobWatch : public QObject {
    Q_OBJECT
public:
    enum class Lage { Wartet, Angehalten, DruckerGestoppt, Laeuft, Abgebrochen, Fertig, Unbekannt };

    // The job's state now (IPP job-state; Wartet also while its printer is stopped, which
    // DruckerGestoppt tells apart).
    static Lage JobLage(int jobId);
    // True when the CUPS queue printer is stopped (disabled, or stopped by a failing backend).
    static bool DruckerGestopptJetzt(const QString& printer);

    // Starts following job jobId on printer. limitMs: after it, Unbestaetigt is emitted.
    CupsJobWatch(int jobId, const QString& printer, int limitMs = 30 * 60 * 1000, QObject* parent = nullptr);

    int JobId() const { return m_jobId; }
    const QString& Printer() const { return m_printer; }

Q_SIGNALS:
    // The job reached its printer (or fax line): the result lasts.
    void Fertig();
    // The job waits: held (Angehalten) or its printer stopped (DruckerGestoppt). Once per state.
    void Wartet(CupsJobWatch::Lage lage);
    // The job ended without printing (cancelled or aborted); the watch ends.
    void Gescheitert();
    // The limit passed before the job ended; the watch ends.
    void Unbestaetigt();

private:
    void Poll();

    int m_jobId;
    QString m_printer;
    int m_limitMs;
    int m_elapsedMs = 0;
    bool m_toldHeld = false, m_toldStopped = false;
    QTimer m_timer;
};
