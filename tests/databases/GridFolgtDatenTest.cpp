// The grid windows of a database show what is stored, without being opened again: a record saved
// from the mask ("Neu" and F10), an import, the record menu's "Datensatz löschen" and the runs
// that flag, reactivate and purge, in every grid window open on the database; a change by
// another process when the window is activated again (or earlier, on the grid's timer).
#include "DatenbankMaskeSupport.h"
#include "DatenbankenTestSupport.h"

#include "lists/GridTestSupport.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "support/TestStorage.h"
#include "wizard/frmTLAssistent.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

using namespace MaskeTest;

namespace {

// Another process: appends a record with name args[1] to the database args[0].
int Anfuegen(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    clsTLRecordPtr r = db ? db->NeuerRecord() : nullptr;
    if (!r) return 2;
    r->SetFeld(1, args.value(1));
    r->Speichern();
    return 0;
}
TestEnv::Child anfuegen("grid-anfuegen", Anfuegen);

// The deletion marks of the stored records in record order ("-" or "X"), read with the engine's
// own client.
QString Marken(const QString& dbd) {
    const QString pfad = dbd.left(dbd.size() - 4);
    QString out;
    for (const QString& z : ReadBackStorage(pfad, QStringLiteral("SELECT geloescht FROM records ORDER BY nr")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out += z == QLatin1String("0") ? QLatin1Char('-') : z == QLatin1String("1") ? QLatin1Char('X') : QLatin1Char('?');
    return out;
}

class GridFolgtDaten : public DatenbankFenster {
protected:
    // The names of the grid's rows, the row number marked "(X)" where the record is flagged.
    static QStringList Zeilen(frmDatengridMDI* grid) {
        DatenGridModel* m = grid->Grid()->Model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString kopf = m->headerData(r, Qt::Vertical).toString();
            out << m->data(m->index(r, 0)).toString() + (kopf.endsWith(QLatin1String("(X)")) ? QStringLiteral(" (X)") : QString());
        }
        return out;
    }
    static QString Aktuell(frmDatengridMDI* grid) { return grid->Record() ? grid->Record()->Feld(1) : QString(); }
};

}  // namespace

TEST_F(GridFolgtDaten, ANewRecordFromTheMaskShowsAtItsPlaceInEveryGrid) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")});
    frmDatengridMDI* erstes = Oeffne(path, QStringLiteral("Adressen"));
    frmDatengridMDI* zweites = Oeffne(path, QStringLiteral("Adressen 2"));
    ASSERT_TRUE(erstes && zweites && erstes != zweites);
    ASSERT_TRUE(erstes->Grid()->Suchen(QStringLiteral("Cramer")));
    const QStringList vorher{QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Cramer")};
    EXPECT_EQ(Zeilen(erstes), vorher);

    // "Neu", a name, F10.
    Befehl(erstes, 2);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Bauer"));
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    const QStringList nachher{QStringLiteral("Adler"), QStringLiteral("Bauer"), QStringLiteral("Berg"), QStringLiteral("Cramer")};
    EXPECT_EQ(Zeilen(erstes), nachher);
    EXPECT_EQ(Zeilen(zweites), nachher);
    // A picture of the main window as the user sees it now.
    QString dir = qEnvironmentVariable("VELINOR_MASK_SHOTS");
    if (dir.isEmpty()) dir = TestEnv::Folder(QStringLiteral("shots"));
    QDir().mkpath(dir);
    EXPECT_TRUE(main->grab().save(dir + QStringLiteral("/NeuF10.png")));
    // The first window stays on its record.
    EXPECT_EQ(Aktuell(erstes), QStringLiteral("Cramer"));
    EXPECT_EQ(erstes->Grid()->AktuelleZeile(), 3);

    // An edited record moves to its new place and keeps being the current one.
    ASSERT_TRUE(erstes->Grid()->Suchen(QStringLiteral("Adler")));
    Befehl(erstes, 1);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Zander"));
    Key(Qt::Key_F10);
    Settle();
    const QStringList geaendert{QStringLiteral("Bauer"), QStringLiteral("Berg"), QStringLiteral("Cramer"), QStringLiteral("Zander")};
    EXPECT_EQ(Zeilen(erstes), geaendert);
    EXPECT_EQ(Zeilen(zweites), geaendert);
    EXPECT_EQ(Aktuell(erstes), QStringLiteral("Zander"));
}

TEST_F(GridFolgtDaten, AnImportShowsAtOnce) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg")});
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    ASSERT_TRUE(grid);
    const QString csv = TestEnv::Folder(QStringLiteral("import")) + QStringLiteral("/Liste.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Name 1;Name 2\r\n");
    for (int i = 1; i <= 40; ++i) f.write(QStringLiteral("Import %1;Vorname\r\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
    f.close();

    TestEnv::Dialogs() << 1;  // CSV-Datei
    Befehl(grid, 11);
    frmTLAssistent* w = nullptr;
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
        if (auto* a = qobject_cast<frmTLAssistent*>(s->widget())) w = a;
    ASSERT_TRUE(w);
    TestEnv::Dialogs() << csv;
    qobject_cast<QPushButton*>(w->Data(2)->Control.data())->click();
    TestEnv::Dialogs() << 1;  // the notice about automatic assignments
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
    w->MainButton(1)->click();
    Settle();
    EXPECT_EQ(grid->Grid()->Model()->rowCount(), 41);
    EXPECT_EQ(Zeilen(grid).first(), QStringLiteral("Berg"));
    EXPECT_EQ(Zeilen(grid).at(1), QStringLiteral("Import 01"));
    EXPECT_EQ(Aktuell(grid), QStringLiteral("Berg"));
}

TEST_F(GridFolgtDaten, DeleteRecordMarksTheCurrentOneAndTheRunsShow) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Adler"), QStringLiteral("Cramer")});
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->Grid()->Suchen(QStringLiteral("Berg")));

