// The grid and another program on one database: a cell typed over a row that the other program
// saved since the grid read it is refused and told, never written over what is stored; an
// active grid shows the other program's saves without being activated again.
#include "platform/storage/DbTestSupport.h"
#include "support/TestStorage.h"

#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>

namespace {

// The other program: stores text args[3] in field args[2] of record args[1] of database args[0].
int FeldSpeichern(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    clsTLRecordPtr r = db ? db->Record(args.value(1).toLong()) : nullptr;
    if (!r) return 2;
    r->SetFeld(args.value(2).toLong(), args.value(3));
    r->Speichern();
    return 0;
}
TestEnv::Child feldSpeichern("grid-feld-speichern", FeldSpeichern);

// The other program marks record args[1] of database args[0] deleted.
int Loeschen(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    db->Storage().SetGeloescht(args.value(1).toLong(), true);
    return 0;
}
TestEnv::Child loeschen("grid-loeschen", Loeschen);

// Record 1 "Berg" in "Bonn", 2 "Adler", 3 "Cramer"; in name order Berg is the second row.
class DatenGridFremd : public testing::Test {
protected:
    void SetUp() override {
        Units::SetFactors(15, 15);
        pfad = DbTest::MakeKunden();
        db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(pfad), 0);
        for (const auto& [name, ort] : {std::pair{"Berg", "Bonn"}, {"Adler", "Aachen"}, {"Cramer", "Celle"}}) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, QString::fromLatin1(name));
            r->SetFeld(2, QString::fromLatin1(ort));
            r->Speichern();
        }
        db->SetIndex(1);
        grid = new DatenGrid(&window);
        window.resize(600, 400);
        grid->resize(600, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->SetDatabase(db);
        ASSERT_TRUE(grid->Suchen(QStringLiteral("Berg")));
        ASSERT_EQ(grid->Result(), 1);
    }
    // The other program saves text into the place of record 1 and has ended.
    void AndererSpeichert(const QString& text) { Anderer(QStringLiteral("grid-feld-speichern"), {QStringLiteral("1"), QStringLiteral("2"), text}); }
    // The other program stores text in field feld of record nr and has ended.
    void AndererSpeichert(long nr, long feld, const QString& text) {
        Anderer(QStringLiteral("grid-feld-speichern"), {QString::number(nr), QString::number(feld), text});
    }
    void Anderer(const QString& name, const QStringList& args) {
        QProcess p;
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(name, QStringList{pfad} + args));
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(p.exitCode(), 0);
    }
    // The place of record 1 as the engine's own client reads it.
    QString Gespeichert() const { return ReadBackStorage(pfad, QStringLiteral("SELECT f2 FROM records WHERE nr = 1")); }
    // The place the grid shows in record 1's row.
    QString Gezeigt() const {
        DatenGridModel* m = grid->Model();
        return m->data(m->index(m->RowOf(1), 1)).toString();
    }
    // The open cell editor (a closed one may wait for its deletion, hidden).
    QLineEdit* Editor() const {
        for (QLineEdit* e : grid->View()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }

    QWidget window;
    DatenGrid* grid = nullptr;
    clsTLDBPtr db;
    QString pfad;
};

}  // namespace

// The user types into the place of the row shown for record 1, by keys: with nobody else the text
// is stored; when the other program saved the record before the first key or while the cell was
// being typed, the edit is refused with the message of a refused save, nothing is written over the
// other program's text, and the grid shows what is stored.
TEST_F(DatenGridFremd, ACellTypedOverARowSavedElsewhereIsRefusedAndTheRowReadAgain) {
    enum Wann { Niemand, VorDemTippen, BeimTippen };
    for (Wann wann : {Niemand, VorDemTippen, BeimTippen}) {
        SCOPED_TRACE(int(wann));
        const QString anderer = QStringLiteral("Köln %1").arg(int(wann));
        const QString getippt = QStringLiteral("Getippt %1").arg(int(wann));
        ASSERT_TRUE(grid->Suchen(QStringLiteral("Berg")));
        QTableView* v = grid->View();
        v->setFocus();
        const QModelIndex zelle = v->model()->index(grid->AktuelleZeile() - grid->TopRow(), 1);
        v->setCurrentIndex(zelle);
        TestEnv::Dialogs().Clear();
        // The row on the screen is now older than the record: this program has not turned its
        // event loop since the other one saved.
        if (wann == VorDemTippen) AndererSpeichert(anderer);
        QTest::keyClick(v, 'G');  // the first letter opens the cell's editor over its text
        QLineEdit* editor = Editor();
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->text(), QStringLiteral("G"));
        if (wann == BeimTippen) {
            AndererSpeichert(anderer);
            // The grid hears of the save (as its timer and a return to the front have it) while
            // the cell is being typed: the cell keeps its text.
            grid->RefreshIfChanged();
            QApplication::processEvents();
            ASSERT_EQ(Editor(), editor);
        }
        QTest::keyClicks(editor, getippt.mid(1));
        ASSERT_EQ(editor->text(), getippt);
        if (wann != Niemand) TestEnv::Dialogs() << MB::IdOK;
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        if (wann == Niemand) {
            EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
            EXPECT_EQ(Gespeichert(), getippt);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Gezeigt() == getippt; }, 5000)) << Gezeigt().toStdString();
            continue;
        }
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
                  QStringLiteral("Der Datensatz 1 („Berg“) wurde inzwischen in einem anderen Fenster oder Programm geändert. Ihre "
                                 "Änderungen wurden nicht gespeichert, damit die dort gespeicherten nicht überschrieben werden."));
        EXPECT_EQ(Gespeichert(), anderer);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Gezeigt() == anderer; }, 5000)) << Gezeigt().toStdString();
        // Typed again over the row as it is now shown, the text is stored.
        ASSERT_TRUE(grid->Suchen(QStringLiteral("Berg")));
        v->setCurrentIndex(v->model()->index(grid->AktuelleZeile() - grid->TopRow(), 1));
        QTest::keyClick(v, 'Z');
        ASSERT_TRUE(Editor());
        QTest::keyClicks(Editor(), QStringLiteral("weiter Versuch %1").arg(int(wann)));
        QTest::keyClick(Editor(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(Gespeichert(), QStringLiteral("Zweiter Versuch %1").arg(int(wann)));
    }
}

