#pragma once
// The real program's address database in the documents folder, and the database shell (sqlite3)
// reading a database file from outside, as another program reads it.
#include "platform/base/XdgPaths.h"
#include "support/TestStorage.h"

#include <QProcess>
#include <QString>

inline QString AdressenOrdner() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor/Adressen.DBD"); }

// What the shell prints for sql on file, trimmed; empty when it fails or does not end in 30 s.
inline QString SqliteShell(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The same on the address database of the test's engine (on the server through its own client).
inline QString AdressenShell(const QString& sql) {
    if (RunEngine() == Engine::Pg) {
        const QString rows = ReadBackStorage(AdressenOrdner().chopped(4), sql);
        return rows.startsWith(QLatin1Char('(')) ? QString() : rows;
    }
    return SqliteShell(AdressenOrdner() + QStringLiteral("/Daten.sqlite"), sql);
}
