// The grid window over a real Adressen database: opening, the stored index, the layout keys of
// the masks chooser with the widths in the registry file, the reset of the widths, the address
// of the current record, the button protocol, the keys and the delete and reactivate runs.
#include "FremderSchreiber.h"
#include "GridTestSupport.h"
#include "ListsTestSupport.h"
#include "core/Fehlerwacht.h"
#include "lists/frmDatengridMDI.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/DatenGridModel.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

namespace {

// Key of the standard layout. A mask's layout lies below it, as in "\\Kurz", and the stored index
// lies in the key itself.
const QString kKey = QStringLiteral("DEDovuz\\Datenbanken\\Adressen");
// A width as the grid keeps it (whole screen pixels).
int Px(int twips) { return Units::PixelsToTwipsX(Units::TwipsToPixelsX(twips)); }

// Loads, sizes and shows a window before a test opens a database in it. Visibility checks and key
// presses need it shown. The pointer destroys the window at the end of the scope, so windows of
// successive loop passes do not overlap.
struct Window {
    std::unique_ptr<frmDatengridMDI> w = std::make_unique<frmDatengridMDI>();
    Window() {
        w->Load();
        w->resize(800, 500);
        w->show();
    }
};

TEST(frmDatengridMDI, OpeningByPath) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    // Makes a database folder without a control file. It has to be refused like a folder that does
    // not exist, with the same message.
    QDir().mkpath(TestEnv::Folder(QStringLiteral("leer")) + QStringLiteral("/Leer.DBD"));
    struct Case {
        QString pfad;
        long result;
        bool message;
    } cases[] = {{TestEnv::Folder(QStringLiteral("x")) + QStringLiteral("/Fehlt"), -1, true},
                 {TestEnv::Folder(QStringLiteral("leer")) + QStringLiteral("/Leer"), -1, true},
                 {path + QStringLiteral(".dbd"), 0, false},
                 {path, 0, false}};
    for (const Case& c : cases) {
        // The driver keeps the dialogs it has shown, so the count for each case starts from an
        // emptied list.
        TestEnv::Dialogs().Clear();
        Window win;
        if (c.message) TestEnv::Dialogs() << MB::IdOK;
        EXPECT_EQ(win.w->OeffneGrid(c.pfad), c.result) << c.pfad.toStdString();
        // A failed opening leaves the window unloaded, so its owner cannot go on using it as an
        // empty grid.
        EXPECT_EQ(win.w->Loaded(), c.result == 0);
        if (c.message) {
            ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Datenbank \"") + c.pfad + QStringLiteral("\" existiert nicht."));
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Fehler"));
        } else {
            EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
            EXPECT_EQ(win.w->Grid()->Model()->rowCount(), 2);
            // The path ending in ".dbd" gives the same key as the plain path, so both ways of
            // opening share their stored widths.
            EXPECT_EQ(win.w->LayoutKey(), kKey);
        }
    }
}

TEST(frmDatengridMDI, ReadOnlyWindowAllowsNoEditingAndNoMenu) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    Window win;
    // Set before OeffneGrid, so the record set is already opened read-only and the model offers no
    // editable cells.
    win.w->SetReadOnly(true);
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    EXPECT_TRUE(win.w->ReadOnly());
    DatenGridModel* m = win.w->Grid()->Model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(win.w->RecordSet()->ReadOnly());
}

TEST(frmDatengridMDI, StoredIndexArgumentOrRecordOrder) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    struct Case {
        QString stored;
        long arg, expect;
    } cases[] = {{QStringLiteral("3"), 0, 3}, {QStringLiteral("3"), 2, 2}, {QString(), 0, 0}};
    for (const Case& c : cases) {
        // The value is deleted instead of skipped, because the earlier cases have left "3" under
        // the same key.
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(Common().RegDelete(RegRoot::CurrentUser, kKey, QStringLiteral("Index")));
        } else {
            EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, kKey, QStringLiteral("Index"), c.stored));
        }
        Window win;
        ASSERT_EQ(win.w->OeffneGrid(path, c.arg), 0);
        EXPECT_EQ(win.w->IndexObj()->IndexNr(), c.expect) << c.arg;
        // The database object has to follow the window's choice, otherwise grid and database would
        // disagree about the order.
        EXPECT_EQ(win.w->DatenBank()->Index(), c.expect);
    }
}

