#pragma once
// The program's address database in the folder ordner with n addresses, every tenth flagged
// deleted: enough for a run to last while a test's next actions come.
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace TestDaten {

inline void AdressenMitSaetzen(const QString& ordner, int n) {
    const QString dbd = ordner + QStringLiteral("/Adressen.DBD");
    QDir(dbd).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dbd));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld")));
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(ordner + QStringLiteral("/Adressen")), 0);
    db->BeginTrans();
    for (int i = 1; i <= n; ++i) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Adler%1").arg(i, 6, 10, QLatin1Char('0')));
        r->SetFeld(4, QStringLiteral("Weg %1").arg(i));
        r->SetFeld(5, QStringLiteral("24100 Kiel"));
        r->Speichern();
    }
    db->CommitTrans();
    for (int i = 10; i <= n; i += 10) db->Loeschen(i);
}

}  // namespace TestDaten
