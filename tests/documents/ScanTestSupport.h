#pragma once
// SANE's test backend configured for one test: dll.conf naming the backends and test.conf with
// the device count and further lines (picture, status codes, geometry); SANE_CONFIG_DIR points
// there. The command-line scanner reads the same configuration, so its output is the expected one.
#include "support/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace ScanTest {

inline QString SaneConfig(const QByteArray& dll, int devices, const QByteArray& extra = QByteArray()) {
    const QString dir = TestEnv::Folder(QStringLiteral("sane"));
    QFile d(dir + QStringLiteral("/dll.conf"));
    EXPECT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(dll);
    QFile t(dir + QStringLiteral("/test.conf"));
    EXPECT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("number_of_devices " + QByteArray::number(devices) + "\n" + extra);
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir));
    TestEnv::EndWithoutExitHandlers() = true;
    return dir;
}

// The page the command-line scanner reads with these arguments (as PNM).
inline QImage Scanimage(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("scanimage"), QStringList{QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--format=pnm")} + args);
    p.waitForFinished(60000);
    QImage image;
    image.loadFromData(p.readAllStandardOutput());
    return image;
}

// What the file program says of a file.
inline QString FileType(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace ScanTest
