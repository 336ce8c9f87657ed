/*
 * Asks the local CUPS server about a job and turns the answers into signals. The constructor
 * starts a timer whose Poll reads the job's state each second and stops the timer once the job has
 * ended or the limit is reached. The two static queries keep no state, while the told flags hold
 * back repeated waiting signals.
 */
#include "platform/widgets/print/CupsJobWatch.h"
#include "platform/base/QtEdge.h"

#include <cups/cups.h>

namespace {
constexpr int PollMs = 1000;
}  // namespace

CupsJobWatch::Lage CupsJobWatch::JobLage(int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself; only the response has to be deleted here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    Lage lage = Lage::Unbekannt;
    if (response) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            switch (ippGetInteger(a, 0)) {
            case IPP_JSTATE_PENDING: lage = Lage::Wartet; break;
            case IPP_JSTATE_HELD: lage = Lage::Angehalten; break;
            case IPP_JSTATE_PROCESSING: lage = Lage::Laeuft; break;
            case IPP_JSTATE_STOPPED: lage = Lage::DruckerGestoppt; break;
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED: lage = Lage::Abgebrochen; break;
            case IPP_JSTATE_COMPLETED: lage = Lage::Fertig; break;
            default: break;
            }
        }
        ippDelete(response);
    }
    // No answer, a missing attribute or another state value stays Unbekannt, and Poll then simply
    // asks again.
    return lage;
}

bool CupsJobWatch::DruckerGestopptJetzt(const QString& printer) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    if (!dest) return false;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool stopped = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return stopped;
}

CupsJobWatch::CupsJobWatch(int jobId, const QString& printer, int limitMs, QObject* parent)
    : QObject(parent), m_jobId(jobId), m_printer(printer), m_limitMs(limitMs) {
    // A printer stopped already when the job was handed over was told then (SystemPrintOutput).
    m_toldStopped = DruckerGestopptJetzt(printer);
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, QtEdge::Slot("CupsJobWatch", "Poll", this, &CupsJobWatch::Poll));
    m_timer.start();
}

void CupsJobWatch::Poll() {
    // Time is counted in polls: the default limit of 1,800,000 ms is reached at poll 1800.
    m_elapsedMs += PollMs;
    Lage lage = JobLage(m_jobId);
    // A job behind a stopped printer can still be reported as pending, so the queue is asked as
    // well, but only in that case.
    if (lage == Lage::Wartet && DruckerGestopptJetzt(m_printer)) lage = Lage::DruckerGestoppt;
    switch (lage) {
    case Lage::Fertig:
        m_timer.stop();
        Q_EMIT Fertig();
        return;
    case Lage::Abgebrochen:
        m_timer.stop();
        Q_EMIT Gescheitert();
        return;
    case Lage::Angehalten:
        if (!m_toldHeld) {
            m_toldHeld = true;
            Q_EMIT Wartet(lage);
        }
        break;
    case Lage::DruckerGestoppt:
        if (!m_toldStopped) {
            m_toldStopped = true;
            Q_EMIT Wartet(lage);
        }
        break;
    default: break;
    }
    // Checked after the state, so a job that completes on the last poll still emits Fertig.
    if (m_elapsedMs >= m_limitMs) {
        m_timer.stop();
        Q_EMIT Unbestaetigt();
    }
}
