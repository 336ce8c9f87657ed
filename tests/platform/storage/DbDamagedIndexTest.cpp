// A damaged index is reported as error 6 naming the index's key field, and Reorganisieren
// repairs it.
#include "platform/base/TLError.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

int Reversed(void*, int la, const void* a, int lb, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(la, lb)));
    return c != 0 ? -c : lb - la;
}

TEST(DbDamagedIndex, SaveRaisesError6WithTheKeyFieldAndReorganisationRepairs) {
    const QString path = DbTest::MakeKunden();
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        for (int i = 0; i < 200; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0')));
            r->SetFeld(5, QString::number(i));
            r->Speichern();
        }
    }
    // Another program rebuilt index 3 (key field 5) under a different order.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((path + QStringLiteral(".DBD/Daten.sqlite")).toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_create_collation(raw, "DEUTSCH", SQLITE_UTF8, nullptr, &Reversed);
    ASSERT_EQ(sqlite3_exec(raw, "REINDEX ix3", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    clsTLDBPtr db = Common().OpenDatabase(path);
    clsTLRecordPtr r = db->Record(100);
    r->SetFeld(5, QStringLiteral("7777"));
    try {
        r->Speichern();
        FAIL() << "no error";
    } catch (const TLError& e) {
        EXPECT_EQ(e.Number, 6);
        const qsizetype q = e.Description.indexOf(QLatin1String("\" hat die"));
        ASSERT_GE(q, 25);
        EXPECT_EQ(e.Description.mid(q - 3, 3).trimmed().toLong(), 5);
    }
    r->Zuruecksetzen(true);
    ASSERT_TRUE(db->Reorganisieren(db->IndexVonFeld(5)));
    r = db->Record(100);
    r->SetFeld(5, QStringLiteral("7777"));
    EXPECT_NO_THROW(r->Speichern());
    db->SetIndex(3);
    ASSERT_TRUE(db->Suchen(QStringLiteral("7777")));
    EXPECT_EQ(db->AktuellerSatz(), 100);
}

}  // namespace