// The chooser switches masks; every mask keeps its own widths in the registry file.
TEST(frmDatengridMDI, LayoutKeysOfTheMasksChooser) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")});
    for (const auto& [name, n] : {std::pair{"Kurz", 2}, std::pair{"Lang", 4}, std::pair{"Daten", 3}, std::pair{"Adr", 3}})
        GridTest::AddMask(path, QString::fromLatin1(name), n);
    // Chooser entries: 1 (Standard), 2 Adr, 3 Daten, 4 Kurz, 5 Lang (sorted by name).
    struct Step {
        int choice;
        const char* key;
        // 0 means switch only. The last step returns to the standard layout without a new width,
        // so 3333 has to come back from what was kept.
        int width;
    } steps[] = {{4, "\\Kurz", 1111}, {5, "\\Lang", 2222}, {1, "", 3333}, {3, "\\Daten", 4444}, {2, "\\Adr", 5555}, {1, "", 0}};
    Window win;
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    win.w->Form_Activate();
    EXPECT_TRUE(win.w->cmdMasken()->isVisible());
    // This width belongs to the standard layout and is replaced by 3333 in the third step, so it
    // must turn up under none of the keys.
    win.w->SetCOLWIDTH(0, 999);
    for (const Step& s : steps) {
        // The chooser opens inside cmdMasken_Click, so its answer is queued first. The number is
        // the entry picked.
        TestEnv::Dialogs() << s.choice;
        win.w->cmdMasken_Click();
        EXPECT_EQ(win.w->LayoutKey(), kKey + QString::fromLatin1(s.key)) << s.choice;
        // The width is set after the switch and so belongs to the new mask. A switch that saved
        // under the wrong key would show up as a neighbour's width in the table below.
        if (s.width) win.w->SetCOLWIDTH(0, s.width);
    }
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Auswahl"));
    // The registry file is read after the window has unloaded, so the widths of the layout that
    // was open last are written as well.
    win.w->Unload();
    struct Stored {
        const char* key;
        int first;
    } stored[] = {{"", 3333}, {"\\Kurz", 1111}, {"\\Lang", 2222}, {"\\Daten", 4444}, {"\\Adr", 5555}};
    // The stored text joins the column widths with "|", and section 0 is the first column. A
    // missing entry becomes an empty string and fails the comparison. The expected value goes
    // through Px because widths are rounded to whole pixels: at 96 dpi a pixel is 15 twips, and
    // 1111 is no multiple of that.
    for (const Stored& s : stored)
        EXPECT_EQ(ListsTest::RegFile(kKey + QString::fromLatin1(s.key), QStringLiteral("Spaltenbreiten"))
                      .value_or(QString())
                      .section(QLatin1Char('|'), 0, 0),
                  QString::number(Px(s.first)))
            << s.key;
    // Reopened, each mask shows its own widths.
    Window again;
    // Opening starts with the standard layout, although other masks have stored widths too. They
    // are read when the chooser switches to them.
    ASSERT_EQ(again.w->OeffneGrid(path), 0);
    EXPECT_EQ(again.w->COLWIDTH(0), Px(3333));
    TestEnv::Dialogs() << 5;
    again.w->cmdMasken_Click();
    EXPECT_EQ(again.w->COLWIDTH(0), Px(2222));
    TestEnv::Dialogs() << 4;
    again.w->cmdMasken_Click();
    EXPECT_EQ(again.w->COLWIDTH(0), Px(1111));
}

