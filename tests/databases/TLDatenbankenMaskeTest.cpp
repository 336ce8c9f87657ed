// The record mask of a database window, opened from its grid window over real databases: the
// buttons and caption, fax and e-mail, saving and cancelling with the edit lock seen by other
// processes, a failed save, printing, the catalogue dialog, a number taken already and the
// address label.
#include "DatenbankMaskeSupport.h"
#include "DatenbankenTestSupport.h"
#include "FremderSchreiber.h"
#include "core/Fehlerwacht.h"
#include "lists/frmList.h"
#include "shell/frmProgress.h"

#include "letter/frmPrintAdresse.h"
#include "lists/GridTestSupport.h"
#include "lists/frmCheckBox.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "support/StubXdgEmail.h"
#include "wizard/frmTLAssistent.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QGroupBox>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QTextEdit>
#include <QThread>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

using namespace MaskeTest;

namespace {

// ---- other processes
int Sperren(const QStringList& args) {
    // Body of a child process: args[0] is the database path, args[1] the record number. It prints
    // "1" only when database, record and lock were all obtained and "0" for a failure at any of
    // these steps. The exit code is 0 either way, so a caller has to read the output.
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    clsTLRecordPtr r = db ? db->Record(args.value(1).toLong()) : nullptr;
    std::fprintf(stdout, "%s\n", r && r->Sperren(1) ? "1" : "0");
    return 0;
}
// An object at namespace scope, so it is constructed before main runs and ties the name to the
// function. Halter shows the other end: the test program starts itself again with ChildArguments
// and such a name.
TestEnv::Child sperren("maske-sperren", Sperren);

// Reads one field as a separate process sees it: path, record number and field number. A missing
// database or record prints "-", while an empty field prints an empty line, so the two can be told
// apart.
int Lesen(const QStringList& args) {
    clsTLDBPtr db = Common().OpenDatabase(args.value(0), true);
    clsTLRecordPtr r = db ? db->Record(args.value(1).toLong()) : nullptr;
    // The QByteArray from toUtf8 is a temporary that lives until the end of this full expression,
    // so the pointer from constData stays valid for the call. Storing the pointer in a variable
    // first would leave it dangling.
    std::fprintf(stdout, "%s\n", r ? r->Feld(args.value(2).toLong()).toUtf8().constData() : "-");
    return 0;
}
TestEnv::Child lesen("maske-lesen", Lesen);

// Holds record args[1] locked (or, without it, the database open) until <path>.stop exists.
int Halten(const QStringList& args) {
    // Leaves with 2 when the database does not open and with 3 when the lock is refused, in both
    // cases before anything is printed. A parent waiting for output therefore gets none unless
    // this step succeeded.
    clsTLDBPtr db = Common().OpenDatabase(args.value(0));
    if (!db) return 2;
    clsTLRecordPtr r = args.size() > 1 ? db->Record(args.value(1).toLong()) : nullptr;
    if (r && !r->Sperren(1)) return 3;
    // Printed only after the lock is taken, so a parent that has seen output may rely on it. The
    // flush is needed because stdout to a pipe is buffered; without it the text would arrive only
    // when the process ends.
    std::fprintf(stdout, "READY\n");
    std::fflush(stdout);
    // At most 300 rounds of 100 ms, about 30 seconds. A child whose parent died without writing
    // the stop file thus ends by itself and does not keep the database open for good.
    for (int i = 0; i < 300 && !QFile::exists(args.value(0) + QStringLiteral(".stop")); ++i) QThread::msleep(100);
    return 0;
}
TestEnv::Child halten("maske-halten", Halten);

// Keeps another process on a database for as long as the object lives: the constructor returns
// once the child has reported or the waits ran out, and the destructor ends the child through the
// stop file. The scope of the variable is the duration of the foreign hold.
struct Halter {
    QString path;
    QProcess p;
    Halter(const QString& pfad, const QStringList& weitere) : path(pfad) {
        // pfad becomes args[0] of Halten and the first entry of weitere args[1]. With an empty
        // weitere the child only keeps the database open and locks no record.
        p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("maske-halten"), QStringList{pfad} + weitere));
        // EXPECT is used because the fatal ASSERT macros cannot be used in a constructor. A child
        // that leaves early with 2 or 3 writes nothing, so the second wait reports it as a
        // failure.
        EXPECT_TRUE(p.waitForStarted(10000));
        EXPECT_TRUE(p.waitForReadyRead(10000));
    }
    ~Halter() {
        // Opening for writing creates the empty file, and the temporary QFile closes it again at
        // the end of the statement. Its existence is all the child polls for.
        QFile(path + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
        // The wait has to come before the removal: the child looks only every 100 ms and could
        // miss a file that is gone again at once. The removal matters too, since a stop file left
        // behind would end the next Halter on this path immediately.
        p.waitForFinished(10000);
        QFile::remove(path + QStringLiteral(".stop"));
    }
};

class DatenbankMaske : public DatenbankFenster {
protected:
    // The tests count on this order: Adler is row 0 and record 1, Berg is row 1 and record 2. Grid
    // helpers take the row from 0, the storage and lock helpers the record number from 1.
    QString Adressen() { return GridTest::MakeAdressen({QStringLiteral("Adler"), QStringLiteral("Berg")}); }
};

// ---- buttons, caption, screenshot

TEST_F(DatenbankMaske, AddressMaskWithFaxAndMailButtonsAtMinimumSize) {
    frmDatengridMDI* grid = Oeffne(Adressen(), QStringLiteral("Adressen"));
    Zeige(grid, 0);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), QStringLiteral("Adler Zweitname 0"));
    // Buttons 0 to 3 are on the mask in any case: save, cancel, print and screen view. mid(4)
    // leaves just the additional ones, so the list also proves their order and that nothing
    // follows them.
    EXPECT_EQ(Knoepfe(w).mid(4), (QStringList{QStringLiteral("&Fax"), QStringLiteral("&E-Mail")}));
    EXPECT_EQ(w->cmdButton(4)->toolTip(), QStringLiteral("Ein Fax verschicken"));
    EXPECT_EQ(w->cmdButton(5)->toolTip(), QStringLiteral("Eine E-Mail verschicken"));
    EXPECT_EQ(w->cmdButton(0)->toolTip(), QStringLiteral("Speichern und Fenster schließen"));
    QWidget* outer = w->OuterWindow();
    // Settle has to follow the resize so that the layout is applied before the picture is taken.
    outer->resize(outer->minimumSize());
    Settle();
    Shot(w, QStringLiteral("Adressen-Maske-Mindestgroesse"));

    // A second record keeps the window and its buttons and changes record and caption.
    Zeige(grid, 1);
    // Comparing the pointers shows that the same window object was reused, not closed and replaced
    // by an equal one.
    ASSERT_EQ(Maske(), w);
    EXPECT_EQ(w->Caption(), QStringLiteral("Berg Zweitname 1"));
    // Four standard buttons plus fax and e-mail. A second showing that appended its buttons again
    // would give 8.
    EXPECT_EQ(w->AnzahlButtons(), 6);
    EXPECT_EQ(Field(w, 1)->Text(), QStringLiteral("Berg"));

    // A new record.
    Key(Qt::Key_Escape);
    // Escape closes the mask, so w must not be used from here on; the new record's mask is fetched
    // again through Maske().
    Settle();
    Befehl(grid, 2);
    ASSERT_TRUE(Maske());
    EXPECT_EQ(Maske()->Caption(), QStringLiteral("Adressen: Erfassen eines neuen Datensatzes"));
}

