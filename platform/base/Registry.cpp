#include "platform/base/Registry.h"

#include "platform/base/FileReplace.h"
#include "platform/base/Hinweis.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/XdgPaths.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <set>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Lower(const QString& s) { return s.toLower(); }

bool Blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString Escape(const QString& s, bool isName) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A blank at either end of a name is escaped: unescaped ones there are the layout of a
        // line written by hand ("Name = Wert").
        if (isName && c == QLatin1Char(' ') && (i == 0 || i == s.size() - 1)) {
            out += QLatin1String("\\ ");
            continue;
        }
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
            default: out += n;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Whether the character at i is escaped by the backslashes before it.
bool Escaped(QStringView s, qsizetype i) {
    qsizetype n = 0;
    while (i - n - 1 >= 0 && s[i - n - 1] == QLatin1Char('\\')) ++n;
    return n % 2 == 1;
}

// Position of the first '=' that is not escaped, or -1.
qsizetype NameEnd(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\')) { ++i; continue; }
        if (line[i] == QLatin1Char('=')) return i;
    }
    return -1;
}

// A sentinel error number: the settings file could not be read whole, so it is not rewritten.
constexpr int ReadFailed = -1;

// Why a folder refused a write, in the user's words.
QString Reason(int err) {
    switch (err) {
    case EROFS: return QStringLiteral("der Datenträger ist schreibgeschützt");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("der Datenträger ist voll");
    case EACCES:
    case EPERM: return QStringLiteral("keine Schreibberechtigung");
    case EWOULDBLOCK: return QStringLiteral("die Einstellungsdatei ist von einem anderen Programm gesperrt");
    case ReadFailed: return QStringLiteral("die vorhandene Einstellungsdatei konnte nicht vollständig gelesen werden und bleibt unverändert");
    default: return QStringLiteral("Systemfehler %1").arg(err);
    }
}

// How long a write waits for another process's lock on the settings file.
int g_lockWaitMs = 3000;


}  // namespace

RegistryHive::RegistryHive(QString file, bool readOnly) : m_file(std::move(file)), m_readOnly(readOnly) {}

