// Saving a mask: a real damaged index is rebuilt once and the record stored once; a second
// failure reaches the error reporter and the viewer stays open with the entries; a read-only
// record is never written.
#include "MaskFixture.h"

#include "core/FehlerwachtDialog.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/frmBigEdit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace MaskTest;

namespace {

// Saves changed records through masks over an address database with a wrongly sorted name index,
// then checks the file, the log and the dialogs. DamagedAdressen makes that database by rebuilding
// the index with Reversed, which negates the byte order and puts the longer key first where one
// key begins with the other. HoldDb runs in a child process and keeps the database open until a
// .stop file appears, so that a rebuild fails meanwhile. These tests change record 100, save it
// and read it back with Stored; the last test uses an intact database opened read-only.
int Reversed(void*, int la, const void* a, int lb, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(la, lb)));
    return c != 0 ? -c : lb - la;
}

// Holds the database open in another process until <path>.stop exists.
int HoldDb(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    // The parent waits for this line before it goes on, so it comes after the database is open;
    // the flush is needed because output to a pipe is buffered.
    std::fprintf(stdout, "READY\n");
    std::fflush(stdout);
    // Gives up after 300 x 100 ms, about 30 seconds, so the child ends even if the test never
    // creates the file.
    for (int i = 0; i < 300 && !QFile::exists(args.value(0) + QStringLiteral(".stop")); ++i) QThread::msleep(100);
    return 0;
}
TestEnv::Child holdDb("mask-hold-db", HoldDb);

class MaskSave : public MaskWindowTest {
protected:
    // An address database of 200 records whose index on NAME1 another program rebuilt in a
    // different order.
    QString DamagedAdressen() {
        const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Adressen.DBD"));
        QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld"));
        const QString path = dbd.chopped(4);
        {
            // The block releases the database before the plain SQLite connection below rebuilds
            // its index.
            clsTLDBPtr db = Common().OpenDatabase(path);
            EXPECT_TRUE(db);
            for (int i = 0; i < 200; ++i) {
                clsTLRecordPtr r = db->NeuerRecord();
                // The names count from 0 but the records from 1, so record 100 holds "Name 099".
                r->SetFeld(1, QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0')));
                r->Speichern();
            }
        }
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open((dbd + QStringLiteral("/Daten.sqlite")).toUtf8().constData(), &raw), SQLITE_OK);
        // SQLite looks collations up by name on each connection. Registering Reversed as DEUTSCH
        // here makes REINDEX sort with it, while the program later searches the same index with
        // its own DEUTSCH and looks for old keys in the wrong places.
        sqlite3_create_collation(raw, "DEUTSCH", SQLITE_UTF8, nullptr, &Reversed);
        EXPECT_EQ(sqlite3_exec(raw, "REINDEX ix1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        return path;
    }
};

TEST_F(MaskSave, DamagedIndexIsRebuiltOnceAndTheRecordStoredOnce) {
    const QString path = DamagedAdressen();
    clsTLDBPtr db = Common().OpenDatabase(path);
    int ready = 0;
    auto viewer = clsShowAnyRecord::New();
    QObject::connect(viewer.get(), &clsShowAnyRecord::ReadyToEdit, [&] { ++ready; });
    viewer->Go(db->Record(100), nullptr, 0);
    Settle();
    ASSERT_EQ(Masks().size(), 1);
    Type(Masks().first(), 1, QStringLiteral("Zeta"));
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    // The rebuild in between must not lead to a second announcement.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(Stored(path + QStringLiteral(".DBD"), 100, 1), QStringLiteral("Zeta"));
    const QStringList log = TestEnv::LogEvents();
    const QString line = QStringLiteral("Fehler 6 bei Update im Index 1 auf ") + db->Pfad() + QStringLiteral(": Sortierung wird erneuert");
    // A second entry would mean that the index was rebuilt more than once for this save.
    EXPECT_EQ(log.count(line), 1) << log.join(QLatin1Char('\n')).toStdString();
    // Sorted by the rebuilt index, the changed record is found under its new name.
    db->SetIndex(1);
    ASSERT_TRUE(db->Suchen(QStringLiteral("Zeta")));
    EXPECT_EQ(db->AktuellerSatz(), 100);
    // The rebuild shows only in the log; the user gets no message.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// The save through the index rebuild keeps what only the record object held: a memo taken over
// from its editor and an extra field set on the record.
TEST_F(MaskSave, TheRebuildKeepsTheMemoAndExtraFieldEdits) {
    const QString path = DamagedAdressen();
    clsTLDBPtr db = Common().OpenDatabase(path);
    IOM iom;
    ASSERT_TRUE(iom.CreateTLIO(db->Maske()));
    iom.SetRecord(db->Record(100));
    iom.Show();
    Settle();
    frmIOM* w = iom.Window();
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& wnd) {
        auto& f = static_cast<frmBigEdit&>(wnd);
        f.Editor()->setPlainText(QStringLiteral("Neuer Vermerk"));
        f.cmdOK()->click();
    });
    // Field 15 is the memo, and F9 opens its editor, which the queued action fills and confirms.
    w->IO(15)->SetFocus();
    Key(Qt::Key_F9);
    // The memo is now in the record object but not yet in the file; the save must carry it through
    // the rebuild.
    ASSERT_EQ(iom.Record()->Feld(15), QStringLiteral("Neuer Vermerk"));
    iom.Record()->ZusatzfeldSetzen(QStringLiteral("FARBE"), QStringLiteral("blau"));
    // Field 1 is the indexed one, so changing it sends the save into the damaged index.
    Type(w, 1, QStringLiteral("Zeta"));
    ASSERT_TRUE(iom.UpdateRecord());
    const QString dbd = path + QStringLiteral(".DBD");
    EXPECT_EQ(Stored(dbd, 100, 1), QStringLiteral("Zeta"));
    EXPECT_EQ(Stored(dbd, 100, 15), QStringLiteral("Neuer Vermerk"));
    EXPECT_EQ(Common().OpenDatabase(path)->Record(100)->Wert(QStringLiteral("FARBE")), QStringLiteral("blau"));
    // Shows that the save really went through the rebuild; otherwise the checks above would say
    // nothing about it.
    EXPECT_EQ(TestEnv::LogEvents().count(QStringLiteral("Fehler 6 bei Update im Index 1 auf ") + db->Pfad() +
                                         QStringLiteral(": Sortierung wird erneuert")),
              1);
}

TEST_F(MaskSave, SecondFailureReachesTheReporterAndTheViewerStaysOpen) {
    const QString path = DamagedAdressen();
    // Another process keeps the database open: the index cannot be rebuilt.
    QProcess child;
    child.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("mask-hold-db"), {path}));
    ASSERT_TRUE(child.waitForStarted(10000));
    // Once READY has arrived, the child holds the database, before the mask tries to save.
    ASSERT_TRUE(child.waitForReadyRead(10000));
    clsTLDBPtr db = Common().OpenDatabase(path);
    // Counts both ReadyToEdit and Saved: after a failed save neither may be sent.
    int events = 0;
    auto viewer = clsShowAnyRecord::New();
    QObject::connect(viewer.get(), &clsShowAnyRecord::ReadyToEdit, [&] { ++events; });
    QObject::connect(viewer.get(), &clsShowAnyRecord::Saved, [&] { ++events; });
    viewer->Go(db->Record(100), nullptr, 0);
    Settle();
    ASSERT_EQ(Masks().size(), 1);
    Type(Masks().first(), 1, QStringLiteral("Zeta"));
    // The reporter: leave the procedure.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
    });
    Key(Qt::Key_F10);
    Settle();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    ASSERT_EQ(Masks().size(), 1);
    EXPECT_EQ(Masks().first()->IO(1)->Text(), QStringLiteral("Zeta"));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Stored(path + QStringLiteral(".DBD"), 100, 1), QStringLiteral("Name 099"));
    // Lets the child end and waits for it, so that it no longer keeps the test's database open.
    QFile(path + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
    child.waitForFinished(10000);
}

