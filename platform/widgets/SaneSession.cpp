#include "platform/widgets/SaneSession.h"

#include "platform/base/QtEdge.h"

#include <QEventLoop>
#include <QLibrary>
#include <QMetaObject>
#include <QStringList>

#include <sane/sane.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>

struct SaneSession::Api {
    QLibrary lib;
    decltype(&sane_init) init = nullptr;
    decltype(&sane_exit) exit = nullptr;
    decltype(&sane_get_devices) getDevices = nullptr;
    decltype(&sane_open) open = nullptr;
    decltype(&sane_close) close = nullptr;
    decltype(&sane_get_option_descriptor) descriptor = nullptr;
    decltype(&sane_control_option) control = nullptr;
    decltype(&sane_get_parameters) parameters = nullptr;
    decltype(&sane_start) start = nullptr;
    decltype(&sane_read) read = nullptr;
    decltype(&sane_cancel) cancel = nullptr;
    decltype(&sane_strstatus) strstatus = nullptr;

    template <typename F>
    bool Resolve(F& f, const char* name) {
        f = reinterpret_cast<F>(lib.resolve(name));
        return f != nullptr;
    }
    bool Load(const QString& name) {
        lib.setFileNameAndVersion(name, 1);
        if (!lib.load()) return false;
        return Resolve(init, "sane_init") && Resolve(exit, "sane_exit") && Resolve(getDevices, "sane_get_devices") &&
               Resolve(open, "sane_open") && Resolve(close, "sane_close") &&
               Resolve(descriptor, "sane_get_option_descriptor") && Resolve(control, "sane_control_option") &&
               Resolve(parameters, "sane_get_parameters") && Resolve(start, "sane_start") && Resolve(read, "sane_read") &&
               Resolve(cancel, "sane_cancel") && Resolve(strstatus, "sane_strstatus");
    }
};

namespace {
QString Text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

QString StatusText(SANE_Status s) {
    switch (s) {
    case SANE_STATUS_CANCELLED: return QStringLiteral("Der Scanvorgang wurde abgebrochen.");
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("Der Scanner ist belegt.");
    case SANE_STATUS_JAMMED: return QStringLiteral("Papierstau im Einzug des Scanners.");
    case SANE_STATUS_NO_DOCS: return QStringLiteral("Im Einzug des Scanners liegt keine Vorlage.");
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("Die Abdeckung des Scanners ist offen.");
    case SANE_STATUS_IO_ERROR: return QStringLiteral("Die Verbindung zum Scanner ist gestört.");
    case SANE_STATUS_NO_MEM: return QStringLiteral("Für den Scan ist nicht genug Speicher frei.");
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("Kein Zugriff auf den Scanner.");
    default: return QStringLiteral("Der Scanner meldet einen Fehler (%1).").arg(int(s));
    }
}

// Backends end their reader threads by cancelling them asynchronously: a reader hit while it holds
// a lock of the C library dies holding it, and the program waits for that lock for ever. Between
// the reader's last write and its end, two things are done lazily under such locks the first time
// in a process: loading the stack unwinder (for pthread_exit, under the dynamic loader's locks) and
// looking up the message catalogue for strerror (which allocates). Both are done once here, before
// any backend thread runs.
void *EndsThroughPthreadExit(void *) {
    (void)strerror(EPIPE);
    pthread_exit(nullptr);
}

void PrepareForBackendThreads() {
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t t;
        if (pthread_create(&t, nullptr, EndsThroughPthreadExit, nullptr) == 0) pthread_join(t, nullptr);
    });
}

// The threads of this process, by their ids.
std::set<long> Threads() {
    std::set<long> out;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9') out.insert(std::strtol(e->d_name, nullptr, 10));
        closedir(d);
    }
    return out;
}

// Whether the thread runs or waits for the processor: 'R' in its stat line after the name.
bool Runs(long tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", tid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char line[512];
    const ssize_t n = read(fd, line, sizeof line - 1);
    close(fd);
    if (n <= 0) return false;
    line[n] = '\0';
    const char* after = std::strrchr(line, ')');
    return after && after[1] == ' ' && after[2] == 'R';
}

