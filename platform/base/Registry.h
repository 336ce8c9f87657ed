#pragma once
// The registry of the suite: string values under keys relative to "Software\Talvenor".
// Two hives: the current user's (read and write, $XDG_CONFIG_HOME/Talvenor/registry.ini) and the
// machine's (read only, Talvenor/registry.ini in the folders of $XDG_CONFIG_DIRS).
// Keys and value names are compared without regard to case. Every write is on disk (fsync and an
// atomic rename) before the call returns; writers of several processes take a file lock (waiting
// for it a few seconds at most) and re-read the file under it, so concurrent writes of different
// values lose nothing. A change the folder refuses holds in this process for the rest of the run.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

enum class RegRoot { CurrentUser = 0, LocalMachine = 1 };

class RegistryHive {
public:
    RegistryHive(QString file, bool readOnly);

    const QString& File() const { return m_file; }
    // The value, or nullopt when the key or the value does not exist.
    std::optional<QString> Value(const QString& key, const QString& name) const;
    QString Read(const QString& key, const QString& name) const { return Value(key, name).value_or(QString()); }
    QStringList ValueNames(const QString& key) const;
    QStringList SubKeys(const QString& key) const;
    bool KeyExists(const QString& key) const;

    // Writes return false when the hive is read only or the file cannot be written. A writable
    // hive whose folder refuses a write (read only, full, its lock held by another process)
    // tells the user once per folder (Registry::ReportWriteFailure) and keeps the change in
    // memory: this process reads it until it ends, though the file never held it.
    [[nodiscard]] bool Write(const QString& key, const QString& name, const QString& value);
    // Several values of one key in one write (one lock, one file replacement).
    [[nodiscard]] bool WriteValues(const QString& key, const std::vector<std::pair<QString, QString>>& values);
    [[nodiscard]] bool DeleteValue(const QString& key, const QString& name);
    [[nodiscard]] bool DeleteKey(const QString& key);  // the key with all its values and subkeys

    // Key text in its canonical form: parts separated by single backslashes, no leading or
    // trailing separator ("/" counts as a separator too).
    static QString CanonicalKey(const QString& key);

    struct Section {
        QString key;                                   // as first written
        std::vector<std::pair<QString, QString>> values;  // names as first written
    };
    using Content = std::map<QString, Section>;        // by lower-cased canonical key

    static QByteArray Serialize(const Content& c);
    static Content Parse(const QByteArray& data);

private:
    struct Stamp {
        bool exists = false;
        std::int64_t mtimeNs = 0, size = 0, inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    // One change as the writers ask for it; applied to a content it answers whether it changed.
    struct Change {
        enum Kind { SetValues, RemoveValue, RemoveKey } kind;
        QString key;
        std::vector<std::pair<QString, QString>> values;  // SetValues: names and values; RemoveValue: the name
    };
    static bool Apply(Content& c, const Change& change);
    Stamp CurrentStamp() const;
    const Content& Fresh() const;
    bool Modify(Change change);
    // written: the file was replaced (false when the change left the content as it was).
    bool ModifyLocked(const Change& change, int& err, bool& written);
    bool TakeLock(int fd, int& err);

    QString m_file;
    bool m_readOnly;
    mutable Content m_cache;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    // Changes since the first refused one, in order, applied over what the file holds: the
    // refused ones hold for the run, and later ones stay on top of them.
    std::vector<Change> m_kept;
    // The lock was found held past the time limit: later writes try it once without waiting,
    // so that a held file costs the wait once, not once per write.
    bool m_lockBusy = false;
};

namespace Registry {
// The hives of this process; their files follow the XDG variables at first use.
RegistryHive& User();
// Machine values: the first folder of $XDG_CONFIG_DIRS that has the value wins.
std::optional<QString> MachineValue(const QString& key, const QString& name);
// Forgets the hives so that the next use follows changed XDG variables (tests), and which
// folders were already reported.
void Reset();
// Tells the user that settings cannot be kept in folder (the reason in German): once per folder
// until a write there really replaces the file again. The default shows a message box through the dialog driver.
void ReportWriteFailure(const QString& folder, const QString& reason);
// A write in folder reached the disk: a later refusal there is told again.
void WriteSucceeded(const QString& folder);
// The German message for a folder that refuses the settings.
QString FailureMessage(const QString& folder, const QString& reason);
// How long a write waits for the lock that another process holds on the settings file. Returns
// the previous limit (tests).
int SetLockWaitMs(int ms);
}  // namespace Registry
