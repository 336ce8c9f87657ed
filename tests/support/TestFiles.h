#pragma once
// Reading and writing whole files in tests.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace TestFiles {

// The content of the file; whenMissing when it cannot be read (a marker such as "<missing>"
// keeps a missing file apart from an empty one).
inline QByteArray ReadBytes(const QString& path, const QByteArray& whenMissing = QByteArray()) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : whenMissing;
}

// The content of a file the test relies on; a file that cannot be read fails the test.
inline QByteArray ReadExisting(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The content of the file as UTF-8 text; empty when it cannot be read.
inline QString ReadText(const QString& path) { return QString::fromUtf8(ReadBytes(path)); }

// Writes text as the whole file, creating its folder; a file that cannot be written whole fails
// the test.
inline void WriteBytes(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(f.write(text), text.size()) << path.toStdString();
}

// The SQLite journal files ("-wal", "-shm") below folder: none are left once every database
// is closed cleanly.
inline QStringList JournalFiles(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

}  // namespace TestFiles