TEST_F(DatenbankMaske, FaxAndMailOptionsDecideTheButtons) {
    struct Case {
        const char* what;
        QList<QPair<QString, QVariant>> args;
        QStringList buttons;
    };
    const QString fax = QStringLiteral("&Fax"), mail = QStringLiteral("&E-Mail");
    const QList<Case> cases{
        {"both by default", {}, {fax, mail}},
        {"fax off: e-mail takes the next index", {{QStringLiteral("MitFaxButton"), false}}, {mail}},
        {"e-mail off", {{QStringLiteral("MitEMailButton"), false}}, {fax}},
        {"both off", {{QStringLiteral("MitFaxButton"), false}, {QStringLiteral("MitEMailButton"), false}}, {}},
    };
    const QString path = Adressen();
    for (const Case& c : cases) {
        // The options are passed when the window is opened, so each case needs a grid of its own.
        // The close and the empty Masks() at the end of the round make sure that the next Maske()
        // cannot return the mask of the previous case.
        frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"), c.args);
        Zeige(grid, 0);
        frmIOM* w = Maske();
        ASSERT_TRUE(w) << c.what;
        EXPECT_EQ(Knoepfe(w).mid(4), c.buttons) << c.what;
        grid->cmdButton(0)->click();  // closing the grid closes its mask
        Settle();
        EXPECT_TRUE(Masks().isEmpty()) << c.what;
    }
}

TEST_F(DatenbankMaske, FaxAndMailButtonsCheckTheFieldFirst) {
    frmDatengridMDI* grid = Oeffne(Adressen(), QStringLiteral("Adressen"));
    Zeige(grid, 0);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    // Empty fax field: the message, the cursor in the fax field (field 8), nothing sent.
    TestEnv::Dialogs() << MB::IdOK;
    // The answer is queued before the click because the message comes up while the click is being
    // handled, and the scripted driver must have a reply ready by then.
    w->cmdButton(4)->click();
    Settle();
    // An ASSERT, because the next lines index the first entry and must not run on an empty list.
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Es ist keine Faxnummer vorhanden."));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 64);
    // The field is a container around its input widget, and the focus lies on the inner one.
    // Comparing the field itself with focusWidget() would therefore not do.
    EXPECT_TRUE(Field(w, 8)->isAncestorOf(QApplication::focusWidget()));

    // An e-mail text without "." or without "@".
    for (const QString& falsch : {QStringLiteral("anna@example"), QStringLiteral("anna.example.org")}) {
        // Emptied in each round so that the count of 1 below belongs to this address alone and not
        // to the earlier messages.
        TestEnv::Dialogs().Clear();
        Type(w, 10, falsch);
        TestEnv::Dialogs() << MB::IdOK;
        w->cmdButton(5)->click();
        Settle();
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << falsch.toStdString();
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Es ist keine gültige eMail-Adresse vorhanden."));
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 64);
        EXPECT_TRUE(Field(w, 10)->isAncestorOf(QApplication::focusWidget()));
    }

    // A usable address goes to the mail program.
    TestEnv::Dialogs().Clear();
    StubXdgEmail stub;
    Type(w, 10, QStringLiteral("anna@example.org"));
    w->cmdButton(5)->click();
    Settle();
    // No message at all is the sign that the address passed the check which stopped the two before
    // it.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());

    // A fax number opens the fax wizard for the recipient made of the name fields as typed.
    Type(w, 8, QStringLiteral("0431 12345"));
    Type(w, 2, QStringLiteral("Anna"));
    w->cmdButton(4)->click();
    Settle();
    // The wizard opens as a subwindow of the main window, so it is found by its type among all
    // subwindows.
    frmTLAssistent* assi = nullptr;
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
        if (auto* a = qobject_cast<frmTLAssistent*>(s->widget())) assi = a;
    ASSERT_TRUE(assi);
    EXPECT_EQ(assi->windowTitle(), QStringLiteral("Fax schicken"));
    // The stored record was never saved with "Anna", so this recipient can come only from the text
    // in the mask: field 1 "Adler" and field 2 "Anna" joined by a space.
    EXPECT_EQ(assi->Data(3)->Result, QStringLiteral("Adler Anna"));
    EXPECT_EQ(assi->Data(4)->Result, QStringLiteral("0431 12345"));
    ASSERT_TRUE(Maske());  // the mask stays
}

// ---- saving, cancelling and the edit lock

TEST_F(DatenbankMaske, SaveCancelAnotherRecordAndClosingTheGridFreeTheLock) {
    const QString path = Adressen();
    // Two forms of the same database: path without the extension is what the program opens, dbd is
    // the folder on disk that Stored reads from.
    const QString dbd = path + QStringLiteral(".DBD");
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));

    // F10 saves and closes; another process reads the saved text and may lock the record.
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    // Checked before anything is typed: the lock is held from the moment the mask shows the
    // record, not from the first change on.
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("0"));
    Type(Maske(), 1, QStringLiteral("Adlerhorst"));
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    // Checked twice on purpose of coverage: once in this process and once from another one, which
    // cannot see a value that exists only in this program's memory.
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adlerhorst"));
    EXPECT_EQ(FeldVonAussen(path, 1, 1), QStringLiteral("Adlerhorst"));
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));

    // Escape cancels a change.
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Verworfen"));
    Key(Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    // "Adlerhorst" is the value saved by F10 in the first step. The later steps keep comparing
    // with it, so each of them also proves that none of its predecessors stored its text.
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adlerhorst"));
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));

    // The window's close box cancels too.
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Geschlossen"));
    Maske()->OuterWindow()->close();
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adlerhorst"));
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));

    // The mask moves to another record; its typed text is not to be stored: the first one is
    // free, the second held.
    Zeige(grid, 0);
    // Without a change in the mask there would be nothing to ask about; this text is what makes
    // the move to the other record raise the question.
    Type(Maske(), 1, QStringLiteral("Nicht gespeichert"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdNo;
    Zeige(grid, 1);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(Maske());
    // The three checks belong together: the lock moved from record 1 to record 2, and the answer
    // "No" left record 1 as it was.
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));
    EXPECT_EQ(SperreVonAussen(path, 2), QStringLiteral("0"));
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adlerhorst"));

    // Closing the grid window closes the mask and frees the record, unsaved.
    Type(Maske(), 1, QStringLiteral("Auch nicht"));
    // By now the mask shows record 2, so the checks that follow look at record 2: its lock is free
    // again and it still reads "Berg".
    grid->cmdButton(0)->click();
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(SperreVonAussen(path, 2), QStringLiteral("1"));
    EXPECT_EQ(Stored(dbd, 2, 1), QStringLiteral("Berg"));
}

