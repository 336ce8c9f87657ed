#pragma once
// Body of a child process that takes a file's exclusive flock (another instance stopped in its
// write) and holds it until a line comes on its input; it prints "READY" once it holds it.
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace TestLocks {

inline int HaeltSperre(const QStringList& args) {
    const int fd = ::open(QFile::encodeName(args.value(0)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 2;
    std::fputs("READY\n", stdout);
    std::fflush(stdout);
    char line[16];
    (void)std::fgets(line, sizeof line, stdin);
    return 0;
}

}  // namespace TestLocks
