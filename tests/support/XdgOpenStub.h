#pragma once
// A stand-in for xdg-open on PATH that records its arguments (one a line) and exits with a
// chosen code: 3 is xdg-open's answer when it finds no program for the link or file.
#include "TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

class XdgOpenStub {
public:
    explicit XdgOpenStub(int exitCode) : m_oldPath(qgetenv("PATH")) {
        const QString dir = TestEnv::Folder(QStringLiteral("xdg-open-stub"));
        m_log = TestEnv::Home() + QStringLiteral("/xdg-open.args");
        QFile::remove(m_log);
        QFile f(dir + QStringLiteral("/xdg-open"));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(m_log) + "\"\nexit " +
                QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir) + ":" + m_oldPath);
    }
    ~XdgOpenStub() { qputenv("PATH", m_oldPath); }
    XdgOpenStub(const XdgOpenStub&) = delete;
    XdgOpenStub& operator=(const XdgOpenStub&) = delete;

    // The arguments of the last call (empty when it was not called).
    QStringList Arguments() const {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QByteArray m_oldPath;
    QString m_log;
};
