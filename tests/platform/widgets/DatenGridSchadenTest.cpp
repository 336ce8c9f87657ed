// A damaged page of a database's file coming into view of the grid: the failing reads are
// reported once, from the event loop after the resize and the paint, and the grid stays whole.
#include "platform/storage/DbTestSupport.h"

#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"
#include "core/TLApplication.h"
#include "platform/base/TLError.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace {

constexpr long kSaetze = 3000;

// Fills Kunden with records "Kunde 00001" ... whose notes "Vermerk-<n>" fill the pages, and
// overwrites the page of the file that holds the note of record `mitte` with zeros. Answers the
// records whose notes stood on that page.
QList<long> FuelleUndBeschaedige(const QString& path, long mitte) {
    {
        auto db = clsTLDB::Create();
        EXPECT_EQ(db->Oeffnen(path), 0);
        db->Storage().Beginnen();
        for (long i = 1; i <= kSaetze; ++i)
            db->Storage().Einfuegen({QStringLiteral("Kunde %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Ort"), QString(),
                                  QString(), QString::number(i),
                                  QStringLiteral("Vermerk-%1 ").arg(i, 5, 10, QLatin1Char('0')) + QString(200, QLatin1Char('x'))});
        db->Storage().Festschreiben();
    }
    DbStorage::AlleSchliessen();
    const QString datei = path + QStringLiteral(".DBD/Daten.sqlite");
    EXPECT_FALSE(QFile::exists(datei + QStringLiteral("-wal")));
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const int seite = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qsizetype stelle = bytes.indexOf(QStringLiteral("Vermerk-%1").arg(mitte, 5, 10, QLatin1Char('0')).toUtf8());
    EXPECT_GT(stelle, seite) << "the note is not in the file as text";
    const qsizetype anfang = stelle / seite * seite;
    QList<long> betroffen;
    const QString inhalt = QString::fromLatin1(bytes.mid(anfang, seite));
    static const QRegularExpression vermerk(QStringLiteral("Vermerk-(\\d{5})"));
    for (auto it = vermerk.globalMatch(inhalt); it.hasNext();) betroffen << it.next().captured(1).toLong();
    f.seek(anfang);
    f.write(QByteArray(seite, '\0'));
    f.close();
    std::sort(betroffen.begin(), betroffen.end());
    return betroffen;
}

}  // namespace

TEST(DatenGridSchaden, ADamagedPageIsReportedOnceFromTheEventLoopAndTheGridStaysWhole) {
    ASSERT_TRUE(dynamic_cast<TLApplication*>(QCoreApplication::instance()));
    Units::SetFactors(15, 15);
    const QString path = DbTest::MakeKunden(100000);
    const QList<long> kaputt = FuelleUndBeschaedige(path, 1500);
    ASSERT_FALSE(kaputt.isEmpty());
    ASSERT_GT(kaputt.first(), 60);

    auto db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(path), 0);
    QWidget fenster;
    auto* grid = new DatenGrid(&fenster);
    fenster.resize(600, 200);
    grid->resize(600, 200);
    fenster.show();
    grid->SetDatabase(db);
    QTableView* v = grid->View();
    QAbstractItemModel* gezeigt = v->model();
    const auto seite = [v] { return v->viewport()->height() / v->verticalHeader()->defaultSectionSize(); };
    const int zeilen = seite();
    ASSERT_LT(zeilen, 20);

    // The reporter notes whether it was shown while the grid was still inside its handlers.
    bool drinnen = false;
    bool imHandler = false;
    bool malte = false;
    QString zeile;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        imHandler = drinnen;
        malte = v->viewport()->paintingActive();
        zeile = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
        Fehlerwacht::Instance().cmdContinue_Click(ecExit);
    });
    // The rows above the damage, then a taller window brings the damaged ones into view.
    const int oben = int(kaputt.first()) - zeilen - 3;
    drinnen = true;
    grid->VerticalScrollBar()->setValue(oben);
    fenster.resize(600, 1100);
    grid->resize(600, 1100);
    v->viewport()->repaint();
    drinnen = false;
    ASSERT_EQ(grid->TopRow(), oben);
    ASSERT_GT(oben + seite(), kaputt.last() + 20) << oben << " " << seite() << " " << kaputt.first() << " " << kaputt.last() << " " << v->viewport()->height() << " " << grid->height();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty()) << "reported inside the grid's handlers";

    // The event loop reports it, once: the repaints after the answer meet the same damage.
    QTest::qWait(200);
    for (int i = 0; i < 3; ++i) {
        v->viewport()->repaint();
        QTest::qWait(50);
    }
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    EXPECT_FALSE(imHandler);
    EXPECT_FALSE(malte);
    EXPECT_TRUE(zeile.contains(QStringLiteral("Datenbankfehler"))) << zeile.toStdString();

    // Whole: the rows below the damage read, the view paints again, and the top is as before.
    EXPECT_FALSE(v->viewport()->paintingActive());
    EXPECT_EQ(v->verticalHeader()->count(), seite() + 1);
    const int unten = seite() - 1;  // the last whole row on the screen, well below the damage
    EXPECT_EQ(gezeigt->data(gezeigt->index(unten, 0)).toString(), QStringLiteral("Kunde %1").arg(oben + unten + 1, 5, 10, QLatin1Char('0')));
    EXPECT_FALSE(v->grab().isNull());
    grid->VerticalScrollBar()->setValue(0);
    EXPECT_EQ(gezeigt->data(gezeigt->index(0, 0)).toString(), QStringLiteral("Kunde 00001"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    TestEnv::Dialogs().Clear();
}

// The grid shows a whole database; binding another whose record count cannot be read (the last
// page of its records damaged) fails, and the model stays as it was: no reset left open, the
// same rows shown.
TEST(DatenGridSchaden, ACountThatCannotBeReadLeavesTheModelWholeAsItWas) {
    const QString gut = DbTest::MakeKunden(100000, QStringLiteral("Gut"));
    {
        auto db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(gut), 0);
        for (long i = 1; i <= 5; ++i) db->Storage().Einfuegen({QStringLiteral("Gut %1").arg(i), QStringLiteral("Ort"), QString(), QString(), QString::number(i), QString()});
    }
    const QString kaputt = DbTest::MakeKunden(100000, QStringLiteral("Kaputt"));
    FuelleUndBeschaedige(kaputt, kSaetze);
    auto a = clsTLDB::Create();
    ASSERT_EQ(a->Oeffnen(gut), 0);
    auto b = clsTLDB::Create();
    ASSERT_EQ(b->Oeffnen(kaputt), 0);

    DatenGridModel m;
    QTableView v;
    v.setModel(&m);
    m.Bind(a->RecordSet(), 0, nullptr);
    ASSERT_EQ(m.rowCount(), 5);
    QSignalSpy vor(&m, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy nach(&m, &QAbstractItemModel::modelReset);
    bool gescheitert = false;
    try {
        m.Bind(b->RecordSet(), 0, nullptr);
    } catch (const TLError&) {
        gescheitert = true;
    }
    EXPECT_TRUE(gescheitert);
    EXPECT_EQ(vor.count(), nach.count());
    EXPECT_EQ(m.RecordSet()->DatenBank(), a);
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(v.verticalHeader()->count(), 5);
    EXPECT_EQ(m.data(m.index(4, 0)).toString(), QStringLiteral("Gut 5"));
}
