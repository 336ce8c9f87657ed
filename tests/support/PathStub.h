#pragma once
// A stand-in for a program on PATH that records its arguments (NUL-separated, so that tests see
// exactly the argument vector the program passed) and exits with a chosen code.
#include "TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

class PathStub {
public:
    PathStub(const QString& program, int exitCode) : m_oldPath(qgetenv("PATH")) {
        const QString dir = TestEnv::Folder(QStringLiteral("stub-") + program);
        m_log = TestEnv::Home() + QLatin1Char('/') + program + QStringLiteral(".args");
        QFile::remove(m_log);
        QFile f(dir + QLatin1Char('/') + program);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + QFile::encodeName(m_log) + "\"\nexit " +
                QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir) + ":" + m_oldPath);
    }
    ~PathStub() { qputenv("PATH", m_oldPath); }
    PathStub(const PathStub&) = delete;
    PathStub& operator=(const PathStub&) = delete;

    bool Called() const { return QFile::exists(m_log); }
    // The arguments of the last call (empty when it was not called).
    QStringList Arguments() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0')) out << QString::fromUtf8(a);
        if (!out.isEmpty()) out.removeLast();  // after the last NUL
        return out;
    }

private:
    QByteArray m_oldPath;
    QString m_log;
};
