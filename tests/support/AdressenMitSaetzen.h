#pragma once
// The program's address database in the folder ordner with n addresses, every tenth flagged
// deleted: enough for a run to last while a test's next actions come.
#include "platform/storage/DbStorage.h"
#include "platform/storage/Scheibenlauf.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

namespace TestDaten {

inline void AdressenMitSaetzen(const QString& ordner, int n) {
    const QString dbd = ordner + QStringLiteral("/Adressen.DBD");
    QDir(dbd).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(ordner + QStringLiteral("/Adressen")), 0);
    // Appended and flagged a batch at a time, as the program's long runs store.
    std::vector<QStringList> saetze;
    saetze.reserve(std::size_t(n));
    for (int i = 1; i <= n; ++i)
        saetze.push_back({QStringLiteral("Adler%1").arg(i, 6, 10, QLatin1Char('0')), QString(), QString(),
                          QStringLiteral("Weg %1").arg(i), QStringLiteral("24100 Kiel")});
    std::size_t angehaengt = 0;
    db->BeginTrans();
    db->Storage().ReiheEinfuegen(saetze, angehaengt);
    db->CommitTrans();
    ASSERT_EQ(angehaengt, std::size_t(n));
    Scheibenlauf lauf(db);
    for (int i = 10; i <= n; i += 10) {
        lauf.Beginnen();
        lauf.Markieren(i, true);
    }
    lauf.Speichern();
}

}  // namespace TestDaten
