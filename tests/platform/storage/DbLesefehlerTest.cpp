// Reads that end with an error: a damaged page of the file in the middle of a chain, of the
// extra fields or of an index. The read raises the error instead of answering the rows before
// the damage as if they were all, and a record whose extra fields could not be read never
// stores the short list over the full one.
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/DbTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/clsCommon.h"

#include <sqlite3.h>

#include <functional>

namespace {

constexpr int kZeilen = 300;
constexpr int kSaetze = 1000;

QString DateiVon(const QString& path) { return path + QStringLiteral(".DBD/Daten.sqlite"); }

// Runs a query that answers one number per row on a connection of its own.
std::vector<long long> Zahlen(const QString& path, const char* sql, const QString& arg = QString()) {
    std::vector<long long> out;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(DateiVon(path)).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    const QByteArray a = arg.toUtf8();
    if (!arg.isNull()) sqlite3_bind_text(s, 1, a.constData(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
    EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(h);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

// A database of kSaetze records, record 1 holding kZeilen chain rows and kZeilen extra
// fields, the journal written into the file.
QString Gefuellt(const QString& name) {
    const QString path = DbTest::MakeKunden(100000, name);
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        EXPECT_TRUE(db);
        db->BeginTrans();
        for (int i = 1; i <= kSaetze; ++i) DbTest::Add(db, {QStringLiteral("Name %1").arg(i, 4, 10, QLatin1Char('0'))});
        QList<QStringList> kette;
        QList<QPair<QString, QString>> extras;
        for (int i = 1; i <= kZeilen; ++i) {
            kette << QStringList{QStringLiteral("Kontakt %1").arg(i), QString(40, u'k')};
            extras.append({QStringLiteral("Feld%1").arg(i), QString(40, u'z')});
        }
        db->Storage().KetteErsetzen(7, 1, kette, -1);
        db->Storage().ZusatzSetzen(1, extras);
        db->CommitTrans();
    }
    DbStorage::AlleSchliessen();
    return path;
}

// Overwrites the middle leaf page of the table or index named owner with garbage; answers
// the page's offset and its bytes as they were.
QPair<qint64, QByteArray> Beschaedigen(const QString& path, const QString& owner) {
    const auto pages = Zahlen(path, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno", owner);
    EXPECT_GE(pages.size(), 3u) << owner.toStdString();
    const long long groesse = Zahlen(path, "PRAGMA page_size").at(0);
    const qint64 at = (pages.at(pages.size() / 2) - 1) * groesse;
    QFile f(DateiVon(path));
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    const QByteArray vorher = f.read(groesse);
    f.seek(at);
    f.write(QByteArray(static_cast<int>(groesse), '\xA5'));
    f.close();
    return {at, vorher};
}

void Wiederherstellen(const QString& path, const QPair<qint64, QByteArray>& seite) {
    QFile f(DateiVon(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(seite.first);
    f.write(seite.second);
}

TEST(DbLesefehler, AReadThatMeetsADamagedPageRaisesInsteadOfAnsweringTheRowsBefore) {
    struct Fall {
        const char* name;
        const char* owner;
        std::function<void(DbStorage&)> lesen;
    };
    const Fall faelle[] = {
        {"chain rows", "kette7", [](DbStorage& s) { s.Kettenzeilen(7, 1); }},
        {"extra fields", "zusatz", [](DbStorage& s) { s.Zusatz(1); }},
        {"extra field names", "zusatz", [](DbStorage& s) { s.Zusatznamen(); }},
        {"page of an index", "ix1", [](DbStorage& s) { s.Seite(1, QString(), kSaetze); }},
        {"sample of an index", "ix1", [](DbStorage& s) {
             QStringList keys;
             std::vector<long> nrs;
             QString key;
             long nr = 0;
             s.SchluesselProben(1, true, true, key, nr, kSaetze, 10, keys, nrs);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString path = Gefuellt(QStringLiteral("Lesefehler%1").arg(&f - faelle));
        Beschaedigen(path, QString::fromLatin1(f.owner));
        clsTLDBPtr db = Common().OpenDatabase(path);
        ASSERT_TRUE(db);
        EXPECT_THROW(f.lesen(db->Storage()), TLError);
        db.reset();
        DbStorage::AlleSchliessen();
    }
}

TEST(DbLesefehler, ExtraFieldsThatCouldNotBeReadAreNeverReplacedByTheShortList) {
    const QString path = Gefuellt(QStringLiteral("Zusatz"));
    const auto seite = Beschaedigen(path, QStringLiteral("zusatz"));
    clsTLDBPtr db = Common().OpenDatabase(path);
    ASSERT_TRUE(db);
    clsTLRecordPtr r = db->Record(1);
    ASSERT_TRUE(r);
    EXPECT_THROW(r->Zusatzfelder(), TLError);
    // The damage is mended (a disk that answers again); the record reads its fields then.
    Wiederherstellen(path, seite);
    r->ZusatzfeldSetzen(QStringLiteral("Neu"), QStringLiteral("x"));
    r->Speichern();
    db.reset();
    DbStorage::AlleSchliessen();
    EXPECT_EQ(Zahlen(path, "SELECT count(*) FROM zusatz WHERE satz = 1").at(0), kZeilen + 1);
}

}  // namespace
