/*
 * Keeps settings in text files of bracketed keys with name=value lines and finds them without
 * regard to case. Reads go through Fresh, which parses the file again only when its stamp has
 * changed. Writes go through Modify, which takes a lock, reads the file anew, applies the change
 * and renames a temporary file into place. The Registry functions hold one writable hive for the
 * user and read-only ones for the machine, built on first use, and remember the folders whose
 * write failure was already told.
 */
#include "platform/tlrtm/Registry.h"

#include "platform/DialogDriver.h"
#include "platform/WorkGuard.h"
#include "platform/tlrtm/TLPath.h"
#include "platform/tlrtm/XdgPaths.h"

#include <QFile>

#include <cerrno>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Lower(const QString& s) { return s.toLower(); }

// Fits a text on one line of the file; Unescape turns it back. In a name = is escaped too, so that
// NameEnd finds the real separator. A value keeps its = because a line is split only at the first
// free one.
QString Escape(const QString& s, bool isName) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        case '=':
            if (isName) out += QLatin1String("\\=");
            else out += c;
            break;
        // Parse takes a line that starts with [ and ends with ] for a key, so a name [a with the
        // value b] would be read as one without this escape.
        case '[':
            if (isName && out.isEmpty()) out += QLatin1String("\\[");
            else out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

