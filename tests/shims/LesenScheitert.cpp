// Preloaded into a test's child process (LD_PRELOAD): reading a file whose path begins with
// $LESEN_SCHEITERT_IN fails with EIO once $LESEN_SCHEITERT_NACH bytes (default 0) of it were
// read in this process, as on a failing disk or a network share that went away. With
// $LESEN_SCHEITERT_OEFFNEN set, opening such a file for reading fails with EACCES instead, as
// for a file the user may not read. A file whose path begins with $LESEN_LANGSAM_IN is read at
// about $LESEN_LANGSAM_BPS bytes a second (a slow network share), and the file
// $LESEN_LANGSAM_MELDUNG is made at its first read, so that a test can act during the read;
// once $LESEN_STOCKT_NACH bytes of such files were read, each further read waits a second (a
// share that stopped answering).
// Everything else is read as usual.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

long long g_gelesen = 0;

bool Betroffen(const char* pfad, const char* variable = "LESEN_SCHEITERT_IN") {
    const char* in = std::getenv(variable);
    return in && *in && pfad && std::strncmp(pfad, in, std::strlen(in)) == 0;
}

bool BetroffenFd(int fd, const char* variable = "LESEN_SCHEITERT_IN") {
    char pfad[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), pfad, sizeof pfad - 1);
    if (n <= 0) return false;
    pfad[n] = 0;
    return Betroffen(pfad, variable);
}

long long Grenze() {
    const char* nach = std::getenv("LESEN_SCHEITERT_NACH");
    return nach ? std::atoll(nach) : 0;
}

template <typename F>
F Echt(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

long long g_langsamGelesen = 0;

// A slowed read: a twentieth of a second's worth at a time, after that long a pause.
size_t Verlangsamt(int fd, size_t count) {
    if (!BetroffenFd(fd, "LESEN_LANGSAM_IN")) return count;
    const char* stockt = std::getenv("LESEN_STOCKT_NACH");
    if (stockt && g_langsamGelesen >= std::atoll(stockt)) {
        const timespec sekunde{1, 0};
        ::nanosleep(&sekunde, nullptr);
        return count;
    }
    const char* bps = std::getenv("LESEN_LANGSAM_BPS");
    if (!bps) return count;
    static bool gemeldet = false;
    if (!gemeldet) {
        gemeldet = true;
        if (const char* meldung = std::getenv("LESEN_LANGSAM_MELDUNG")) {
            static auto echtOpen = Echt<int (*)(const char*, int, ...)>("open");
            const int m = echtOpen(meldung, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (m >= 0) ::close(m);
        }
    }
    const long long rate = std::atoll(bps) > 20 ? std::atoll(bps) : 20;
    const size_t stueck = static_cast<size_t>(rate / 20);
    const timespec pause{0, 50 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
    return count < stueck ? count : stueck;
}

// The part of a read that may still succeed, or -1 when it fails now.
ssize_t Erlaubt(int fd, size_t count) {
    if (!BetroffenFd(fd)) return static_cast<ssize_t>(count);
    const long long rest = Grenze() - g_gelesen;
    if (rest <= 0) return -1;
    return static_cast<ssize_t>(static_cast<long long>(count) < rest ? count : static_cast<size_t>(rest));
}

ssize_t Lies(int fd, void* buf, size_t count) {
    static auto echt = Echt<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t erlaubt = Erlaubt(fd, count);
    if (erlaubt < 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t n = echt(fd, buf, Verlangsamt(fd, static_cast<size_t>(erlaubt)));
    if (n > 0 && BetroffenFd(fd)) g_gelesen += n;
    if (n > 0 && BetroffenFd(fd, "LESEN_LANGSAM_IN")) g_langsamGelesen += n;
    return n;
}

bool OeffnenScheitert(const char* pfad, int flags) {
    return std::getenv("LESEN_SCHEITERT_OEFFNEN") && (flags & O_ACCMODE) == O_RDONLY && Betroffen(pfad);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count) { return Lies(fd, buf, count); }
extern "C" ssize_t __read_chk(int fd, void* buf, size_t count, size_t) { return Lies(fd, buf, count); }

extern "C" int open(const char* pfad, int flags, ...) {
    static auto echt = Echt<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    if (OeffnenScheitert(pfad, flags)) {
        errno = EACCES;
        return -1;
    }
    return echt(pfad, flags, mode);
}

extern "C" int open64(const char* pfad, int flags, ...) {
    static auto echt = Echt<int (*)(const char*, int, ...)>("open64");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    if (OeffnenScheitert(pfad, flags)) {
        errno = EACCES;
        return -1;
    }
    return echt(pfad, flags, mode);
}