TEST(frmDatengridMDI, StoredWidthsBeyondTheOwnFieldsAreNotApplied) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    QStringList tooMany;
    // Eighteen widths are more than the database has own fields. Such a list is ignored as a
    // whole, not applied to the columns that do exist.
    for (int i = 0; i < 18; ++i) tooMany << QStringLiteral("777");
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, kKey, QStringLiteral("Spaltenbreiten"), tooMany.join(QLatin1Char('|'))));
    Window a;
    ASSERT_EQ(a.w->OeffneGrid(path), 0);
    EXPECT_NE(a.w->COLWIDTH(0), 777);
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, kKey, QStringLiteral("Spaltenbreiten"), QStringLiteral("1200|800|2000")));
    a.w->Unload();
    // Unload stores the closing window's own widths under this key, so the list is written after
    // it. Otherwise the next window would read back the widths of the first one.
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, kKey, QStringLiteral("Spaltenbreiten"), QStringLiteral("1200|800|2000")));
    Window b;
    ASSERT_EQ(b.w->OeffneGrid(path), 0);
    EXPECT_EQ(b.w->COLWIDTH(0), Px(1200));
    EXPECT_EQ(b.w->COLWIDTH(1), Px(800));
    EXPECT_EQ(b.w->COLWIDTH(2), Px(2000));
    // Ctrl+Shift+R, answered Yes: the stored widths go.
    TestEnv::Dialogs() << MB::IdYes;
    // The key goes to the table view inside the grid, which is where the focus lies when a user
    // works in the list.
    QTest::keyClick(b.w->Grid()->View(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Möchten Sie die Original-Spaltenbreiten wieder herstellen?"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 292);
    // The entry itself is gone, not merely emptied, and the open window drops the old width at
    // once without being reopened.
    EXPECT_FALSE(ListsTest::RegFile(kKey, QStringLiteral("Spaltenbreiten")).has_value());
    EXPECT_NE(b.w->COLWIDTH(0), Px(1200));
}

TEST(frmDatengridMDI, AddressFromBoundFieldsAndFromThePlzCaption) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    Window win;
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    // Object hands out values by name, wrapped in a QVariant. The address comes as a shared
    // pointer and is tested before use.
    auto adr = win.w->Object(QStringLiteral("adresse"))->value<std::shared_ptr<Adresse>>();
    ASSERT_TRUE(adr);
    EXPECT_EQ(adr->NAME1, QStringLiteral("Adler"));
    // Postal code and town are joined into one line with a space.
    EXPECT_EQ(adr->PLZORT, QStringLiteral("10000 Ort"));
    // A database without bound fields: the four fields ending with the "PLZ" caption.
    const QString base = TestEnv::Folder(QStringLiteral("plz"));
    QDir().mkpath(base + QStringLiteral("/Kunden.DBD"));
    TestFiles::WriteBytes(base + QStringLiteral("/Kunden.DBD/Control.tld"),
                    TestDb::Lines({QStringLiteral("TL1,7"), QStringLiteral("0,1,1,10,1,\"Nr\""), QStringLiteral("0,2,1,10,1,\"Art\""),
                     QStringLiteral("0,3,1,10,1,\"Kunde\""), QStringLiteral("0,4,1,30,1,\"Name\""),
                     QStringLiteral("0,5,1,30,1,\"Name 2\""), QStringLiteral("0,6,1,30,1,\"Straße\""),
                     QStringLiteral("0,7,1,30,1,\"&PLZ/Ort\""), QStringLiteral("1, 1000, 0")}));
    {
        // The inner block releases the database before the window opens the same path.
        clsTLDBPtr db = clsTLDB::Create();
        ASSERT_EQ(db->Oeffnen(base + QStringLiteral("/Kunden")), 0);
        clsTLRecordPtr r = db->NeuerRecord();
        // Each value names its field, so the address shows where its parts came from. The caption
        // with "PLZ" is on field 7, hence NAME1, NAME2, STRASSE and PLZORT are fields 4, 5, 6 and
        // 7, while "Nr", "Art" and "Kunde" stay out.
        for (int i = 1; i <= 7; ++i) r->SetFeld(i, QStringLiteral("F%1").arg(i));
        r->Speichern();
    }
    Window k;
    ASSERT_EQ(k.w->OeffneGrid(base + QStringLiteral("/Kunden")), 0);
    adr = k.w->GetAdresse();
    ASSERT_TRUE(adr);
    EXPECT_EQ(QStringList({adr->NAME1, adr->NAME2, adr->STRASSE, adr->PLZORT}), (QStringList{"F4", "F5", "F6", "F7"}));
    EXPECT_EQ(k.w->Object(QStringLiteral("Record"))->value<clsTLRecordPtr>()->Feld(1), QStringLiteral("F1"));
    EXPECT_EQ(k.w->FileCaps(), 0L);
}

