#pragma once
// A stand-in for xdg-email on PATH that records its arguments (NUL-separated) and exits with a
// chosen code, so that tests see exactly the argument vector the program passed.
#include "TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

class StubXdgEmail {
public:
    explicit StubXdgEmail(int exitCode = 0) : m_oldPath(qgetenv("PATH")) {
        const QString dir = TestEnv::Folder(QStringLiteral("stub-bin"));
        m_log = TestEnv::Home() + QStringLiteral("/xdg-email.args");
        QFile f(dir + QStringLiteral("/xdg-email"));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + QFile::encodeName(m_log) + "\"\nexit " +
                QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir) + ":" + m_oldPath);
    }
    ~StubXdgEmail() { qputenv("PATH", m_oldPath); }

    bool Called() const { return QFile::exists(m_log); }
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