// A new record's chain row is open in its own mask when the record is cancelled: the row's mask
// is cancelled with it, so that neither the row nor the blank record is stored later.
TEST_F(DatenbankMaske, CancellingANewRecordCancelsTheMasksOfItsChainRows) {
    const QString dbd = TestEnv::Folder(QStringLiteral("Besuche/Kunden.DBD"));
    // The ASSERT inside the lambda leaves only the lambda, not the test. The QFile is closed when
    // the lambda returns, so both definitions are complete on disk before the window is opened.
    const auto schreibe = [&](const QString& name, const QByteArray& text) {
        QFile f(dbd + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    schreibe(QStringLiteral("Control.tld"), "TL1,2\r\n0,1,2,20,1,\"&Name@@7NAME\"\r\n"
                                            "2,2,2,40,38,\"&Besuche@@3Besuche im Jahr@7BESUCHE\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
    // The 2 in the file name is the number of the chain field in Control.tld; this file defines
    // the fields of that chain's rows.
    schreibe(QStringLiteral("Kette2.tld"),
             "TL1,2\r\n0,1,1,10,1,\"Datum@@7DATUM\"\r\n0,1,2,30,1,\"Anlass@@7ANLASS\"\r\n1, 2147483647, 0\r\n");
    // chopped(4) takes ".DBD" off the folder name, which gives the path in the form the program
    // opens.
    frmDatengridMDI* grid = Oeffne(dbd.chopped(4), QStringLiteral("Kunden"));
    ASSERT_TRUE(grid);
    Befehl(grid, 2);
    frmIOM* eltern = Maske();
    ASSERT_TRUE(eltern);
    // The parent is typed into but never saved, so until the cancel it is a blank record that
    // other code could still store by accident.
    Type(eltern, 1, QStringLiteral("Neukunde"));
    eltern->IO(2)->SetFocus();
    // The key goes to the entry widget of the chain field itself, so it does not depend on where
    // the focus is at that moment.
    QTest::keyClick(eltern->IO(2)->Entry(), Qt::Key_F9);
    Settle();
    // Parent list and chain list have the same window class, so the parent's grid has to be
    // excluded to find the chain's.
    frmDatengridMDI* kette = nullptr;
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
        if (auto* g = qobject_cast<frmDatengridMDI*>(s->widget()); g && g != grid) kette = g;
    ASSERT_TRUE(kette);
    // Fixes the number of buttons before index 2 is used: the last of the three opens a mask for a
    // row, which the count of two masks then confirms.
    ASSERT_EQ(kette->ButtonCount(), 3);
    kette->cmdButton(2)->click();
    Settle();
    ASSERT_EQ(Masks().size(), 2);
    // Takes whichever of the two masks is not the parent, so the test does not depend on the order
    // in which Masks() lists them.
    frmIOM* zeile = Masks().first() == eltern ? Masks().last() : Masks().first();
    Type(zeile, 2, QStringLiteral("Beratung"));
    eltern->cmdButton_Click(1);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    // When the check above holds, this loop runs zero times. It has a purpose only when a mask was
    // left over: the check is not fatal, so the test goes on and shows whether saving that mask
    // would store a record.
    for (frmIOM* w : Masks()) w->cmdButton_Click(0);  // a row mask left open: its save
    Settle();
    EXPECT_EQ(Stored(dbd, 1, 1), QString());
    EXPECT_EQ(Common().OpenDatabase(dbd.chopped(4))->Anzahl(), 0);
}

// Text typed into a rich-text field counts as an edit: the mask asked to show another record
// asks first, and "Ja" stores the typed text with the record it was typed for.
TEST_F(DatenbankMaske, TextTypedIntoARichTextFieldIsAskedAboutBeforeAnotherRecord) {
    const QString dbd = TestEnv::Folder(QStringLiteral("Daten/Notizen.DBD"));
    {
        // The block closes the definition file at its end. OpenDatabase reads it right afterwards
        // and would otherwise meet content that is still in the buffer.
        QFile f(dbd + QStringLiteral("/Control.tld"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TL1,2\r\n0,1,2,20,1,\"&Name@@7NAME\"\r\n32,2,2,40,278,\"N&otiz@@7NOTIZ\"\r\n1, 2147483647, 1\r\n1, 0, 0\r\n");
    }
    {
        // Also a block of its own, so that this database pointer is gone before the window opens
        // the same database.
        clsTLDBPtr db = Common().OpenDatabase(dbd.chopped(4));
        ASSERT_TRUE(db);
        for (const char* name : {"Adler", "Berg"}) {
            clsTLRecordPtr r = db->NeuerRecord();
            r->SetFeld(1, QString::fromLatin1(name));
            r->Speichern();
        }
    }
    frmDatengridMDI* grid = Oeffne(dbd.chopped(4), QStringLiteral("Notizen"));
    ASSERT_TRUE(grid);
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    QTextEdit* box = Maske()->RTFBox(2);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Real key events on the box, not a call that sets its text: what is tested is that typing by
    // itself marks the mask as changed.
    QTest::keyClicks(box, QStringLiteral("Rueckruf"));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << MB::IdYes;
    Zeige(grid, 1);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
    // Tests for the words inside the stored text, not for equality, so that the result does not
    // depend on formatting kept along with rich text.
    EXPECT_TRUE(Stored(dbd, 1, 2).contains(QStringLiteral("Rueckruf"))) << Stored(dbd, 1, 2).toStdString();
    ASSERT_TRUE(Maske());
    // The mask now shows Berg, whose note is empty. This proves that the typed text was not
    // carried over into the second record.
    EXPECT_EQ(Maske()->RTFBox(2)->toPlainText(), QString());
}

TEST_F(DatenbankMaske, AnotherProgramWritingOpensTheWindowAtOnceAndASaveIsStoredOnceAfterARetry) {
    const QString path = Adressen();
    const QString dbd = path + QStringLiteral(".DBD");
    FremderSchreiber::KurzeWartezeit kurz(2000);
    FremderSchreiber fremd(dbd);
    // Without the foreign hold really in place, the rest of the test would pass without proving
    // anything, so it stops here.
    ASSERT_TRUE(fremd.Haelt());
    QElapsedTimer t;
    t.start();
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    ASSERT_TRUE(grid);
    // The limit of 1500 lies below the 2000 given to KurzeWartezeit: an opening that first sat out
    // that wait would fail here.
    EXPECT_LT(t.elapsed(), 1500);
    ASSERT_TRUE(grid->Grid()->GeheZuZeile(1));
    ASSERT_TRUE(grid->Record());
    // Reading goes on while the other program holds the database; only the save further down has
    // to deal with it.
    EXPECT_EQ(grid->Record()->Feld(1), QStringLiteral("Berg"));

    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Adlerhorst"));
    QString gemeldet;
    // Runs while the error window is up, that is in the middle of the save. The order matters: the
    // message is copied, the store is checked to be still unchanged, the other writer lets go, and
    // only then is the retry chosen. A retry before the release would meet the same hold again.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
        gemeldet = Fehlerwacht::Instance().ErrDescription();
        EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adler"));
        fremd.Freigeben();
        Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
    });
    // The whole exchange above happens inside this key press and Settle, so the locals captured by
    // reference are still alive when the action uses them.
    Key(Qt::Key_F10);
    Settle();
    EXPECT_EQ(gemeldet, QStringLiteral("Die Datenbank \"Adressen\" wird gerade von einem anderen Programm geändert. "
                                       "Bitte versuchen Sie es in einem Augenblick noch einmal."));
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Stored(dbd, 1, 1), QStringLiteral("Adlerhorst"));
    EXPECT_EQ(Stored(dbd, 2, 1), QStringLiteral("Berg"));
    // Record 3 does not exist, which reads as an empty text. Had the failed attempt and the retry
    // both written, a further record could appear here.
    EXPECT_EQ(Stored(dbd, 3, 1), QString());
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));
    grid->cmdButton(0)->click();
    Settle();
}

