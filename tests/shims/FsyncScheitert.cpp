// Preloaded into a test's child process (LD_PRELOAD): fsync and fdatasync fail with EIO, as on a
// failing disk or a network home that lost its server, for what lies below the folder in
// $FSYNC_SCHEITERT_IN; $FSYNC_SCHEITERT_NUR = "datei" or "ordner" limits it to files or to
// folders. Everything else is synced as usual.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Scheitert(int fd) {
    const char* in = std::getenv("FSYNC_SCHEITERT_IN");
    if (!in || !*in) return false;
    char pfad[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), pfad, sizeof pfad - 1);
    if (n <= 0) return false;
    pfad[n] = 0;
    if (std::strncmp(pfad, in, std::strlen(in)) != 0) return false;
    const char* nur = std::getenv("FSYNC_SCHEITERT_NUR");
    if (!nur || !*nur) return true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return std::strcmp(nur, "ordner") == 0 ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

template <typename F>
int Echt(const char* name, int fd) {
    static F f = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
    return f ? f(fd) : 0;
}

}  // namespace

extern "C" int fsync(int fd) {
    if (Scheitert(fd)) {
        errno = EIO;
        return -1;
    }
    return Echt<int (*)(int)>("fsync", fd);
}

extern "C" int fdatasync(int fd) {
    if (Scheitert(fd)) {
        errno = EIO;
        return -1;
    }
    return Echt<int (*)(int)>("fdatasync", fd);
}