// Waits until every thread started since before was made is asleep in the kernel or gone: a reader
// cancelled asynchronously then is cut off in its blocking write, not inside the C library while
// it holds a lock. A thread that has not yet run counts as running. Two seconds at most; where
// the threads cannot be seen (no /proc), a short pause gives the reader its first steps.
void ThreadsAtRest(const std::set<long>& before) {
    if (before.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        bool busy = false;
        for (long tid : Threads())
            if (!before.count(tid) && Runs(tid)) busy = true;
        if (!busy || std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
}  // namespace

QString& SaneSession::LibraryName() {
    static QString name = QStringLiteral("sane");
    return name;
}

bool SaneSession::LibraryPresent() {
    static QString checked;
    static bool present = false;
    if (checked != LibraryName() || checked.isEmpty()) {
        checked = LibraryName();
        Api api;
        present = api.Load(checked);
    }
    return present;
}

SaneSession::SaneSession() : m_api(std::make_unique<Api>()) {
    PrepareForBackendThreads();
    if (!m_api->Load(LibraryName())) return;
    SANE_Int version = 0;
    if (m_api->init(&version, nullptr) != SANE_STATUS_GOOD) return;
    m_open = true;
    m_major = SANE_VERSION_MAJOR(version);
    m_minor = SANE_VERSION_MINOR(version);
}

SaneSession::~SaneSession() {
    if (!m_open) return;
    CloseDevice();
    m_api->exit();
}

std::vector<SaneSession::Device> SaneSession::Devices() {
    std::vector<Device> out;
    if (!m_open) return out;
    const SANE_Device** list = nullptr;
    if (m_api->getDevices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return out;
    for (int i = 0; list[i]; ++i)
        out.push_back({Text(list[i]->name), Text(list[i]->vendor), Text(list[i]->model), Text(list[i]->type)});
    return out;
}

bool SaneSession::OpenDevice(const QString& name) {
    CloseDevice();
    if (!m_open) return false;
    SANE_Handle h = nullptr;
    if (m_api->open(name.toUtf8().constData(), &h) != SANE_STATUS_GOOD || !h) return false;
    m_handle = h;
    m_device = name;
    return true;
}

void SaneSession::CloseDevice() {
    if (!m_handle) return;
    m_api->cancel(m_handle);
    m_api->close(m_handle);
    m_handle = nullptr;
    m_device.clear();
}

int SaneSession::OptionIndex(const QString& option) {
    if (!m_handle) return -1;
    const QByteArray wanted = option.toUtf8();
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
        if (!d) return -1;
        if (d->name && wanted == d->name && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
    }
}

bool SaneSession::SetNumber(const QString& option, double value) {
    const int i = OptionIndex(option);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return false;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    auto word = [fixed](double v) { return fixed ? SANE_Word(SANE_FIX(v)) : SANE_Word(std::lround(v)); };
    auto unword = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    SANE_Word w = word(value);
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const SANE_Range* r = d->constraint.range;
        w = qBound(r->min, w, r->max);
        if (r->quant > 0) w = r->min + SANE_Word(std::lround(double(w - r->min) / r->quant)) * r->quant;
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The nearest value of the list.
        const SANE_Word* list = d->constraint.word_list;
        double best = -1;
        for (SANE_Int k = 1; k <= list[0]; ++k) {
            const double dist = std::fabs(unword(list[k]) - value);
            if (best < 0 || dist < best) {
                best = dist;
                w = list[k];
            }
        }
    }
    SANE_Int info = 0;
    return m_api->control(m_handle, i, SANE_ACTION_SET_VALUE, &w, &info) == SANE_STATUS_GOOD;
}

bool SaneSession::Number(const QString& option, double& value) {
    const int i = OptionIndex(option);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < SANE_Int(sizeof(SANE_Word))) return false;
    // An option may hold a vector of words; the first is its value.
    std::vector<SANE_Word> words(size_t(d->size) / sizeof(SANE_Word));
    if (m_api->control(m_handle, i, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD) return false;
    value = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(words[0]) : double(words[0]);
    return true;
}

bool SaneSession::SetText(const QString& option, const QString& value) {
    const int i = OptionIndex(option);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->type != SANE_TYPE_STRING) return false;
    QByteArray buffer = value.toUtf8();
    buffer.resize(qMax<qsizetype>(buffer.size() + 1, d->size), '\0');
    SANE_Int info = 0;
    return m_api->control(m_handle, i, SANE_ACTION_SET_VALUE, buffer.data(), &info) == SANE_STATUS_GOOD;
}

bool SaneSession::Maximum(const QString& option, double& value) {
    const int i = OptionIndex(option);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->constraint_type != SANE_CONSTRAINT_RANGE || !d->constraint.range) return false;
    value = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(d->constraint.range->max) : double(d->constraint.range->max);
    return true;
}

QStringList SaneSession::Choices(const QString& option) {
    QStringList out;
    const int i = OptionIndex(option);
    if (i < 0) return out;
    const SANE_Option_Descriptor* d = m_api->descriptor(m_handle, i);
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list)
        for (int k = 0; d->constraint.string_list[k]; ++k) out << Text(d->constraint.string_list[k]);
    return out;
}