// An index that cannot be rebuilt (another program has the database open) is told as such, not
// as the save's error; a retry once the other program has ended rebuilds it and stores the record.
TEST_F(MaskSave, AnIndexThatCannotBeRebuiltIsToldAndARetryAfterTheOtherProgramEndedStores) {
    const QString path = DamagedAdressen();
    QProcess child;
    child.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("mask-hold-db"), {path}));
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForReadyRead(10000));
    clsTLDBPtr db = Common().OpenDatabase(path);
    auto viewer = clsShowAnyRecord::New();
    viewer->Go(db->Record(100), nullptr, 0);
    Settle();
    ASSERT_EQ(Masks().size(), 1);
    Type(Masks().first(), 1, QStringLiteral("Zeta"));
    QString gemeldet;
    // Runs while the report is open. The order counts: the text is read before the dialog closes,
    // and the child must have ended before the retry is clicked, or the rebuild would meet the
    // same open database again.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        gemeldet = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
        QFile(path + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
        child.waitForFinished(10000);
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue0"))->click();
    });
    // A second report, had the retry saved without a rebuild, is left.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
    });
    Key(Qt::Key_F10);
    Settle();
    // One dialog means that the retry succeeded and the second queued answer was not used.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("konnte nicht neu aufgebaut werden"))) << gemeldet.toStdString();
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("Adressen"))) << gemeldet.toStdString();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Stored(path + QStringLiteral(".DBD"), 100, 1), QStringLiteral("Zeta"));
}

TEST_F(MaskSave, ReadOnlyRecordIsNeverWrittenAndF10ClosesLikeCancel) {
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Adressen.DBD"));
    QFile::copy(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"), dbd + QStringLiteral("/Control.tld"));
    {
        clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QStringLiteral("Fest"));
        r->Speichern();
    }
    clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4), true);
    clsTLRecordPtr rec = db->Record(1);
    ASSERT_TRUE(rec->ReadOnly());
    IOM iom;
    iom.SetRecord(rec);
    // The save must be refused here too, on an IOM that was never shown.
    EXPECT_FALSE(iom.UpdateRecord());
    int ready = 0;
    auto viewer = clsShowAnyRecord::New();
    QObject::connect(viewer.get(), &clsShowAnyRecord::ReadyToEdit, [&] { ++ready; });
    viewer->Go(rec, nullptr, 0);
    Settle();
    ASSERT_EQ(Masks().size(), 1);
    frmIOM* w = Masks().last();
    EXPECT_TRUE(w->cmdButton(0)->isHidden());
    EXPECT_EQ(w->cmdButton(1)->text(), Common().RtmText(7));
    EXPECT_EQ(w->cmdButton(1)->toolTip(), QStringLiteral("Fenster schließen"));
    EXPECT_TRUE(w->IO(1)->Locked());
    // Sets the text by code, since the lock keeps typing out, so that a write by F10 would show as
    // "Anders" in the file.
    w->IO(1)->SetText(QStringLiteral("Anders"));
    w->IO(1)->Entry()->setFocus();
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    // Closing like Cancel also means that no ReadyToEdit is sent.
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Fest"));
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

}  // namespace