TEST_F(DatenbankMaske, AHeldRecordOpensNoMaskAndReadOnlyOpensUnlocked) {
    const QString path = Adressen();
    {
        // Held by another process.
        Halter h(path, {QStringLiteral("1")});
        frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
        TestEnv::Dialogs() << MB::IdOK;
        Zeige(grid, 0);
        EXPECT_TRUE(Masks().isEmpty());
        // The count includes this first message and is not cleared in this block, so the second
        // refusal below is expected as number two.
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, GesperrtMeldung());
        // Held by another window of this program.
        Zeige(grid, 1);
        // The other process holds record 1 only. Row 1 is record 2, so this window can open it and
        // then is itself the holder that the second window runs into.
        ASSERT_TRUE(Maske());
        frmDatengridMDI* zweites = Oeffne(path, QStringLiteral("Adressen"));
        // Opening the same path twice has to give two windows; with one shared window the next
        // step would ask the holder itself and not a competitor.
        ASSERT_NE(zweites, grid);
        TestEnv::Dialogs() << MB::IdOK;
        Zeige(zweites, 1);
        EXPECT_EQ(Masks().size(), 1);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, GesperrtMeldung());
        // The record this window's mask shows already: the mask, no message.
        Zeige(grid, 1);
        EXPECT_EQ(Masks().size(), 1);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 2u);
        // Both windows are closed inside the block, while the other process still runs, so that
        // the read-only part below starts without any lock or mask from here.
        zweites->cmdButton(0)->click();
        grid->cmdButton(0)->click();
        Settle();
    }
    // A read-only database shows the record without locking it.
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"), {}, true);
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    // "1" although the mask is open: the other process gets the lock, so the mask holds none. In a
    // writable window the same check gives "0".
    EXPECT_EQ(SperreVonAussen(path, 1), QStringLiteral("1"));
    // F10 closes the mask just as a normal save does, but the stored name has to stay "Adler".
    Type(Maske(), 1, QStringLiteral("Nie"));
    Key(Qt::Key_F10);
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(Stored(path + QStringLiteral(".DBD"), 1, 1), QStringLiteral("Adler"));
}

// A collation callback for SQLite: it gets lengths with the pointers because the texts need not
// end with a zero byte. Both results are turned round: "Berg" against "Adler" gives a negative
// value and so sorts first, and for equal beginnings of 4 and 6 bytes the result is 2, which puts
// the longer text first.
int Reversed(void*, int la, const void* a, int lb, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(la, lb)));
    return c != 0 ? -c : lb - la;
}

TEST_F(DatenbankMaske, AFailedSaveKeepsTheMaskWithItsTextRecordAndLock) {
    // An address database whose name index another program sorted differently, held open by
    // another process: the index cannot be rebuilt, so the save fails.
    const QString path = GridTest::MakeAdressen({}, QStringLiteral("beschaedigt"));
    {
        clsTLDBPtr db = Common().OpenDatabase(path);
        for (int i = 0; i < 200; ++i) {
            clsTLRecordPtr r = db->NeuerRecord();
            // Padded to three digits, so the names run from "Name 000" to "Name 199" and their
            // text order equals their number order. The reversed index then differs from it
            // clearly.
            r->SetFeld(1, QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0')));
            r->Speichern();
        }
    }
    const QString dbd = path + QStringLiteral(".DBD");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((dbd + QStringLiteral("/Daten.sqlite")).toUtf8().constData(), &raw), SQLITE_OK);
        // A collation belongs to one connection. Registering the reversed comparison under the
        // index's collation name has to precede REINDEX, which then writes the entries in that
        // order. After the close the file keeps the order, but not the comparison that produced
        // it.
        sqlite3_create_collation(raw, "DEUTSCH", SQLITE_UTF8, nullptr, &Reversed);
        EXPECT_EQ(sqlite3_exec(raw, "REINDEX ix1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    Halter h(path, {});
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Adressen"));
    // The first row the grid shows (the broken index decides which record it is).
    ASSERT_TRUE(grid->Grid()->GeheZuZeile(0));
    ASSERT_TRUE(grid->Record());
    // Number and name are read from the row itself, before the edit, because the damaged order
    // does not allow a prediction. All later checks use these two values.
    const long nr = grid->Record()->SatzNr();
    const QString gespeichert = Stored(dbd, nr, 1);
    ASSERT_FALSE(gespeichert.isEmpty());
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    Type(Maske(), 1, QStringLiteral("Zeta"));
    // The error reporter: leave.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue2"))->click();
    });
    Key(Qt::Key_F10);
    Settle();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
    ASSERT_TRUE(Maske());
    EXPECT_EQ(Field(Maske(), 1)->Text(), QStringLiteral("Zeta"));
    // The failed save must not give up the lock: the text is still in the mask, and another
    // process could otherwise change the record under it.
    EXPECT_EQ(SperreVonAussen(path, nr), QStringLiteral("0"));
    EXPECT_EQ(Stored(dbd, nr, 1), gespeichert);
    // Cancel now drops the typed text and the lock.
    Maske()->cmdButton(1)->click();
    Settle();
    EXPECT_TRUE(Masks().isEmpty());
    EXPECT_EQ(SperreVonAussen(path, nr), QStringLiteral("1"));
    EXPECT_EQ(Stored(dbd, nr, 1), gespeichert);
}