SaneSession::ReadResult SaneSession::ReadPage(Page& page, QString& status) {
    page = Page();
    if (!m_handle) return ReadResult::Failed;
    m_cancelled = false;
    // Backends that read in a thread of their own may still be starting it when a failure comes
    // back from the first read; the cancel waits until that thread is at rest (on the reading
    // thread; the dialog stays alive).
    const std::set<long> before = Threads();
    auto fail = [&](SANE_Status s) {
        status = StatusText(m_cancelled ? SANE_STATUS_CANCELLED : s);
        if (!m_cancelled) ThreadsAtRest(before);
        m_api->cancel(m_handle);
        return s == SANE_STATUS_CANCELLED || m_cancelled ? ReadResult::Cancelled : ReadResult::Failed;
    };
    // The frames of one page: one RGB or grey frame, or red, green and blue one after another.
    QByteArray planes[3];
    bool last = false;
    while (!last) {
        if (m_cancelled) return fail(SANE_STATUS_CANCELLED);
        SANE_Status s = m_api->start(m_handle);
        if (s != SANE_STATUS_GOOD) return fail(s);
        SANE_Parameters p{};
        s = m_api->parameters(m_handle, &p);
        if (s != SANE_STATUS_GOOD) return fail(s);
        QByteArray frame;
        if (p.lines > 0) frame.reserve(qsizetype(p.bytes_per_line) * p.lines);
        SANE_Byte buffer[32768];
        for (;;) {
            // A cancel that the backend does not notice itself ends the page at the next block.
            if (m_cancelled) return fail(SANE_STATUS_CANCELLED);
            SANE_Int len = 0;
            s = m_api->read(m_handle, buffer, sizeof buffer, &len);
            if (s == SANE_STATUS_EOF) break;
            if (s != SANE_STATUS_GOOD) return fail(s);
            frame.append(reinterpret_cast<const char*>(buffer), len);
        }
        page.width = p.pixels_per_line;
        page.depth = p.depth;
        page.bytesPerLine = p.bytes_per_line;
        page.height = p.bytes_per_line > 0 ? int(frame.size() / p.bytes_per_line) : 0;
        switch (p.format) {
        case SANE_FRAME_GRAY: page.channels = 1; planes[0] = frame; break;
        case SANE_FRAME_RGB: page.channels = 3; planes[0] = frame; break;
        case SANE_FRAME_RED: planes[0] = frame; break;
        case SANE_FRAME_GREEN: planes[1] = frame; break;
        case SANE_FRAME_BLUE: planes[2] = frame; break;
        default: return fail(SANE_STATUS_UNSUPPORTED);
        }
        last = p.last_frame;
    }
    if (m_cancelled) return fail(SANE_STATUS_CANCELLED);
    if (page.channels == 0) {
        // Three frames: joined into rows of red, green and blue samples.
        const int bytes = page.depth == 16 ? 2 : 1;
        page.channels = 3;
        const qsizetype n = qMin(planes[0].size(), qMin(planes[1].size(), planes[2].size())) / bytes;
        page.data.resize(n * 3 * bytes);
        for (qsizetype k = 0; k < n; ++k)
            for (int c = 0; c < 3; ++c)
                for (int b = 0; b < bytes; ++b) page.data[(k * 3 + c) * bytes + b] = planes[c][k * bytes + b];
        page.bytesPerLine *= 3;
    } else {
        page.data = planes[0];
    }
    status.clear();
    return ReadResult::Good;
}

SaneSession::ReadResult SaneSession::ReadPageWaiting(Page& page, QString& status) {
    ReadResult result = ReadResult::Failed;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result = ReadPage(page, status);
        } catch (const std::bad_alloc&) {
            Abandon(page, status, QStringLiteral("Für die gescannte Seite reicht der Arbeitsspeicher nicht. Wählen Sie eine "
                                                 "kleinere Auflösung oder Fläche."));
            result = ReadResult::Failed;
        } catch (...) {
            QtEdge::Report(std::current_exception(), QStringLiteral("SaneSession"), QStringLiteral("ReadPage"));
            Abandon(page, status, QStringLiteral("Die Seite konnte nicht gelesen werden."));
            result = ReadResult::Failed;
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return result;
}

void SaneSession::Abandon(Page& page, QString& status, const QString& why) noexcept {
    page = Page();
    status = why;
    if (m_handle) m_api->cancel(m_handle);
}

void SaneSession::Cancel() {
    m_cancelled = true;
    if (m_handle) m_api->cancel(m_handle);
}
