// The record mask of a database window and what else reaches its record: the edit lock across
// a refresh when another object saves the record, grid cell edits of a held record, the chain
// and extra-field tables that keep the record they were opened for, a new record's chain rows
// and closing the mask with a changed chain table. Stored values are read back with plain SQLite.
#include "DatenbankMaskeSupport.h"

#include "lists/GridTestSupport.h"
#include "lists/frmKettenTab.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/controls/tlTabelle.h"

#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QThread>

#include <cstdio>
#include <functional>

using namespace MaskeTest;

namespace {

// Holds record args[1] locked, as a mask of another program does, until <path>.stop exists.
int EditorenHalten(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    clsTLRecordPtr r = db ? db->Record(args.value(1).toLong()) : nullptr;
    if (!r || !r->Sperren(1)) return 3;
    std::fprintf(stdout, "READY\n");
    std::fflush(stdout);
    for (int i = 0; i < 300 && !QFile::exists(args.value(0) + QStringLiteral(".stop")); ++i) QThread::msleep(100);
    return 0;
}
TestEnv::Child editorenHalten("editoren-halten", EditorenHalten);

struct FremdeMaske {
    QString path;
    QProcess p;
    FremdeMaske(const QString& pfad, long nr) : path(pfad) {
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("editoren-halten"), {pfad, QString::number(nr)}));
        EXPECT_TRUE(p.waitForStarted(10000));
        EXPECT_TRUE(p.waitForReadyRead(10000));
    }
    ~FremdeMaske() {
        QFile(path + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
        p.waitForFinished(10000);
        QFile::remove(path + QStringLiteral(".stop"));
    }
};

