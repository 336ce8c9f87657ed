#pragma once
// The runtime's zip object: unpacks a zip archive into a folder, all or nothing. The entries are
// unpacked into a fresh folder beside the target first (inside the target when it is a file
// system of its own, so that each entry can be renamed into place), each checked on the way: a
// ".." component, an absolute name, a drive letter, a symbolic or hard link, a name given twice,
// or a file and a folder of one name refuse the whole archive. Then every entry is checked against the
// target: a folder where a file goes, a file where a folder goes, or a link on the way (the
// archive brings none of its own) refuses it too. Only then are the files renamed into place,
// each replacing its old file in one step; a step that still fails puts back what was replaced,
// so a refused or broken archive leaves the target as it was. Files get ordinary modes; the
// archive's modes and owners are ignored.
// What an archive may become is budgeted: the sum of the entries' sizes (announced and as they
// are written) stays within a byte limit, and what is written may not exceed the bytes read from
// the archive by more than a ratio; an archive over either is refused while it is unpacked.
#include <QString>

#include <atomic>
#include <vector>

class clsZip {
public:
    // Unpacks archive into targetFolder (created when missing). False when the archive cannot be
    // read, is refused or an entry cannot be put into place; LastError() then says why.
    bool Unzip(const QString& archive, const QString& targetFolder);
    // Releases the object's resources (nothing stays open between calls).
    void Close() {}
    QString LastError() const { return m_error; }

    // The limits of one unpacking: the unpacked bytes in all, and unpacked bytes per archive
    // byte (measured from floorBytes of the archive on, so that a small archive may compress well).
    struct Budget {
        qint64 maxBytes = qint64(1024) * 1024 * 1024;
        qint64 maxRatio = 100;
        qint64 floorBytes = 256 * 1024;
    };
    void SetBudget(const Budget& budget) { m_budget = budget; }
    // True when the last unpacking was refused for its size or ratio.
    bool OverBudget() const { return m_overBudget; }
    // A flag another thread may set to end the unpacking (refused, the target unchanged).
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // True when name is an entry name that stays inside the folder it is unpacked into.
    static bool SafeEntryName(const QString& name);

private:
    struct ZipEntry {
        QString name;  // cleaned, "/" between parts
        bool folder;
    };
    bool Fail(const QString& why);
    bool Stage(const QString& archivePath, const QString& fresh, std::vector<ZipEntry>& entries);
    bool FitsTarget(const QString& target, const ZipEntry& e);
    bool Replace(const QString& target, const QString& fresh, const QString& saved, const std::vector<ZipEntry>& entries);
    bool Charge(qint64 bytes, qint64 archiveBytes);
    QString m_error;
    Budget m_budget;
    qint64 m_charged = 0;
    bool m_overBudget = false;
    const std::atomic<bool>* m_cancel = nullptr;
};