TEST(frmDatengridMDI, ButtonProtocolAndReceiverThatUnloads) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    Window win;
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    // Becomes button 2 and ties it to command 9. The button added next is number 3 and has no
    // command.
    win.w->AddCommand(9, QStringLiteral("Neun"), QString());
    win.w->AddButton(QStringLiteral("Frei"), QString());
    std::vector<QString> events;
    // Starts as true so that the later false proves both that the handler ran and that the button
    // was disabled meanwhile.
    bool enabledDuring = true;
    QObject::connect(win.w.get(), &frmDatengridMDI::ButtonClick, [&](long i) {
        events.push_back(QStringLiteral("B%1").arg(i));
        enabledDuring = win.w->cmdButton(2)->isEnabled();
        win.w->cmdButton(3)->click();  // dropped while busy
        // Unloading from inside the signal is allowed: the window still has to finish the click
        // and emit AfterButtonClick for button 0.
        if (i == 0) win.w->Unload();
    });
    QObject::connect(win.w.get(), &frmDatengridMDI::Command, [&](long id) { events.push_back(QStringLiteral("C%1").arg(id)); });
    QObject::connect(win.w.get(), &frmDatengridMDI::AfterButtonClick, [&](long i) { events.push_back(QStringLiteral("A%1").arg(i)); });
    win.w->cmdButton(2)->click();
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(win.w->cmdButton(2)->isEnabled());
    // Commands are switched by their id, not by the button number. An id that was never added,
    // such as 77, reads as disabled.
    win.w->SetCommandEnabled(9, false);
    EXPECT_FALSE(win.w->CommandEnabled(9));
    EXPECT_FALSE(win.w->CommandEnabled(77));
    win.w->SetCommandEnabled(9, true);
    // Esc on the grid clicks button 0, whose receiver unloads the window.
    QTest::keyClick(win.w->Grid()->View(), Qt::Key_Escape);
    // A click gives ButtonClick, then Command if the button has one, then AfterButtonClick. Button
    // 2 therefore leaves three entries and button 0 two, and the click on button 3 made from
    // inside the handler leaves none.
    EXPECT_EQ(events, (std::vector<QString>{"B2", "C9", "A2", "B0", "A0"}));
    EXPECT_FALSE(win.w->Loaded());
}

TEST(frmDatengridMDI, KeysReachTheOwnerAsTheTableSays) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    Window win;
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    std::vector<std::pair<int, int>> keys;
    QObject::connect(win.w.get(), &frmDatengridMDI::Tastendruck, [&](int k, int s) { keys.emplace_back(k, s); });
    int changes = 0;
    // Ctrl+W is reported through this signal and not through Tastendruck, so it is missing from
    // the key list below.
    QObject::connect(win.w.get(), &frmDatengridMDI::ChangeDataBase, [&] { ++changes; });
    QWidget* v = win.w->Grid()->View();
    QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(win.w->STRGPressed() || keys.empty());
    QTest::keyClick(v, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(changes, 1);
    QTest::keyClick(v, Qt::Key_F1);
    QTest::keyClick(v, Qt::Key_R);
    QTest::keyClick(v, Qt::Key_Delete);
    // Keys arrive as Windows virtual key codes, not as Qt key values: F1 is 112, R is 82 and
    // Delete is 46. Neither control combination is in the list.
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{112, 0}, {82, 0}, {46, 0}}));
    // An empty record set: every key but Insert arrives as 0.
    const QString empty = GridTest::MakeAdressen({}, QStringLiteral("leer"), QStringLiteral("Leer"));
    Window e;
    ASSERT_EQ(e.w->OeffneGrid(empty), 0);
    // The vector is reused for the second window, so the keys of the first one are removed.
    keys.clear();
    QObject::connect(e.w.get(), &frmDatengridMDI::Tastendruck, [&](int k, int s) { keys.emplace_back(k, s); });
    QTest::keyClick(e.w->Grid()->View(), Qt::Key_A);
    QTest::keyClick(e.w->Grid()->View(), Qt::Key_Insert);
    // With no record to act on, A arrives as 0, while Insert keeps its code 45 because a new
    // record can still be added.
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{0, 0}, {45, 0}}));
}

