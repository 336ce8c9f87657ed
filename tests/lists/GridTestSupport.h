#pragma once
// A real Adressen database for the grid window tests, with alternative masks beside it.
#include "platform/base/Cp1252.h"
#include "platform/base/TLPath.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "support/TestEnv.h"
#include "support/TestDb.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace GridTest {

// The Adressen database with the program's own definition and the given names as records
// (field 1, field 5 "PLZ/Ort" "<n> Ort"); its path without ".DBD". A second one in the same
// test needs a name of its own: on the database server one name is one database.
inline QString MakeAdressen(const QStringList& names, const QString& folder = QStringLiteral("daten"),
                            const QString& name = QStringLiteral("Adressen")) {
    const QString base = TestEnv::Folder(folder);
    const QString dbd = base + QLatin1Char('/') + name + QStringLiteral(".DBD");
    QDir().mkpath(dbd);
    QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld"));
    const QString path = base + QLatin1Char('/') + name;
    clsTLDBPtr db = clsTLDB::Create();
    EXPECT_EQ(db->Oeffnen(path), 0);
    int n = 0;
    for (const QString& name : names) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, name);
        r->SetFeld(2, QStringLiteral("Zweitname %1").arg(n));
        r->SetFeld(4, QStringLiteral("Weg %1").arg(n));
        r->SetFeld(5, QStringLiteral("%1 Ort").arg(10000 + n));
        r->Speichern();
        ++n;
    }
    return path;
}

// An alternative mask of n text fields in the database folder.
inline void AddMask(const QString& path, const QString& name, int n) {
    QStringList lines{QStringLiteral("TL1,%1").arg(n)};
    for (int i = 1; i <= n; ++i) lines << QStringLiteral("0,%1,2,20,1,\"Feld %1\"").arg(i);
    lines << QStringLiteral("1, 2147483647, 0");
    TestFiles::WriteBytes(path + QStringLiteral(".DBD/") + name + QStringLiteral(".tld"), TestDb::Lines(lines));
}

}  // namespace GridTest
