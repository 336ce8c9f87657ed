#pragma once
// Copies of a database's first record under the numbers 2 to bis, written straight into its
// data file in one transaction, as another tool writes them: many records in a moment.
#include "platform/storage/GermanCollation.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace TestDaten {

// pfad: the database's path without its ".DBD" folder.
inline void KopienVonSatzEins(const QString& pfad, int bis) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(pfad + QStringLiteral(".DBD/Daten.sqlite")).constData(), &h), SQLITE_OK);
    ASSERT_TRUE(GermanCollation::Register(h));
    ASSERT_EQ(sqlite3_exec(h, "CREATE TEMP TABLE t AS SELECT * FROM records WHERE nr = 1; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h);
    sqlite3_stmt* nr = nullptr;
    sqlite3_stmt* neu = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "UPDATE t SET nr = ?1", -1, &nr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO records SELECT * FROM t", -1, &neu, nullptr), SQLITE_OK);
    for (int i = 2; i <= bis; ++i) {
        sqlite3_bind_int(nr, 1, i);
        ASSERT_EQ(sqlite3_step(nr), SQLITE_DONE);
        sqlite3_reset(nr);
        ASSERT_EQ(sqlite3_step(neu), SQLITE_DONE);
        sqlite3_reset(neu);
    }
    sqlite3_finalize(nr);
    sqlite3_finalize(neu);
    ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

}  // namespace TestDaten