TEST(frmDatengridMDI, CommandsDeleteAndReactivateEveryRecord) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Dorn")});
    Window win;
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    std::vector<int> keys;
    QObject::connect(win.w.get(), &frmDatengridMDI::Tastendruck, [&](int k, int) { keys.push_back(k); });
    std::vector<long> clicks;
    QObject::connect(win.w.get(), &frmDatengridMDI::ButtonClick, [&](long i) { clicks.push_back(i); });
    ArgDictPtr none;
    long id = 101;
    // Command 101 does not delete anything itself: it reports the Delete key, and the owner
    // decides.
    win.w->MenuVerteiler(id, none);
    EXPECT_EQ(keys, std::vector<int>{46});
    id = 105;
    win.w->MenuVerteiler(id, none);
    // Command 105 is passed on with its number unchanged as a ButtonClick, so owners must tell
    // such ids from button numbers.
    EXPECT_EQ(clicks, std::vector<long>{105});
    // Reads the deletion marks of the three records through a newly opened database, so the result
    // is what was stored and not the state of the window. X stands for deleted.
    auto flags = [&] {
        clsTLDBPtr db = clsTLDB::Create();
        EXPECT_EQ(db->Oeffnen(path, true), 0);
        QString f;
        for (long n = 1; n <= 3; ++n) f += db->Record(n)->Geloescht() ? QLatin1Char('X') : QLatin1Char('-');
        return f;
    };
    // One answer for each run, in order: No and Yes for the two runs of command 102, Yes for
    // command 103. The No must leave all three marks untouched.
    TestEnv::Dialogs() << MB::IdNo << MB::IdYes << MB::IdYes;
    id = 102;
    win.w->MenuVerteiler(id, none);
    EXPECT_EQ(flags(), QStringLiteral("---"));
    win.w->MenuVerteiler(id, none);
    EXPECT_EQ(flags(), QStringLiteral("XXX"));
    id = 103;
    win.w->MenuVerteiler(id, none);
    EXPECT_EQ(flags(), QStringLiteral("---"));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, QStringLiteral("Möchten Sie jetzt alle Datensätze löschen?"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Datensätze löschen"));
    EXPECT_EQ(shown[2].text, QStringLiteral("Möchten Sie jetzt alle Datensätze reaktivieren?"));
    EXPECT_EQ(shown[2].flags, 292);
}

