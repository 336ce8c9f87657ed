// The developer check's memo writer and its file layer over the POSIX file calls.
#include "masks/clsTest.h"

#include "platform/base/Cp1252.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/base/ScopeGuard.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kBlock = 128;

[[noreturn]] void Fail(const char* routine) {
    const int code = errno;
    throw TLError(TLErr::InvalidCall, QString::fromLatin1(routine) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)),
                  QStringLiteral("clsTest"));
}

void WriteAll(int fd, qint64 position, const char* data, qint64 size, const char* routine) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(position));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(routine);
        }
        data += n;
        size -= n;
        position += n;
    }
}

// Locks the whole file for writing while it lives; the lock waits for another writer.
class WriteLock {
public:
    explicit WriteLock(int fd) : m_fd(fd) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        while (::fcntl(fd, F_SETLKW, &l) != 0)
            if (errno != EINTR) Fail("LockAPI");
    }
    ~WriteLock() {
        struct flock l {};
        l.l_type = F_UNLCK;
        l.l_whence = SEEK_SET;
        ::fcntl(m_fd, F_SETLK, &l);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int m_fd;
};
}  // namespace

int clsTest::OpenAPI(const QString& path, bool readOnly, bool shared) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), (readOnly ? O_RDONLY : O_RDWR) | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    if (fd == 0) {
        // 0 means "not opened": the handle moves to another number.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        if (moved < 0) return 0;
        fd = moved;
    }
    if (!shared) {
        // Not shared: refused while another holder has it locked.
        struct flock l {};
        l.l_type = readOnly ? F_RDLCK : F_WRLCK;
        l.l_whence = SEEK_SET;
        if (::fcntl(fd, F_SETLK, &l) != 0) {
            ::close(fd);
            return 0;
        }
    }
    return fd;
}

void clsTest::CloseAPI(int handle) {
    if (::close(handle) != 0) Fail("CloseAPI");
}

qint64 clsTest::LofAPI(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) Fail("LofAPI");
    return qint64(st.st_size);
}

void clsTest::SeekAPI(int handle, qint64 position) {
    if (::lseek(handle, off_t(position), SEEK_SET) < 0) Fail("SeekAPI");
}

void clsTest::GetAPI(int handle, qint64 position, QString& buffer) {
    if (buffer.isEmpty()) return;
    QByteArray bytes(buffer.size(), '\0');
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(handle, bytes.data() + got, size_t(bytes.size() - got), off_t(position + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("GetAPI");
        }
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    buffer = Cp1252::decode(bytes);
}

void clsTest::PutBytesAPI(int handle, qint64 position, const QByteArray& bytes, qint64 count) {
    if (count <= 0) return;
    WriteAll(handle, position, bytes.constData(), qMin(count, qint64(bytes.size())), "PutBytesAPI");
}

void clsTest::PutAPI(int handle, qint64 position, const QString& text) {
    if (text.isEmpty()) return;
    const QByteArray bytes = Cp1252::encode(text);
    WriteAll(handle, position, bytes.constData(), bytes.size(), "PutAPI");
}

QString clsTest::MemoPath() { return Env().RtmDataDir() + QStringLiteral("/MemoTest.tld"); }

long clsTest::PutMemo(const QString& text) {
    const int h = OpenAPI(MemoPath(), false, true);
    if (h == 0) return 0;
    // The file is closed also when a write fails; the failure goes on to the caller.
    ScopeGuard handle([h] { ::close(h); });
    qint64 block = 0;
    {
        const WriteLock lock(h);
        // One byte per character: the length in the head is the byte count.
        const QByteArray bytes = Cp1252::encode(text);
        const qint64 n = bytes.size();
        // The memo begins at the first block boundary at or after the end of the file.
        block = (LofAPI(h) + kBlock - 1) / kBlock;
        const qint64 start = block * kBlock;
        QByteArray head(8, '\0');
        head[0] = char(0x1A);
        for (int k = 0; k < 4; ++k) head[4 + k] = char((quint32(n) >> (8 * k)) & 0xFF);
        PutBytesAPI(h, start, head, 8);
        PutAPI(h, start + 8, text);
        const qint64 r = (n + 8) % kBlock;
        if (r > 0) PutAPI(h, start + 8 + n, QString(int(kBlock - r), QLatin1Char(' ')));
    }
    handle.Dismiss();
    CloseAPI(h);
    return long(block + 1);
}