// ---- printing

TEST_F(DatenbankMaske, PrintAndScreenViewButtonsPrintTheMaskAndKeepIt) {
    frmDatengridMDI* grid = Oeffne(Adressen(), QStringLiteral("Adressen"));
    Zeige(grid, 0);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    // Has to exist before the first click, and stays for both rounds, so the jobs add up: one
    // after printing, two after the screen view.
    DruckTest::Recorder rec;
    for (const bool preview : {false, true}) {
        TestEnv::Dialogs() << "Laserdrucker";
        w->cmdButton(preview ? 3 : 2)->click();
        Settle();
        ASSERT_EQ(rec.Jobs().size(), preview ? 2u : 1u);
        // The job of the current round is the last one recorded; the first entry would be the
        // printed job in both rounds.
        const PrintJob& job = rec.Jobs().back();
        EXPECT_EQ(job.settings.preview, preview);
        QStringList texts;
        for (const PrintPage& p : job.pages)
            for (const PrintOp& op : p.ops)
                if (op.kind == PrintOp::Kind::Text) texts << op.text;
        EXPECT_TRUE(texts.contains(QStringLiteral("Adler"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Weg 0")));
        // The mask is checked in each round, so the second click is known to go to the same, still
        // open window.
        ASSERT_EQ(Maske(), w);
    }
}

// ---- catalogue dialog of a chain field

// A catalogue database in the test's folder named folder: one record of key schluessel whose option
// chain holds the table optionen (none when empty); answers its path as a chain field names it.
QString Katalog(const QString& folder, const QString& schluessel, const TextTable& optionen) {
    // TestEnv::Folder gives the directory, "Katalog" the name without extension. The definition is
    // written below that name plus ".DBD", while callers get the name without it.
    const QString kat = TestEnv::Folder(folder) + QStringLiteral("/Katalog");
    QDir().mkpath(kat + QStringLiteral(".DBD"));
    TestFiles::WriteBytes(kat + QStringLiteral(".DBD/Control.tld"),
                    TestDb::Lines({QStringLiteral("TL1,2"), QStringLiteral("0,1,1,20,1,\"&Schlüssel\""),
                     QStringLiteral("0,2,1,20,38,\"&Optionen\""), QStringLiteral("1, 1000, 1"), QStringLiteral("1, 0, 0")}));
    clsTLDBPtr db = Common().OpenDatabase(kat);
    clsTLRecordPtr r = db->NeuerRecord();
    r->SetFeld(1, schluessel);
    r->Speichern();
    // The options are written after Speichern, so the chain belongs to a record that is already
    // stored. With an empty table the chain is not touched at all, which gives a key that exists
    // but has no options.
    if (!optionen.empty()) r->Kette(2)->Schreiben(optionen);
    return kat;
}

// The dialog ends with the mask enabled again and is released: a dialog of thousands of options
// opened again and again takes no memory with it.
TEST_F(DatenbankMaske, AChainButtonWithACatalogueDisablesTheMaskUntilTheDialogEnds) {
    const QString kat = Katalog(QStringLiteral("kat"), QStringLiteral("FIRMA"),
                                {{QStringLiteral("Handel"), QStringLiteral("Handwerk")}, {QStringLiteral("v1"), QStringLiteral("v2")}});
    // The member call binds tighter than the plus, so arg fills in the catalogue's path only in
    // the second literal. FIRMA in it is the key of the one record that Katalog stored.
    const QString kunden = MakeDb(QStringLiteral("Kunden"),
                                  {{QStringLiteral("&Name")},
                                   {QStringLiteral("&Branchen"), 38, QStringLiteral("@5") + QStringLiteral("1:%1:1:FIRMA:2:1:0").arg(kat)},
                                   {QStringLiteral("&Vermerk"), 22}},
                                  {{1, 0, 0}}, {{QStringLiteral("Kunde")}});
    frmDatengridMDI* grid = Oeffne(kunden, QStringLiteral("Kunden"));
    Zeige(grid, 0);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->MemoOderKette(2));
    Settle();
    // Loaded() keeps dialogs out that exist as subwindows but are not loaded, so the pointer found
    // is the one that is really up.
    frmCheckBox* dlg = nullptr;
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
        if (auto* d = qobject_cast<frmCheckBox*>(s->widget()); d && d->Loaded()) dlg = d;
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(w->isEnabled());
    // A QPointer turns null when its object is destroyed. The plain pointer would keep its old
    // value and could not tell a released dialog from a living one.
    const QPointer<frmCheckBox> offen = dlg;
    dlg->cmdButtons(1)->click();  // cancel
    Settle();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(offen) << "the ended dialog was not released";
    ASSERT_EQ(Maske(), w);

    // A memo or properties click is not the window's to answer.
    auto* c = dynamic_cast<TLDatenbanken*>(grid->Owner());
    ASSERT_TRUE(c);
    const std::shared_ptr<IOM> iom = TLDatenbankenPruefung(*c).frmDaten();
    ASSERT_TRUE(iom);
    // Sent as a signal from the mask's object, with the same field 2 that opened the dialog
    // before. Only the type differs, so the type alone decides that nothing happens.
    for (const long typ : {0L, 2L}) Q_EMIT iom->ExtraFeldClick(2, typ);
    Settle();
    EXPECT_TRUE(w->isEnabled());
    // The list is counted here because a dialog opened by mistake would add a third subwindow.
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);  // the grid and the mask

    // A chain's record opens in a mask of its own; no record opens nothing.
    Q_EMIT iom->KetteShowRecord(nullptr);
    Settle();
    EXPECT_EQ(Masks().size(), 1);
    // Record 1 is already shown in the first mask, and still a second mask is expected: a chain's
    // record does not take over the parent's window.
    Q_EMIT iom->KetteShowRecord(iom->Record()->DatenBank()->Record(1));
    Settle();
    ASSERT_EQ(Masks().size(), 2);
    EXPECT_EQ(Masks().last()->IO(1)->Text(), QStringLiteral("Kunde"));
}

// A catalogue that yields no dialog gives the mask back at once and leaves no dialog behind.
TEST_F(DatenbankMaske, AChainButtonWhoseCatalogueShowsNothingLeavesTheMaskUsable) {
    const QString kat = Katalog(QStringLiteral("katleer"), QStringLiteral("LEER"), {});  // a key without options
    // Builds a chain field that differs only in caption and catalogue key. The two values go into
    // one arg call, so a "%2" that happened to be in the path would not be replaced by the key.
    const auto kette = [&](const QString& caption, const QString& key) {
        return Feld{caption, 38, QStringLiteral("@5") + QStringLiteral("1:%1:1:%2:2:1:0").arg(kat, key)};
    };
    const QString kunden = MakeDb(QStringLiteral("Kunden"),
                                  {{QStringLiteral("&Name")}, kette(QStringLiteral("&Fehlt"), QStringLiteral("FEHLT")),
                                   kette(QStringLiteral("&Leer"), QStringLiteral("LEER"))},
                                  {{1, 0, 0}}, {{QStringLiteral("Kunde")}});
    frmDatengridMDI* grid = Oeffne(kunden, QStringLiteral("Kunden"));
    Zeige(grid, 0);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    const struct {
        long feld;
        const char* fall;
    } faelle[] = {{2, "catalogue key missing"}, {3, "option chain empty"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The call reports true in both cases, although no dialog comes of it: the field is a
        // chain field, and what its catalogue yields does not change that.
        ASSERT_TRUE(w->MemoOderKette(f.feld));
        Settle();
        EXPECT_TRUE(w->isEnabled());
        // Looks through all widgets of the program and not only the subwindows, because a dialog
        // that was created but never shown might not be listed there.
        long dialoge = 0;
        for (QWidget* x : QApplication::allWidgets()) dialoge += qobject_cast<frmCheckBox*>(x) ? 1 : 0;
        EXPECT_EQ(dialoge, 0) << "a dialog that never showed was kept";
        ASSERT_EQ(Maske(), w);
    }
    // The mask still takes input.
    Type(w, 1, QStringLiteral("Zeta"));
    EXPECT_EQ(Field(w, 1)->Text(), QStringLiteral("Zeta"));
}

// ---- pictures and documents of the sibling programs' databases

TEST_F(DatenbankMaske, ResidentMaskStoresShowsAndDeletesTheRecordsPicture) {
    const QString heim = MakeDb(QStringLiteral("Heim"), TextFelder(16), {{1, 0, 0}},
                                {{QStringLiteral("17"), QStringLiteral("Berg"), QStringLiteral("Anna")}, {QString(), QStringLiteral("Kurz")}});
    // The pictures lie beside the database and not inside it. The file takes its name from field 1
    // and its extension from the chosen file: record "17" with foto.png becomes 17.png.
    const QString ordner = QFileInfo(heim).path() + QStringLiteral("/Bilder/Bewohner");
    frmDatengridMDI* grid = Oeffne(heim, QStringLiteral("Bewohner"));  // the empty key sorts first
    Zeige(grid, 1);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), QStringLiteral("Berg, Anna"));
    // The second "&B" gives way to the next free letter of its caption: one key per window.
    EXPECT_EQ(Knoepfe(w).mid(4), (QStringList{QStringLiteral("&Bild suchen"), QStringLiteral("B&ild löschen")}));
    EXPECT_FALSE(w->cmdButton(5)->isEnabled());  // no picture yet

    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString quelle = TestEnv::Folder(QStringLiteral("quelle")) + QStringLiteral("/foto.png");
    ASSERT_TRUE(img.save(quelle));
    // Answers the file choice that the button opens. The source lies in a folder of its own, so
    // finding 17.png in the picture folder proves that it was put there by the program.
    TestEnv::Dialogs() << quelle;
    w->cmdButton(4)->click();
    Settle();
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/17.png")));
    EXPECT_TRUE(w->cmdButton(5)->isEnabled());
    QWidget* bild = w->findChild<QWidget*>(QStringLiteral("picBild"));
    ASSERT_TRUE(bild);
    EXPECT_TRUE(bild->isVisible());

    // The next showing of the record finds the picture again.
    Key(Qt::Key_Escape);
    // The mask was cancelled, not saved, and the picture is still there: storing it does not wait
    // for the record to be saved.
    Settle();
    Zeige(grid, 1);
    ASSERT_TRUE(Maske());
    EXPECT_TRUE(Maske()->cmdButton(5)->isEnabled());
    Maske()->cmdButton(5)->click();
    Settle();
    // Deleting removes the file itself, and the delete button goes back to the state it had before
    // there was a picture.
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/17.png")));
    EXPECT_FALSE(Maske()->cmdButton(5)->isEnabled());

    // A record with an empty key: the picture buttons do nothing.
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    // No answer is queued for these clicks. The key supplies the file name, and with an empty key
    // neither button may get as far as a dialog.
    Maske()->cmdButton(4)->click();
    Maske()->cmdButton(5)->click();
    Settle();
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().size() == 1u);  // the file choice of the first record only
}