// The grid's window stays the active one while the other program saves: the grid shows the save
// by itself, without coming to the front again.
TEST_F(DatenGridFremd, AnActiveGridShowsAnotherProgramsSave) {
    EXPECT_EQ(Gezeigt(), QStringLiteral("Bonn"));
    AndererSpeichert(QStringLiteral("Köln"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Gezeigt() == QStringLiteral("Köln"); }, 10000)) << Gezeigt().toStdString();
    EXPECT_EQ(grid->Result(), 1);
}

// Another program's saves while the grid shows their records: a row whose place in the order the
// save kept is read there alone (the server's notice names the record; the local files only say
// that something changed, and the grid reads anew), a deletion mark shows in its row's header, and
// a name that moves a record puts it at its new place, the current row staying on its record, also
// when the record moved from before the screen to behind it.
TEST_F(DatenGridFremd, AnotherProgramsSavesReadTheirRowsAloneOrMoveTheirRecords) {
    DatenGridModel* m = grid->Model();
    auto Name = [&](int r) { return m->data(m->index(r, 0)).toString(); };
    auto Kopf = [&](int r) { return m->headerData(r, Qt::Vertical).toString(); };
    const bool benannt = RunEngine() == Engine::Pg;

    long gelesen = m->RowsRead();
    AndererSpeichert(1, 2, QStringLiteral("Köln"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Gezeigt() == QStringLiteral("Köln"); }, 10000)) << Gezeigt().toStdString();
    if (benannt) {
        EXPECT_EQ(m->RowsRead() - gelesen, 1);
    }
    EXPECT_EQ(grid->Result(), 1);
    EXPECT_EQ(grid->AktuelleZeile(), 1);

    gelesen = m->RowsRead();
    Anderer(QStringLiteral("grid-loeschen"), {QStringLiteral("3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Kopf(2) == QStringLiteral("3 ") + GeloeschtMarke(); }, 10000)) << Kopf(2).toStdString();
    if (benannt) {
        EXPECT_EQ(m->RowsRead() - gelesen, 1);
    }
    EXPECT_EQ(grid->Result(), 1);

    struct Fall {
        long nr;
        QString name;
        QStringList reihe;  // the names in the grid's order afterwards
        int aktuell;        // the row of record 1, the current one
    };
    const Fall faelle[] = {
        {1, QStringLiteral("Zander"), {QStringLiteral("Adler"), QStringLiteral("Cramer"), QStringLiteral("Zander")}, 2},
        {2, QStringLiteral("Zoe"), {QStringLiteral("Cramer"), QStringLiteral("Zander"), QStringLiteral("Zoe")}, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        AndererSpeichert(f.nr, 1, f.name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Name(2) == f.reihe.last(); }, 10000)) << Name(2).toStdString();
        for (int r = 0; r < f.reihe.size(); ++r) EXPECT_EQ(Name(r), f.reihe.at(r)) << r;
        EXPECT_EQ(grid->Result(), 1);
        EXPECT_EQ(grid->AktuelleZeile(), f.aktuell);
    }

    // More records than the screen shows, the current one at the bottom: a record above the
    // screen moves behind it, and every row on the screen moves up by one.
    std::vector<QStringList> saetze;
    for (int i = 0; i < 100; ++i) saetze.push_back({QStringLiteral("M %1").arg(i, 3, 10, QLatin1Char('0')), QString()});
    std::size_t geschrieben = 0;
    db->Storage().ReiheEinfuegen(saetze, geschrieben);
    ASSERT_EQ(geschrieben, saetze.size());
    grid->Refresh();
    ASSERT_EQ(m->rowCount(), 103);
    ASSERT_TRUE(grid->Suchen(QStringLiteral("Zoe")));
    ASSERT_EQ(grid->AktuelleZeile(), 102);
    ASSERT_EQ(Name(1), QStringLiteral("M 000"));
    ASSERT_GT(grid->TopRow(), 1);
    const long zoe = grid->Result();
    AndererSpeichert(4, 1, QStringLiteral("Zz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Name(102) == QStringLiteral("Zz"); }, 10000)) << Name(102).toStdString();
    EXPECT_EQ(Name(1), QStringLiteral("M 001"));
    EXPECT_EQ(grid->Result(), zoe);
    EXPECT_EQ(grid->AktuelleZeile(), 101);
    EXPECT_EQ(Name(grid->AktuelleZeile()), QStringLiteral("Zoe"));
}
