#pragma once
// The runtime's zip object: unpacks a zip archive into a folder. Every entry is checked before
// anything is written: a ".." component, an absolute name, a drive letter, a symbolic or hard
// link refuses the whole archive. The entries are unpacked into a temporary folder on the
// target's file system first and then renamed into place, so a refused or broken archive leaves
// the target as it was. Files get ordinary modes; the archive's modes and owners are ignored.
#include <QString>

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
    bool Fail(const QString& why);
    QString m_error;
};
