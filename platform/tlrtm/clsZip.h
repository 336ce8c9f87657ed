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
#include <QString>

#include <vector>

class clsZip {
public:
    // Unpacks archive into targetFolder (created when missing). False when the archive cannot be
    // read, is refused or an entry cannot be put into place; LastError() then says why.
    bool Unzip(const QString& archive, const QString& targetFolder);
    // Releases the object's resources (nothing stays open between calls).
    void Close() {}
    QString LastError() const { return m_error; }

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
    QString m_error;
};