// One number read with plain SQLite from the database's file.
long Zahl(const QString& dbd, const QString& sql) {
    sqlite3* db = nullptr;
    long out = -1;
    if (sqlite3_open_v2((dbd + QStringLiteral("/Daten.sqlite")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = static_cast<long>(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Rows of a table as "a|b" lines, read with plain SQLite.
QStringList Zeilen(const QString& dbd, const QString& sql) {
    sqlite3* db = nullptr;
    QStringList out;
    if (sqlite3_open_v2((dbd + QStringLiteral("/Daten.sqlite")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                QStringList z;
                for (int i = 0; i < sqlite3_column_count(s); ++i)
                    z << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
                out << z.join(QLatin1Char('|'));
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

class MaskeEditoren : public DatenbankFenster {
protected:
    // Kunden: 1 name, 2 a chain of two text columns, 3 extra fields; records Adler and Berg.
    QString Kunden() {
        return MakeDb(QStringLiteral("Kunden"),
                      {Feld(QStringLiteral("&Name")), Feld(QStringLiteral("&Kontakte"), 38), Feld(QStringLiteral("E&xtras"), 86)},
                      {{1, 0, 0}}, {{QStringLiteral("Adler")}, {QStringLiteral("Berg")}});
    }
    // F9 in field i of the mask: the field's editor.
    void Editor(long i) {
        Maske()->IO(i)->SetFocus();
        Key(Qt::Key_F9);
        Settle();
    }
    // The one open chain or extra-field table window, or nullptr.
    frmKettenTab* Tabelle() const {
        frmKettenTab* out = nullptr;
        int n = 0;
        for (QMdiSubWindow* sw : main->MdiArea()->subWindowList())
            if (auto* k = qobject_cast<frmKettenTab*>(sw->widget()); k && k->Loaded()) {
                out = k;
                ++n;
            }
        return n == 1 ? out : nullptr;
    }
    // Types text into the grid's cell (row, column) as a user does, then Enter.
    static void ZelleTippen(frmDatengridMDI* grid, int row, int column, const QString& text) {
        QTableView* view = grid->Grid()->View();
        const QModelIndex ix = view->model()->index(row, column);
        view->setCurrentIndex(ix);
        view->edit(ix);
        auto* ed = view->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        ed->selectAll();
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Return);
        Settle();
    }
};

// ---- the edit lock

TEST_F(MaskeEditoren, TheLockHoldsWhileTheMaskShowsTheRecordAcrossARefresh) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("0"));
    // Another object of this program saves the shown record twice: the mask shows the change
    // and still holds the record.
    for (const QString& ort : {QStringLiteral("01067 Dresden"), QStringLiteral("04109 Leipzig")}) {
        clsTLRecordPtr anderer = Common().OpenDatabase(path)->Record(1);
        anderer->SetFeld(5, ort);
        anderer->Speichern();
        anderer.reset();
        Settle();
        EXPECT_EQ(Maske()->IO(5)->Text(), ort);
        EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("0")) << ort.toStdString();
    }
    // The mask's save keeps the other change and ends the lock.
    Type(Maske(), 1, QStringLiteral("Adlerhorst"));
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adlerhorst"));
    EXPECT_EQ(Stored(dbd, 1, 5), QStringLiteral("04109 Leipzig"));
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));
}

TEST_F(MaskeEditoren, AGridEditOfAHeldRecordIsRefusedAndAFreeOneStoredUnderItsLock) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Cramer")});
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    {
        // Record 1 held by a mask of another program.
        FremdeMaske fremd(path, 1);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        ZelleTippen(grid, 0, 0, QStringLiteral("Xaver"));
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, GesperrtMeldung());
        EXPECT_EQ(shown[0].title, GesperrtTitel());
        EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adler"));
        EXPECT_EQ(grid->Grid()->Model()->data(grid->Grid()->Model()->index(0, 0)).toString(), QStringLiteral("Adler"));
    }
    // Record 2 held by this program's own mask: refused too; the mask's save stands.
    Zeige(grid, 1);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Bergmann"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdOK;
    ZelleTippen(grid, 1, 0, QStringLiteral("Zwischendurch"));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, GesperrtMeldung());
    Maske()->activateWindow();
    Maske()->IO(1)->SetFocus();
    Key(Qt::Key_F10);
    Settle();
    EXPECT_EQ(Stored(dbd, 2, 1), QStringLiteral("Bergmann"));
    // A record nobody holds is stored, and its lock ends with the edit.
    TestEnv::Dialogs().Clear();
    ZelleTippen(grid, 2, 0, QStringLiteral("Cramerius"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(Stored(dbd, 3, 1), QStringLiteral("Cramerius"));
    EXPECT_EQ(SperreVonAussen(path, 3), QStringLiteral("1"));
}

// ---- editors keep their record

TEST_F(MaskeEditoren, AnOpenExtraFieldTableKeepsTheMaskOnItsRecord) {
    const QString path = Kunden();
    const QString dbd = path + QStringLiteral(".DBD");
    {
        clsTLRecordPtr b = Common().OpenDatabase(path)->Record(2);
        b->ZusatzfeldSetzen(QStringLiteral("FARBE"), QStringLiteral("grün"));
        b->Speichern();
    }
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Kunden"));
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    Editor(3);
    frmKettenTab* k = Tabelle();
    ASSERT_NE(k, nullptr);
    k->Tabelle()->DatenSetzen({{QStringLiteral("FARBE")}, {QStringLiteral("blau")}});
    k->Tabelle()->SetGeaendert(true);
    // Record 2 chosen in the grid meanwhile: the mask stays on record 1.
    Zeige(grid, 1);
    ASSERT_TRUE(Maske());
    EXPECT_EQ(Maske()->IO(1)->Text(), QStringLiteral("Adler"));
    EXPECT_EQ(Tabelle(), k);
    Shot(Maske(), QStringLiteral("Kunden-Maske-bleibt-beim-Datensatz"));
    EXPECT_EQ(SperreVonAussen(path, 2), QStringLiteral("1"));
    // The table's save goes to record 1, the mask's save stores it; record 2 keeps its own.
    k->cmdButtons_Click(1);
    Settle();
    Maske()->IO(1)->SetFocus();
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Zeilen(dbd, QStringLiteral("SELECT satz, name, wert FROM zusatz ORDER BY satz, pos")),
              (QStringList{QStringLiteral("1|FARBE|blau"), QStringLiteral("2|FARBE|grün")}));
}

TEST_F(MaskeEditoren, ANewRecordsChainIsStoredWithItAndCancelLeavesNothing) {
    const QString path = Kunden();
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Kunden"));
    const QString rows = QStringLiteral("SELECT satz, f1, f2 FROM kette2 ORDER BY satz, pos");
    struct Fall {
        const char* was;
        Qt::Key taste;
        long records;
        QStringList kette;
    } faelle[] = {
        {"Escape cancels the new record", Qt::Key_Escape, 2, {}},
        {"F10 stores it with its rows", Qt::Key_F10, 3, {QStringLiteral("3|Anna|0351"), QStringLiteral("3|Bernd|040")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Befehl(grid, 2);
        ASSERT_TRUE(Maske());
        Type(Maske(), 1, QStringLiteral("Neu"));
        Editor(2);
        frmKettenTab* k = Tabelle();
        ASSERT_NE(k, nullptr);
        k->Tabelle()->DatenSetzen({{QStringLiteral("Anna"), QStringLiteral("Bernd")}, {QStringLiteral("0351"), QStringLiteral("040")}});
        k->cmdButtons_Click(1);
        Settle();
        ASSERT_EQ(Tabelle(), nullptr);
        // Nothing is stored before the mask's own save.
        EXPECT_EQ(Zahl(dbd, QStringLiteral("SELECT ifnull(max(nr), 0) FROM records")), 2);
        EXPECT_EQ(Zahl(dbd, QStringLiteral("SELECT count(*) FROM kette2")), 0);
        EXPECT_EQ(Maske()->IO(2)->Text(), QStringLiteral("KETTE"));
        Maske()->IO(1)->SetFocus();
        Key(f.taste);
        Settle();
        EXPECT_TRUE(Masks().isEmpty());
        EXPECT_EQ(Zahl(dbd, QStringLiteral("SELECT ifnull(max(nr), 0) FROM records")), f.records);
        EXPECT_EQ(Zeilen(dbd, rows), f.kette);
    }
    EXPECT_EQ(Stored(dbd, 3, 1), QStringLiteral("Neu"));
}

// A chain whose rows are records: a row saved in its own mask while the record is new is kept
// by the record and stored with it, changed there again in place; Escape leaves neither.
TEST_F(MaskeEditoren, ANewRecordsChainRecordIsStoredWithItAndCancelLeavesNothing) {
    const QString path = MakeDb(QStringLiteral("Termine"), {Feld(QStringLiteral("&Name")), Feld(QStringLiteral("&Besuche"), 38, {}, 2)},
                                {{1, 0, 0}}, {{QStringLiteral("Adler")}});
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Termine"));
    const QString rows = QStringLiteral("SELECT satz, f1 FROM kette2 ORDER BY satz, pos");
    struct Fall {
        const char* was;
        Qt::Key taste;
        long records;
        QStringList kette;
    } faelle[] = {
        {"Escape cancels the new record", Qt::Key_Escape, 1, {}},
        {"F10 stores it with its row", Qt::Key_F10, 2, {QStringLiteral("2|Anna Berg")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Befehl(grid, 2);
        frmIOM* eltern = Maske();
        ASSERT_TRUE(eltern);
        Type(eltern, 1, QStringLiteral("Neu"));
        Editor(2);
        frmDatengridMDI* kette = nullptr;
        for (QMdiSubWindow* sw : main->MdiArea()->subWindowList())
            if (auto* g = qobject_cast<frmDatengridMDI*>(sw->widget()); g && g != grid && g->Loaded()) kette = g;
        ASSERT_NE(kette, nullptr);
        // A row typed in its own mask, then shown again and changed there.
        const auto zeile = [&](const std::function<void()>& oeffnen, const QString& text) {
            oeffnen();
            Settle();
            frmIOM* z = nullptr;
            for (frmIOM* m : Masks())
                if (m != eltern) z = m;
            ASSERT_NE(z, nullptr);
            Type(z, 1, text);
            Key(Qt::Key_F10);
            Settle();
            EXPECT_EQ(Masks(), QList<frmIOM*>{eltern});
        };
        zeile([&] { kette->cmdButton(2)->click(); }, QStringLiteral("Anna"));
        zeile([&] {
            ASSERT_TRUE(kette->Grid()->GeheZuZeile(0));
            kette->cmdButton(1)->click();
        }, QStringLiteral("Anna Berg"));
        // Nothing is stored before the record's own save; the grid and the marker show the row.
        EXPECT_EQ(Zahl(dbd, QStringLiteral("SELECT ifnull(max(nr), 0) FROM records")), 1);
        EXPECT_EQ(Zahl(dbd, QStringLiteral("SELECT count(*) FROM kette2")), 0);
        QAbstractItemModel* model = kette->Grid()->View()->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Anna Berg"));
        EXPECT_EQ(eltern->IO(2)->Text(), QStringLiteral("KETTE"));
        EXPECT_EQ(eltern->IO(1)->Text(), QStringLiteral("Neu"));
        eltern->IO(1)->SetFocus();
        Key(f.taste);
        Settle();
        EXPECT_TRUE(Masks().isEmpty());
        EXPECT_EQ(Zahl(dbd, QStringLiteral("SELECT ifnull(max(nr), 0) FROM records")), f.records);
        EXPECT_EQ(Zeilen(dbd, rows), f.kette);
    }
    EXPECT_EQ(Stored(dbd, 2, 1), QStringLiteral("Neu"));
}

TEST_F(MaskeEditoren, ClosingTheMaskWithAChangedChainTableAsksFirst) {
    const QString path = Kunden();
    const QString dbd = path + QStringLiteral(".DBD");
    const QString rows = QStringLiteral("SELECT satz, f1, f2 FROM kette2 ORDER BY satz, pos");
    struct Fall {
        const char* was;
        int antwort;
        QStringList kette;
    } faelle[] = {
        {"No discards the rows", MB::IdNo, {}},
        {"Yes stores them", MB::IdYes, {QStringLiteral("1|Anna|0351")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Kunden"));
        Zeige(grid, 0);
        ASSERT_TRUE(Maske());
        Editor(2);
        frmKettenTab* k = Tabelle();
        ASSERT_NE(k, nullptr);
        k->Tabelle()->DatenSetzen({{QStringLiteral("Anna")}, {QStringLiteral("0351")}});
        k->Tabelle()->SetGeaendert(true);
        // The database window closes with its mask.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << f.antwort;
        grid->cmdButton(0)->click();
        Settle();
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
        EXPECT_TRUE(Masks().isEmpty());
        EXPECT_EQ(Zeilen(dbd, rows), f.kette);
        EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));
    }
}

}  // namespace