QString Unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            switch (n.unicode()) {
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case '0': out += QChar(0); break;
            // Gives back the character after the backslash, which is how an escaped backslash, =
            // or [ returns.
            default: out += n;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Position of the first '=' that is not escaped, or -1.
qsizetype NameEnd(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Skips the escaped character unseen: in a\=b=c the position found is 4, not 2.
        if (line[i] == QLatin1Char('\\')) { ++i; continue; }
        if (line[i] == QLatin1Char('=')) return i;
    }
    return -1;
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Why a folder refused a write, in the user's words.
QString Reason(int err) {
    switch (err) {
    case EROFS: return QStringLiteral("der Datenträger ist schreibgeschützt");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("der Datenträger ist voll");
    case EACCES:
    case EPERM: return QStringLiteral("keine Schreibberechtigung");
    default: return QStringLiteral("Systemfehler %1").arg(err);
    }
}

QByteArray ReadFileBytes(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace

RegistryHive::RegistryHive(QString file, bool readOnly) : m_file(std::move(file)), m_readOnly(readOnly) {}

// Brings the spellings of a key to one form: /Software//App/ and Software\App are the same key.
// Case is kept here; lookups lower it separately.
QString RegistryHive::CanonicalKey(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList parts = k.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QByteArray RegistryHive::Serialize(const Content& c) {
    QString text;
    // Writes sec.key, not the lower-case map key, so the spelling first used for a key survives.
    for (const auto& [lower, sec] : c) {
        text += QLatin1Char('[') + Escape(sec.key, false) + QLatin1String("]\n");
        for (const auto& [name, value] : sec.values)
            text += Escape(name, true) + QLatin1Char('=') + Escape(value, false) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

RegistryHive::Content RegistryHive::Parse(const QByteArray& data) {
    Content c;
    Section* cur = nullptr;
    const QString text = QString::fromUtf8(data);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) continue;
        if (line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            const QString key = CanonicalKey(Unescape(line.mid(1, line.size() - 2)));
            Section& s = c[Lower(key)];
            if (s.key.isEmpty()) s.key = key;
            cur = &s;
            continue;
        }
        const qsizetype eq = NameEnd(line);
        if (eq < 0 || !cur) continue;  // a damaged line is skipped, the rest stays readable
        const QString name = Unescape(line.left(eq));
        const QString value = Unescape(line.mid(eq + 1));
        bool found = false;
        for (auto& [n, v] : cur->values)
            if (n.compare(name, Qt::CaseInsensitive) == 0) { found = true; break; }  // first wins
        if (!found) cur->values.emplace_back(name, value);
    }
    return c;
}

// A missing file gives a stamp with exists false. The inode counts because a write puts a new file
// in place, which differs from the one it replaces even when size and time are equal.
RegistryHive::Stamp RegistryHive::CurrentStamp() const {
    struct stat st {};
    Stamp s;
    if (::stat(QFile::encodeName(m_file).constData(), &st) == 0) {
        s.exists = true;
        s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.size = st.st_size;
        s.inode = static_cast<std::int64_t>(st.st_ino);
    }
    return s;
}

// The stamp is taken before the file is read: a change falling in between leaves an older stamp
// with newer content, and the next call reads again. The reference points into the cache, so its
// entries last only until a later call reloads it.
const RegistryHive::Content& RegistryHive::Fresh() const {
    const Stamp now = CurrentStamp();
    if (!m_loaded || !(now == m_stamp)) {
        m_cache = now.exists ? Parse(ReadFileBytes(m_file)) : Content{};
        m_stamp = now;
        m_loaded = true;
    }
    return m_cache;
}

std::optional<QString> RegistryHive::Value(const QString& key, const QString& name) const {
    const Content& c = Fresh();
    const auto it = c.find(Lower(CanonicalKey(key)));
    if (it == c.end()) return std::nullopt;
    for (const auto& [n, v] : it->second.values)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return std::nullopt;
}

QStringList RegistryHive::ValueNames(const QString& key) const {
    QStringList out;
    const Content& c = Fresh();
    const auto it = c.find(Lower(CanonicalKey(key)));
    if (it != c.end())
        for (const auto& [n, v] : it->second.values) out << n;
    return out;
}

QStringList RegistryHive::SubKeys(const QString& key) const {
    QStringList out;
    const QString base = Lower(CanonicalKey(key));
    const QString prefix = base.isEmpty() ? QString() : base + QLatin1Char('\\');
    for (const auto& [lower, sec] : Fresh()) {
        if (lower.isEmpty() || !lower.startsWith(prefix) || lower == base) continue;
        // Cut from sec.key to keep its spelling. Below A\B the stored key A\B\C\D leaves C\D and
        // gives the child C, listed once however many keys lie under it.
        const QString rest = sec.key.mid(prefix.size());
        const QString child = rest.section(QLatin1Char('\\'), 0, 0);
        bool dup = false;
        for (const QString& o : out)
            if (o.compare(child, Qt::CaseInsensitive) == 0) dup = true;
        if (!dup) out << child;
    }
    return out;
}

// A key also exists when only a deeper one is stored: with just A\B\C in the file, A\B is found by
// its prefix. The backslash ending the prefix keeps A\BX from counting.
bool RegistryHive::KeyExists(const QString& key) const {
    const QString base = Lower(CanonicalKey(key));
    const Content& c = Fresh();
    if (c.count(base)) return true;
    const QString prefix = base + QLatin1Char('\\');
    for (const auto& [lower, sec] : c)
        if (lower.startsWith(prefix)) return true;
    return false;
}

// change edits the parsed content in place and returns whether it altered something; only then is
// the file written. A read-only hive or one without a file name returns false without telling the
// user, other failures are reported.
template <typename F>
bool RegistryHive::Modify(F change) {
    if (m_readOnly || m_file.isEmpty()) return false;
    int err = 0;
    const bool ok = ModifyLocked(change, err);
    const QString folder = TLPath::Folder(m_file);
    if (ok) Registry::WriteSucceeded(folder);
    else Registry::ReportWriteFailure(folder, Reason(err ? err : EIO));
    return ok;
}

template <typename F>
bool RegistryHive::ModifyLocked(F change, int& err) {
    if (!TLPath::MakeFolder(TLPath::Folder(m_file))) {
        err = errno;
        return false;
    }
    // The lock is on a file of its own, which stays in the folder. The settings file is replaced
    // by rename, so a lock on it would stay with the old file and not hold back a process that
    // opens the new one.
    const QByteArray lockName = QFile::encodeName(m_file + QStringLiteral(".lock"));
    const int lockFd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        err = errno;
        return false;
    }
    while (::flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            err = errno;
            ::close(lockFd);
            return false;
        }
    }
    bool ok = false;
    // Under the lock: start from what is on disk now, so another process's writes survive.
    Content c = QFile::exists(m_file) ? Parse(ReadFileBytes(m_file)) : Content{};
    if (change(c)) {
        // The temporary file lies beside its target because rename works only within one file
        // system. It swaps the files in one step, so readers, which take no lock, find either the
        // old content or the new.
        const QByteArray tmpName = QFile::encodeName(m_file + QStringLiteral(".tmp%1").arg(::getpid()));
        const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ok = WriteAll(fd, Serialize(c)) && ::fsync(fd) == 0;
            if (!ok) err = errno;
            ::close(fd);
            if (ok) {
                ok = ::rename(tmpName.constData(), QFile::encodeName(m_file).constData()) == 0;
                if (!ok) err = errno;
            }
            if (!ok) ::unlink(tmpName.constData());
            if (ok) {
                // Syncs the folder so that the rename outlasts a crash. The new file is already in
                // place, so the outcome here does not change the result.
                const int dirFd = ::open(QFile::encodeName(TLPath::Folder(m_file)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dirFd >= 0) { ::fsync(dirFd); ::close(dirFd); }
            }
        } else {
            err = errno;
        }
    } else {
        ok = true;  // nothing to change
    }
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    // The change was made to c, not to the cache, so the next read must parse the file again.
    m_loaded = false;
    return ok;
}

bool RegistryHive::Write(const QString& key, const QString& name, const QString& value) {
    return WriteValues(key, {{name, value}});
}

// Stores all the values under one lock and in one replacement of the file, so other processes see
// them together. A name already there keeps its place and spelling. When nothing differs the file
// is not written, and a section newly made in c is dropped with it.
bool RegistryHive::WriteValues(const QString& key, const std::vector<std::pair<QString, QString>>& values) {
    return Modify([&](Content& c) {
        const QString k = CanonicalKey(key);
        Section& s = c[Lower(k)];
        if (s.key.isEmpty()) s.key = k;
        bool changed = false;
        for (const auto& [name, value] : values) {
            bool found = false;
            for (auto& [n, v] : s.values)
                if (n.compare(name, Qt::CaseInsensitive) == 0) {
                    found = true;
                    if (v != value) {
                        v = value;
                        changed = true;
                    }
                    break;
                }
            if (!found) {
                s.values.emplace_back(name, value);
                changed = true;
            }
        }
        return changed;
    });
}

// A missing key or value makes the change return false; Modify then writes nothing and still
// reports success.
bool RegistryHive::DeleteValue(const QString& key, const QString& name) {
    return Modify([&](Content& c) {
        const auto it = c.find(Lower(CanonicalKey(key)));
        if (it == c.end()) return false;
        auto& vals = it->second.values;
        for (auto v = vals.begin(); v != vals.end(); ++v)
            if (v->first.compare(name, Qt::CaseInsensitive) == 0) {
                vals.erase(v);
                return true;
            }
        return false;
    });
}

bool RegistryHive::DeleteKey(const QString& key) {
    return Modify([&](Content& c) {
        const QString base = Lower(CanonicalKey(key));
        const QString prefix = base + QLatin1Char('\\');
        bool changed = false;
        for (auto it = c.begin(); it != c.end();) {
            // An empty key stands for the root and clears the whole content. Otherwise the key
            // goes with all keys below it: deleting A\B takes A\B\C but leaves A\BC.
            if (it->first == base || (!base.isEmpty() && it->first.startsWith(prefix)) || base.isEmpty()) {
                it = c.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        return changed;
    });
}

namespace Registry {
namespace {
std::unique_ptr<RegistryHive> g_user;
std::vector<std::unique_ptr<RegistryHive>> g_machine;
bool g_machineLoaded = false;
// Folders whose refusal the user has been told of; a success there forgets it again.
std::set<QString> g_reported;
}  // namespace

QString FailureMessage(const QString& folder, const QString& reason) {
    return QStringLiteral("Die Einstellungen können im Ordner \"%1\" nicht gespeichert werden (%2).\r\r"
                          "Geänderte Einstellungen gelten nur, solange das Programm läuft. Bitte prüfen Sie, "
                          "ob der Ordner beschreibbar ist und der Datenträger Platz hat.")
        .arg(folder, reason);
}

void ReportWriteFailure(const QString& folder, const QString& reason) {
    // While the program ends its windows no message box opens: the refusal goes to the error
    // output and counts as not told, so the next refusal that can be shown is.
    if (WorkGuard::Stopping()) {
        qWarning("%s", qPrintable(FailureMessage(folder, reason).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        return;
    }
    // Entered before the box opens, so a further failure in the same folder stays quiet even while
    // it is shown. WriteSucceeded removes the entry, after which a new failure is told again.
    if (!g_reported.insert(folder).second) return;
    MessageBoxRequest r;
    r.prompt = FailureMessage(folder, reason);
    r.flags = MB::Exclamation;
    r.title = QStringLiteral("Einstellungen");
    Dialogs().MessageBox(r);
}

void WriteSucceeded(const QString& folder) { g_reported.erase(folder); }

RegistryHive& User() {
    if (!g_user) g_user = std::make_unique<RegistryHive>(TLPath::Join(XdgPaths::ConfigHome(), "Talvenor", "registry.ini"), false);
    return *g_user;
}

std::optional<QString> MachineValue(const QString& key, const QString& name) {
    if (!g_machineLoaded) {
        for (const QString& dir : XdgPaths::ConfigDirs())
            g_machine.push_back(std::make_unique<RegistryHive>(TLPath::Join(dir, "Talvenor", "registry.ini"), true));
        g_machineLoaded = true;
    }
    // The hives stand in the order of ConfigDirs, so the first folder that has the value wins,
    // even with an empty text.
    for (const auto& hive : g_machine)
        if (auto v = hive->Value(key, name)) return v;
    return std::nullopt;
}

// Destroys the hives, so a reference got from User earlier must not be used afterwards. The next
// calls ask XdgPaths for the folders again.
void Reset() {
    g_reported.clear();
    g_user.reset();
    g_machine.clear();
    g_machineLoaded = false;
}
}  // namespace Registry