    // "Datei > Datensatz löschen": the current record is marked, in the file and in the grid.
    // The user is asked first, as the commands that mark every record ask; "Nein" marks nothing.
    long id = 101;
    ArgDictPtr args = std::make_shared<ArgDict>();
    TestEnv::Dialogs() << MB::IdNo;
    grid->MenuVerteiler(id, args);
    Settle();
    EXPECT_EQ(Marken(dbd), QStringLiteral("---"));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Möchten Sie diesen Datensatz jetzt löschen?"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags & MB::ButtonMask, MB::YesNo);
    TestEnv::Dialogs() << MB::IdYes;
    grid->MenuVerteiler(id, args);
    Settle();
    EXPECT_EQ(Marken(dbd), QStringLiteral("X--"));
    EXPECT_EQ(Zeilen(grid), (QStringList{QStringLiteral("Adler"), QStringLiteral("Berg (X)"), QStringLiteral("Cramer")}));
    EXPECT_EQ(Aktuell(grid), QStringLiteral("Berg"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);

    // The reactivation run takes the mark off.
    Befehl(grid, 10);
    Settle();
    EXPECT_EQ(Marken(dbd), QStringLiteral("---"));
    EXPECT_EQ(Zeilen(grid), (QStringList{QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Cramer")}));

    // The purge removes the marked record; the grid stays on its record under its new number.
    ASSERT_TRUE(grid->Grid()->Suchen(QStringLiteral("Berg")));
    TestEnv::Dialogs() << MB::IdYes;
    grid->MenuVerteiler(id, args);
    ASSERT_TRUE(grid->Grid()->Suchen(QStringLiteral("Cramer")));
    TestEnv::Dialogs() << MB::IdYes;
    Befehl(grid, 6);
    Settle();
    EXPECT_EQ(Marken(dbd), QStringLiteral("--"));
    EXPECT_EQ(Zeilen(grid), (QStringList{QStringLiteral("Adler"), QStringLiteral("Cramer")}));
    EXPECT_EQ(Aktuell(grid), QStringLiteral("Cramer"));
    EXPECT_EQ(grid->Record()->SatzNr(), 2);
}

TEST_F(GridFolgtDaten, AnotherProcessesRecordShowsWhenTheWindowIsActivated) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Cramer")});
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    frmDatengridMDI* zweites = Oeffne(path, QStringLiteral("Adressen 2"));
    ASSERT_TRUE(grid && zweites);
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("grid-anfuegen"), {path, QStringLiteral("Adler")}));
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0);
    Settle();
    // The grid shows the change when it comes to the front at the latest. It may show it
    // already: the database server tells every workstation at once, and a shown grid asks the
    // local files on a timer.
    main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(grid->OuterWindow()));
    Settle();
    EXPECT_EQ(Zeilen(grid), (QStringList{QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Cramer")}));
}

// The program comes back to the front (its main window deactivated and activated again, as when
// the user returns from another program) while only one grid window is open: a record another
// process added meanwhile shows, without any other child window being activated.
TEST_F(GridFolgtDaten, AnotherProcessesRecordShowsWhenTheProgramIsActiveAgain) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Cramer")});
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    ASSERT_TRUE(grid);
    Settle();
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1);
    // The offscreen platform has no other program to hand the focus to: the desktop's report that
    // the program lost and regained it is given as the desktop gives it.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QProcess p;
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("grid-anfuegen"), {path, QStringLiteral("Adler")}));
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0);
    Settle();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    Settle();
    EXPECT_EQ(Zeilen(grid), (QStringList{QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Cramer")}));
}

// Three records saved one after another by another program (one of them sorting first): the
// grid shows each and stays on the record the user had chosen, on either engine.
TEST_F(GridFolgtDaten, AfterThreeSavesElsewhereTheGridStaysOnItsRecord) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Berg"), QStringLiteral("Cramer")});
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->Grid()->Suchen(QStringLiteral("Cramer")));
    int n = 2;
    for (const QString& name : {QStringLiteral("Adler"), QStringLiteral("Dorn"), QStringLiteral("Bauer")}) {
        SCOPED_TRACE(name.toStdString());
        QProcess p;
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("grid-anfuegen"), {path, name}));
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitCode(), 0);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        Settle();
        EXPECT_EQ(Zeilen(grid).size(), ++n);
        EXPECT_TRUE(Zeilen(grid).contains(name));
        EXPECT_EQ(Aktuell(grid), QStringLiteral("Cramer"));
    }
}