QString RegistryHive::CanonicalKey(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A section line holds the key as it is: a line break or other control character in it
    // counts as a blank, so that every key can be written and read back.
    for (QChar& c : k)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
    const QStringList parts = k.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QByteArray RegistryHive::Serialize(const Content& c) {
    QString text;
    for (const auto& [lower, sec] : c) {
        // The key's parts are separated by single backslashes, as keys are written everywhere
        // (and as a settings file written by hand has them).
        text += QLatin1Char('[') + CanonicalKey(sec.key) + QLatin1String("]\n");
        for (const auto& [name, value] : sec.values)
            text += Escape(name, true) + QLatin1Char('=') + Escape(value, false) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

RegistryHive::Content RegistryHive::Parse(const QByteArray& data) {
    Content c;
    Section* cur = nullptr;
    QString text = QString::fromUtf8(data);
    // A file written by hand may begin with a byte order mark and end its lines with CR LF (the
    // program writes a carriage return in a text as "\r", never as it is).
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Names never begin with "[" (it is escaped there): blanks after a section's "]" are no part of it.
        if (line.startsWith(QLatin1Char('['))) line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            // A backslash in a section name separates the key's parts; it escapes nothing there.
            // (Files of earlier versions doubled it, which reads as the same key.)
            const QString key = CanonicalKey(line.mid(1, line.size() - 2).toString());
            Section& s = c[Lower(key)];
            if (s.key.isEmpty()) s.key = key;
            cur = &s;
            continue;
        }
        const qsizetype eq = NameEnd(line);
        if (eq < 0 || !cur) continue;  // a damaged line is skipped, the rest stays readable
        // Blanks before the name and around its "=" are a hand-written line's layout, not part
        // of the name (an escaped one is) nor of the value.
        QStringView namePart = line.left(eq);
        QStringView valuePart = line.mid(eq + 1);
        while (!namePart.isEmpty() && Blank(namePart.front())) namePart = namePart.mid(1);
        const qsizetype full = namePart.size();
        while (!namePart.isEmpty() && Blank(namePart.back()) && !Escaped(namePart, namePart.size() - 1)) namePart.chop(1);
        if (namePart.size() < full)
            while (!valuePart.isEmpty() && Blank(valuePart.front())) valuePart = valuePart.mid(1);
        const QString name = Unescape(namePart);
        const QString value = Unescape(valuePart);
        bool found = false;
        for (auto& [n, v] : cur->values)
            if (n.compare(name, Qt::CaseInsensitive) == 0) { found = true; break; }  // first wins
        if (!found) cur->values.emplace_back(name, value);
    }
    return c;
}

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

const RegistryHive::Content& RegistryHive::Fresh() const {
    const Stamp now = CurrentStamp();
    if (!m_loaded || !(now == m_stamp)) {
        QByteArray bytes;
        // A read that failed keeps what the last good read gave; it is not the file.
        if (!now.exists) m_cache = Content{};
        else if (FileReplace::Read(m_file, bytes)) m_cache = Parse(bytes);
        for (const Change& kept : m_kept) Apply(m_cache, kept);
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
        const QString rest = sec.key.mid(prefix.size());
        const QString child = rest.section(QLatin1Char('\\'), 0, 0);
        bool dup = false;
        for (const QString& o : out)
            if (o.compare(child, Qt::CaseInsensitive) == 0) dup = true;
        if (!dup) out << child;
    }
    return out;
}

bool RegistryHive::KeyExists(const QString& key) const {
    const QString base = Lower(CanonicalKey(key));
    const Content& c = Fresh();
    if (c.count(base)) return true;
    const QString prefix = base + QLatin1Char('\\');
    for (const auto& [lower, sec] : c)
        if (lower.startsWith(prefix)) return true;
    return false;
}

bool RegistryHive::Apply(Content& c, const Change& change) {
    const QString k = CanonicalKey(change.key);
    switch (change.kind) {
    case Change::SetValues: {
        Section& s = c[Lower(k)];
        if (s.key.isEmpty()) s.key = k;
        bool changed = false;
        for (const auto& [name, value] : change.values) {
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
    }
    case Change::RemoveValue: {
        const auto it = c.find(Lower(k));
        if (it == c.end() || change.values.empty()) return false;
        auto& vals = it->second.values;
        for (auto v = vals.begin(); v != vals.end(); ++v)
            if (v->first.compare(change.values.front().first, Qt::CaseInsensitive) == 0) {
                vals.erase(v);
                return true;
            }
        return false;
    }
    case Change::RemoveKey: {
        const QString base = Lower(k);
        const QString prefix = base + QLatin1Char('\\');
        bool changed = false;
        for (auto it = c.begin(); it != c.end();) {
            if (base.isEmpty() || it->first == base || it->first.startsWith(prefix)) {
                it = c.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        return changed;
    }
    }
    return false;
}

bool RegistryHive::Modify(Change change) {
    if (m_readOnly || m_file.isEmpty()) return false;
    int err = 0;
    bool written = false;
    const bool ok = ModifyLocked(change, err, written);
    const QString folder = TLPath::Folder(m_file);
    // Only a file really replaced shows the folder takes writes again; a write that changed
    // nothing proves nothing about it.
    if (written) Registry::WriteSucceeded(folder);
    if (!ok) Registry::ReportWriteFailure(folder, Reason(err ? err : EIO));
    // Once a change was refused, it and every later one are applied over the file for this run.
    if (!ok || !m_kept.empty()) m_kept.push_back(std::move(change));
    m_loaded = false;
    return ok;
}

bool RegistryHive::TakeLock(int fd, int& err) {
    QElapsedTimer waited;
    waited.start();
    const int limit = m_lockBusy ? 0 : g_lockWaitMs;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_lockBusy = false;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            err = errno;
            return false;
        }
        if (waited.elapsed() >= limit) {
            m_lockBusy = true;
            err = EWOULDBLOCK;
            return false;
        }
        ::usleep(20000);
    }
}

bool RegistryHive::ModifyLocked(const Change& change, int& err, bool& written) {
    if (!TLPath::MakeFolder(TLPath::Folder(m_file))) {
        err = errno;
        return false;
    }
    const QByteArray lockName = QFile::encodeName(m_file + QStringLiteral(".lock"));
    const int lockFd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        err = errno;
        return false;
    }
    if (!TakeLock(lockFd, err)) {
        ::close(lockFd);
        return false;
    }
    bool ok = false;
    // Under the lock: start from what is on disk now, so another process's writes survive.
    Content c;
    QByteArray bytes;
    const bool exists = QFile::exists(m_file);
    // A file that cannot be read whole is never replaced by what this run knows of it.
    if (exists && !FileReplace::Read(m_file, bytes)) {
        err = ReadFailed;
    } else if (c = exists ? Parse(bytes) : Content{}; Apply(c, change)) {
        // Owner-only and in the place of whatever stands there (a link, a read-only file), as the
        // settings file has always been written.
        const FileReplace::Result r = FileReplace::Write(m_file, Serialize(c), FileReplace::OwnerOnly, FileReplace::AtPath::Replace);
        ok = r.ok;
        written = r.ok || r.placed;
        if (!ok) err = r.err;
    } else {
        ok = true;  // nothing to change
    }
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return ok;
}

bool RegistryHive::Write(const QString& key, const QString& name, const QString& value) {
    return WriteValues(key, {{name, value}});
}

bool RegistryHive::WriteValues(const QString& key, const std::vector<std::pair<QString, QString>>& values) {
    return Modify(Change{Change::SetValues, key, values});
}

bool RegistryHive::DeleteValue(const QString& key, const QString& name) {
    return Modify(Change{Change::RemoveValue, key, {{name, QString()}}});
}

bool RegistryHive::DeleteKey(const QString& key) { return Modify(Change{Change::RemoveKey, key, {}}); }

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
    if (!g_reported.insert(folder).second) return;
    Hinweis::Zeigen(QStringLiteral("Einstellungen"), FailureMessage(folder, reason));
}

void WriteSucceeded(const QString& folder) { g_reported.erase(folder); }

int SetLockWaitMs(int ms) { return std::exchange(g_lockWaitMs, ms); }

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
    for (const auto& hive : g_machine)
        if (auto v = hive->Value(key, name)) return v;
    return std::nullopt;
}

void Reset() {
    g_reported.clear();
    g_user.reset();
    g_machine.clear();
    g_machineLoaded = false;
}
}  // namespace Registry
