// What the change watch tells a window about the saves of this process: once per turn of the
// event loop, naming every record saved meanwhile, however many; all when saves were undone.
#include "platform/storage/DbTestSupport.h"
#include "support/TestStorage.h"

#include "platform/storage/Aenderungsnachricht.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/AenderungsWache.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

class AenderungsWacheTest : public testing::Test {
protected:
    void SetUp() override {
        pfad = DbTest::MakeKunden(1000, QStringLiteral("Wache"));
        db = OpenTestStorage(RunEngine(), pfad, RunServer());
        ASSERT_TRUE(db);
        std::vector<QStringList> saetze;
        for (long nr = 1; nr <= kSaetze; ++nr) saetze.push_back({QStringLiteral("Kunde %1").arg(nr)});
        std::size_t geschrieben = 0;
        db->Storage().ReiheEinfuegen(saetze, geschrieben);
        ASSERT_EQ(geschrieben, saetze.size());
        wache = new AenderungsWache(db, &fenster);
        QObject::connect(wache, &AenderungsWache::Geaendert, [this](const AenderungsWache::Aenderung& a) { gehoert.push_back(a); });
    }
    void TearDown() override {
        delete wache;
        db.reset();
        DbStorage::AlleSchliessen();
    }

    // Record nr saved with place ort, as a mask or a run saves it.
    void Speichern(long nr, const QString& ort = QStringLiteral("Bonn")) {
        const clsTLRecordPtr r = db->Record(nr);
        ASSERT_TRUE(r && r->Sperren(1));
        r->SetFeld(2, ort);
        r->Speichern();
        r->Freigeben();
    }
    // The notices of the next turns of the event loop: waits for the first, then lets the events
    // pass once more, so that a second one would be heard too.
    std::vector<AenderungsWache::Aenderung> Gehoert() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !gehoert.empty(); }, 10000));
        QCoreApplication::processEvents();
        return std::exchange(gehoert, {});
    }

    static constexpr long kSaetze = 400;
    QString pfad;
    clsTLDBPtr db;
    QWidget fenster;
    AenderungsWache* wache = nullptr;
    std::vector<AenderungsWache::Aenderung> gehoert;
};

// One save, and a run saving more records between two turns than a server's notice names: one
// notice each time, with exactly the records saved (a list reads those rows, not all of its own).
TEST_F(AenderungsWacheTest, SavesBetweenTwoTurnsAreToldOnceByTheirRecordsHoweverMany) {
    const long viele = long(Aenderungsnachricht::Hoechstens) + 50;
    for (const long anzahl : {1L, viele}) {
        std::vector<long> erwartet;
        for (long nr = 1; nr <= anzahl; ++nr) {
            Speichern(nr, QStringLiteral("Ort %1").arg(anzahl));
            erwartet.push_back(nr);
        }
        const std::vector<AenderungsWache::Aenderung> a = Gehoert();
        ASSERT_EQ(a.size(), 1u) << anzahl;
        EXPECT_FALSE(a[0].alle) << anzahl;
        EXPECT_EQ(a[0].saetze, erwartet) << anzahl;
    }
}

// Saves undone with their transaction: what was told may be gone, so all is told.
TEST_F(AenderungsWacheTest, SavesRolledBackAreToldAsAll) {
    DbStorage& s = db->Storage();
    s.Beginnen();
    Speichern(7);
    Speichern(8);
    s.Verwerfen();
    const std::vector<AenderungsWache::Aenderung> a = Gehoert();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(a[0].alle);
    EXPECT_TRUE(a[0].saetze.empty());
}

// Saves named, then a purge in the same turn that renumbers the records after the one removed:
// the names no longer hold, so all is told; the next turn names its saves again.
TEST_F(AenderungsWacheTest, APurgeAfterNamedSavesIsToldAsAllAndTheNextTurnNamesAgain) {
    Speichern(5);
    Speichern(300);
    ASSERT_TRUE(db->Loeschen(2));
    ASSERT_TRUE(db->Entfernen());
    std::vector<AenderungsWache::Aenderung> a = Gehoert();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(a[0].alle);
    EXPECT_TRUE(a[0].saetze.empty());
    Speichern(9);
    a = Gehoert();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_FALSE(a[0].alle);
    EXPECT_EQ(a[0].saetze, std::vector<long>{9});
}

}  // namespace