// What the documents window is handed: its entry records each Go and Schliessen.
struct DokumenteAufruf {
    QString nummer, titel, wort;
};
// Stands in for the documents window and writes what Go is given into the caller's list. It keeps
// only a reference, so the list has to outlive every object made from it.
class DokumenteAufzeichnung : public IShowDoku {
public:
    explicit DokumenteAufzeichnung(QList<DokumenteAufruf>& log) : m_log(log) {}
    // The first two arguments are not kept. The order in the braces follows the members of
    // DokumenteAufruf, so name ends up in titel.
    long Go(long, const ArgDictPtr&, const QString& nummer, const QString& name, const QString& wort) override {
        m_log.append({nummer, name, wort});
        return 0;
    }
    void Schliessen() override {}

private:
    QList<DokumenteAufruf>& m_log;
};

TEST_F(DatenbankMaske, DocumentsButtonMakesTheRecordFolderAndOpensItsDocuments) {
    QList<DokumenteAufruf> aufrufe;
    // Create() returns the factory itself by reference, so it can be replaced. This has to happen
    // before the click that asks it for a window.
    IShowDoku::Create() = [&aufrufe] { return std::make_unique<DokumenteAufzeichnung>(aufrufe); };
    const QString gruppen = MakeDb(QStringLiteral("Gruppen"), TextFelder(3), {{1, 0, 0}},
                                   {{QStringLiteral("4"), QStringLiteral("Chor")}, {QStringLiteral("../x"), QStringLiteral("Böse")}});
    frmDatengridMDI* grid = Oeffne(gruppen, QStringLiteral("gruppen"));
    for (int row = 0; row < 2; ++row) {
        Zeige(grid, row);
        frmIOM* w = Maske();
        ASSERT_TRUE(w);
        // The blank at the end is part of the caption and has to be matched as well.
        ASSERT_EQ(Knoepfe(w).mid(4), QStringList{QStringLiteral("Do&kumente ")});
        EXPECT_EQ(w->cmdButton(4)->toolTip(), QStringLiteral("Dokumente zu diesem Datensatz"));
        w->cmdButton(4)->click();
        Settle();
        EXPECT_EQ(Maske(), w);
    }
    // The factory refers to the local list, so it must not be left in place for a later test,
    // where that list would no longer exist.
    IShowDoku::Create() = nullptr;
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // The index sorts "../x" before "4"; each key stays one folder below Dokumente/Gruppen.
    ASSERT_EQ(aufrufe.size(), 2);
    // The key reaches the documents window unchanged, while the folder name below is an encoded
    // form of it; the two must not be mixed up.
    EXPECT_EQ(aufrufe[0].nummer, QStringLiteral("../x"));
    EXPECT_EQ(aufrufe[0].titel, QStringLiteral("../x Böse"));
    EXPECT_EQ(aufrufe[1].nummer, QStringLiteral("4"));
    EXPECT_EQ(aufrufe[1].titel, QStringLiteral("4 Chor"));
    // The window was opened under the name "gruppen", but the word passed on and the folder below
    // are written "Gruppen".
    EXPECT_EQ(aufrufe[1].wort, QStringLiteral("Gruppen"));
    EXPECT_TRUE(QFileInfo(TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/4")).isDir());
    // The slash in the key is stored as "%2F", so "../x" becomes a single folder name. Taken
    // literally, "Dokumente/Gruppen/../x" would lead to "Dokumente/x", which the next line checks
    // was not created.
    EXPECT_TRUE(QFileInfo(TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/..%2Fx")).isDir());
    EXPECT_FALSE(QFileInfo::exists(TLStart::WorkDir + QStringLiteral("/Dokumente/x")));
}

TEST_F(DatenbankMaske, ResidentMasksTakeTheirMemoCaptionsFromTheNamesDatabase) {
    // The names database of the resident program: captions 1-24, caption 2 empty.
    QStringList titel;
    // Caption k sits in field k of a single record; the empty caption 2 is there to test what
    // happens when there is no name to take over.
    for (int k = 1; k <= 24; ++k) titel << (k == 2 ? QString() : QStringLiteral("Titel %1").arg(k));
    MakeDb(QStringLiteral("M-Name"), TextFelder(24), {{1, 0, 0}}, {titel}, QStringLiteral("Arbeit"));
    QList<Feld> felder = TextFelder(16);
    // Appended after 16 text fields, so the two memos are fields 17 and 18.
    felder << Feld{QStringLiteral("Memo A"), 22} << Feld{QStringLiteral("Memo B"), 22};
    struct Case {
        QString name;
        QStringList captions;  // of fields 14, 15, 17, 18
    };
    // For the first name, fields 14 and 15 take captions 23 and 24 and field 17 takes caption 1,
    // while field 18 would get the empty caption 2 and keeps "Memo B". For the second name, the
    // text fields keep their own captions and the memos take 12 and 13.
    const QList<Case> cases{
        {QStringLiteral("Bewohner"),
         {QStringLiteral("Titel 23"), QStringLiteral("Titel 24"), QStringLiteral("Titel 1"), QStringLiteral("Memo B")}},
        {QStringLiteral("Bewohner-Memodatenbank"),
         {QStringLiteral("Feld 14"), QStringLiteral("Feld 15"), QStringLiteral("Titel 12"), QStringLiteral("Titel 13")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own database, Heim0 and then Heim1, so no case sees
        // anything of the other.
        const QString path = MakeDb(QStringLiteral("Heim%1").arg(n++), felder, {{1, 0, 0}}, {{QStringLiteral("1")}});
        frmDatengridMDI* grid = Oeffne(path, c.name);
        Zeige(grid, 0);
        frmIOM* w = Maske();
        ASSERT_TRUE(w) << c.name.toStdString();
        QStringList captions;
        // The shortcut marks and outer blanks are removed first, because only the wording is of
        // interest here.
        for (const long i : {14L, 15L, 17L, 18L}) captions << Common().StripAccel(w->IO(i)->Caption()).trimmed();
        EXPECT_EQ(captions, c.captions) << c.name.toStdString();
        grid->cmdButton(0)->click();
        Settle();
    }
}

TEST_F(DatenbankMaske, InvoiceAdditionsBecomeThePickListOfField13) {
    // The list counts from 0 and the fields from 1, so index 167 is field 168.
    QStringList anwender(175);
    anwender[167] = QStringLiteral("Porto");  // field 168: entry 2; entry 1 (field 167) stays empty
    anwender[168] = QStringLiteral("Verpackung");
    MakeDb(QStringLiteral("Anwender"), TextFelder(175), {{1, 0, 0}}, {anwender}, QStringLiteral("Arbeit"));
    const QString path = MakeDb(QStringLiteral("Zusaetze"), TextFelder(13), {{1, 0, 0}}, {{QStringLiteral("1")}});
    frmDatengridMDI* grid = Oeffne(path, QStringLiteral("Rechnungszusätze"));
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    auto* c = dynamic_cast<TLDatenbanken*>(grid->Owner());
    ASSERT_TRUE(c);
    // The empty entry 1 stays in the list as the leading bar. Leaving it out would shift Porto to
    // entry 1 and so change the number under which it is picked.
    EXPECT_EQ(TLDatenbankenPruefung(*c).frmDaten()->IO(13)->Param(2), QStringLiteral("|Porto|Verpackung"));
}

TEST_F(DatenbankMaske, OccasionsPickTheirCategoryFromTheSharedCategoryDatabase) {
    const QString anlass = MakeDb(QStringLiteral("Anlass"), TextFelder(3), {{1, 0, 0}}, {{QStringLiteral("Geburtstag")}});
    frmDatengridMDI* grid = Oeffne(anlass, QStringLiteral("Anlass"));
    Zeige(grid, 0);
    ASSERT_TRUE(Maske());
    auto* c = dynamic_cast<TLDatenbanken*>(grid->Owner());
    ASSERT_TRUE(c);
    const TLIOPtr io = TLDatenbankenPruefung(*c).frmDaten()->IO(2);
    ASSERT_TRUE(io);
    // The path leads to the shared data directory and not to the folder of the database that was
    // opened, which is why no category database is created for this test.
    EXPECT_EQ(io->Param(1), Env().RtmDataDir() + QStringLiteral("/Kalender/Kategorie:1::0=1,1=2"));
}

// ---- number taken already

TEST_F(DatenbankMaske, ANewRecordsNumberThatExistsIsRefused) {
    // The second record holds the number 12 that is typed below. The index is on field 1, the
    // field whose value must be unique here.
    const QString kunden = MakeDb(QStringLiteral("Kunden"), {{QStringLiteral("&Nummer"), 4}, {QStringLiteral("&Name")}},
                                  {{1, 0, 0}}, {{QStringLiteral("7"), QStringLiteral("Berg")}, {QStringLiteral("12"), QStringLiteral("Adler")}});
    frmDatengridMDI* grid = Oeffne(kunden, QStringLiteral("Kunden"));
    Befehl(grid, 2);
    frmIOM* w = Maske();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption(), QStringLiteral("Kunden: Erfassen eines neuen Datensatzes"));
    Type(w, 1, QStringLiteral("12"));
    TestEnv::Dialogs() << MB::IdOK;
    // The check comes when the field is left, so the number has to be followed by Tab; typing
    // alone raises no message.
    Key(Qt::Key_Tab);
    Settle();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Die Nummer 12 ist schon vergeben. Bitte eine neue Nummer eingeben"));
    // The mask keeps only the icon bits, so the comparison does not depend on other bits that are
    // set in the flags.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags & MB::IconMask, MB::Exclamation);
    // The refused number is taken out and the cursor stays in the field, so the user cannot move
    // on with a number that is in use.
    EXPECT_EQ(Field(w, 1)->Text(), QString());
    EXPECT_TRUE(Field(w, 1)->isAncestorOf(QApplication::focusWidget()));
    // A free number passes.
    Type(w, 1, QStringLiteral("13"));
    Key(Qt::Key_Tab);
    Settle();
    // The list was not cleared, so an unchanged count of 1 means that 13 brought no second
    // message.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(Field(w, 1)->Text(), QStringLiteral("13"));
}

// ---- address label

TEST_F(DatenbankMaske, LabelCommandHandsTheAddressToTheLabelWindow) {
    struct Case {
        const char* what;
        QString path;
        QString caption;
        QString name1, strasse, plzort;
    };
    // Both cases expect the same address parts from differently built databases: in the second,
    // the postcode "24103" and the place "Kiel" are separate fields and have to arrive joined as
    // "24103 Kiel".
    const QList<Case> cases{
        {"fields bound to Adresse", Adressen(), QStringLiteral("A&ufkleber"), QStringLiteral("Adler"), QStringLiteral("Weg 0"),
         QStringLiteral("10000 Ort")},
        {"a range read by captions",
         MakeDb(QStringLiteral("Mitglieder"),
                {{QStringLiteral("Nr"), 4}, {QStringLiteral("&Name")}, {QStringLiteral("Straße")}, {QStringLiteral("PLZ")},
                 {QStringLiteral("Ort")}},
                {{1, 0, 0}}, {{QStringLiteral("1"), QStringLiteral("Berg"), QStringLiteral("Hafenweg 3"), QStringLiteral("24103"),
                               QStringLiteral("Kiel")}}),
         QStringLiteral("Aufkl. dr&ucken"), QStringLiteral("Berg"), QStringLiteral("Hafenweg 3"), QStringLiteral("24103 Kiel")},
    };
    for (const Case& c : cases) {
        frmDatengridMDI* grid = Oeffne(c.path, QStringLiteral("Liste"), {{QStringLiteral("Aufkleber"), QStringLiteral("1")}});
        // The position of the button is not assumed: it is looked up by the command number 13 in
        // its Tag property. A button without a Tag reads as 0 and is passed over, and -1 stands
        // for not found.
        const long i = [&] {
            for (long k = 0; k < grid->ButtonCount(); ++k)
                if (grid->cmdButton(k)->property("Tag").toString().toLong() == 13) return k;
            return -1L;
        }();
        // Must be fatal, since -1 would otherwise be used as a button index in the next line.
        ASSERT_GE(i, 0) << c.what;
        EXPECT_EQ(grid->cmdButton(i)->text(), c.caption) << c.what;
        // The command works on the current row, so a row has to be selected before it is sent.
        ASSERT_TRUE(grid->Grid()->GeheZuZeile(0));
        Befehl(grid, 13);
        // The search skips windows that are already unloaded, so the label window of the first
        // case cannot be mistaken for that of the second.
        frmPrintAdresse* label = nullptr;
        for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
            if (auto* l = qobject_cast<frmPrintAdresse*>(s->widget()); l && !l->IsUnloaded()) label = l;
        ASSERT_TRUE(label) << c.what;
        ASSERT_TRUE(label->AktuelleAdresse()) << c.what;
        EXPECT_EQ(label->AktuelleAdresse()->NAME1, c.name1) << c.what;
        EXPECT_EQ(label->AktuelleAdresse()->STRASSE, c.strasse) << c.what;
        EXPECT_EQ(label->AktuelleAdresse()->PLZORT, c.plzort) << c.what;
        EXPECT_EQ(label->SatzNummer(), 1) << c.what;
        // No postage book: the window offers no entry in it.
        EXPECT_TRUE(label->frOptionen->isHidden()) << c.what;
        // Its end unloads it.
        const QPointer<frmPrintAdresse> lp = label;
        lp->Schliessen();
        Settle();
        EXPECT_TRUE(!lp || lp->IsUnloaded()) << c.what;
        grid->cmdButton(0)->click();
        Settle();
    }
}

}  // namespace