TEST(frmDatengridMDI, DeletingEveryRecordHoldsNoWriteLockWhileTheReporterAsksAndARetryFlagsAll) {
    // Describes one kind of failure. Both have to end alike: one error dialog, and after Retry all
    // records are marked.
    struct Fall {
        const char* name;
        bool fremdSchreibt;  // another process writes when the run starts; else record 2 is refused
    };
    for (const Fall& f : {Fall{"another program writes", true}, Fall{"a record fails once", false}}) {
        SCOPED_TRACE(f.name);
        // Each case has its own folder, so the trigger and the deletion marks of one do not reach
        // the other.
        const QString path = GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Dorn")},
                                                    QString::fromLatin1(f.fremdSchreibt ? "fremd" : "fehler"));
        const QByteArray datei = QFile::encodeName(path + QStringLiteral(".DBD/Daten.sqlite"));
        Window win;
        ASSERT_EQ(win.w->OeffneGrid(path), 0);
        if (!f.fremdSchreibt) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(datei.constData(), &raw), SQLITE_OK);
            // The trigger is stored in the database file and so also acts on the window's own
            // connection. It refuses updates of record 2, which makes the run fail in the middle,
            // after record 1.
            EXPECT_EQ(sqlite3_exec(raw,
                                   "CREATE TRIGGER verweigert BEFORE UPDATE ON records WHEN old.nr = 2 "
                                   "BEGIN SELECT RAISE(FAIL, 'verweigert'); END",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(raw);
        }
        FremderSchreiber::KurzeWartezeit kurz;
        std::unique_ptr<FremderSchreiber> fremd;
        if (f.fremdSchreibt) {
            // The other writer starts after the grid is open, so its lock meets the deletion run
            // and not the opening. Haelt confirms that the lock is really held before the run
            // begins.
            fremd = std::make_unique<FremderSchreiber>(path + QStringLiteral(".DBD"));
            ASSERT_TRUE(fremd->Haelt());
        }
        bool andereSchreiben = false;
        // The first answer accepts the question. The second is code that runs while the error
        // dialog is open, with MenuVerteiler still on the stack, and removes the cause of the
        // failure before it answers.
        TestEnv::Dialogs() << MB::IdYes << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            if (fremd) fremd->Freigeben();
            sqlite3* raw = nullptr;
            // This is a separate connection without a waiting time, so a lock held by the run
            // would make the statement below fail at once. IF EXISTS lets the same statement serve
            // the case that has no trigger.
            sqlite3_open(datei.constData(), &raw);
            // Lifting the refusal needs the write lock: the run must not hold it now.
            andereSchreiben = sqlite3_exec(raw, "DROP TRIGGER IF EXISTS verweigert", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(raw);
            // Retry comes last: with the other writer or the trigger still in place, the run would
            // fail again and ask for an answer that was not queued.
            Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
        });
        ArgDictPtr none;
        long id = 102;
        win.w->MenuVerteiler(id, none);
        // Starts as false, so it is true only if the action ran and its statement succeeded.
        EXPECT_TRUE(andereSchreiben);
        // The question and one error dialog. A failure after Retry would add a third.
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[1].kind, QStringLiteral("Fehlerwacht"));
        QStringList flags;
        sqlite3* raw = nullptr;
        sqlite3_open(datei.constData(), &raw);
        // Reads the marks straight from the file, independent of the classes under test. A lambda
        // used as a C callback cannot capture, so the list travels through the void pointer.
        // Returning 0 asks for the next row.
        sqlite3_exec(
            raw, "SELECT geloescht FROM records ORDER BY nr",
            [](void* p, int, char** v, char**) {
                static_cast<QStringList*>(p)->append(QString::fromUtf8(v[0]));
                return 0;
            },
            &flags, nullptr);
        sqlite3_close(raw);
        // Record 1, marked or not before the failure, record 2 that was refused, and record 3 not
        // yet reached all have to be marked after a single Retry.
        EXPECT_EQ(flags, (QStringList{"1", "1", "1"}));
        TestEnv::Dialogs().Clear();
    }
}

}  // namespace

// The close box clicked twice before the first close is taken presses the cancel button once: an
// owner that keeps its window open (it asked, and the user said no) is not asked again.
TEST(frmDatengridMDI, TheCloseBoxClickedTwiceClicksTheCancelButtonOnce) {
    const QString path = GridTest::MakeAdressen({QStringLiteral("Adler")});
    Window win;
    ASSERT_EQ(win.w->OeffneGrid(path), 0);
    int cancels = 0;
    // Counts clicks on button 0 and does nothing else, so it plays the owner that leaves its
    // window open.
    QObject::connect(win.w.get(), &frmDatengridMDI::ButtonClick, [&](long i) { cancels += i == 0 ? 1 : 0; });
    win.w->close();
    // No events run between the two calls, so the second close arrives while the first is still
    // waiting.
    win.w->close();
    // Several rounds give a second click, had one been queued, the chance to arrive before the
    // count is checked.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(win.w->Loaded());
}
