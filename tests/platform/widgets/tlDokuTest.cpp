// The document control: the files of a folder with their columns, sorting and views, the context
// menu by its flags, the owner's commands, opening, printing on a CUPS queue, and the watcher.
#include "platform/base/ArgDict.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlDoku.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "support/MenuSpy.h"
#include "support/TestEnv.h"
#include "support/XdgOpenStub.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// Returns nothing because ASSERT_TRUE needs a void function; a failed open ends only this helper,
// not the calling test. Without a valid time the file keeps the moment of writing.
void Write(const QString& path, const QByteArray& content, const QDateTime& modified = QDateTime()) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // The buffered bytes must reach the file before the time is set, otherwise writing them later
    // would change the modification time again.
    f.flush();
    if (modified.isValid()) f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Gives each test a folder with two listed files whose name, size and date orders can be told
// apart: A.pdf is larger and older, b.txt smaller and newer. The hidden file and the subfolder are
// there to be left out of the list. Opening a file ends in the list of URLs instead of starting a
// program.
class DokuControl : public testing::Test {
protected:
    DokuControl() {
        Write(folder + QStringLiteral("/b.txt"), "123", QDateTime(QDate(2024, 3, 1), QTime(10, 15)));
        Write(folder + QStringLiteral("/A.pdf"), QByteArray(5000, 'x'), QDateTime(QDate(2023, 1, 2), QTime(8, 0)));
        Write(folder + QStringLiteral("/.versteckt"), "x");
        QDir().mkpath(folder + QStringLiteral("/Ordner"));
        doku.resize(600, 400);
        doku.SetPath(folder);
        doku.show();
        // The hook returns true, so the control takes every file as opened. It holds this
        // fixture's address, which is why the destructor puts the earlier hook back before the
        // members go.
        previous = UrlOpener::SetOpenHook([this](const QUrl& u) {
            opened << u;
            return true;
        });
    }
    ~DokuControl() override { UrlOpener::SetOpenHook(previous); }
    // Reads the cells in the order of the model's rows, so the result follows the current sorting
    // as well as the text format.
    QStringList Column(int c) const {
        QStringList out;
        for (int r = 0; r < doku.DetailsView()->model()->rowCount(); ++r) out << doku.DetailsView()->model()->index(r, c).data().toString();
        return out;
    }
    QString folder = TestEnv::Folder(QStringLiteral("akte"));
    tlDoku doku;
    QList<QUrl> opened;
    UrlOpener::OpenHook previous;
};

TEST_F(DokuControl, FilesColumnsSortingAndViews) {
    EXPECT_EQ(doku.FileNames(), (QStringList{QStringLiteral("A.pdf"), QStringLiteral("b.txt")}));
    auto* header = doku.DetailsView()->model();
    QStringList titles;
    for (int c = 0; c < 4; ++c) titles << header->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Typ"), QStringLiteral("Geändert am")}));
    // 5000 bytes are 4.88 times 1024 and show as 5 KB; below that unit the plain byte count
    // stands.
    EXPECT_EQ(Column(1), (QStringList{QStringLiteral("5 KB"), QStringLiteral("3 Bytes")}));
    EXPECT_EQ(Column(3), (QStringList{QStringLiteral("02.01.2023 08:00"), QStringLiteral("01.03.2024 10:15")}));
    struct Case {
        long key, order;
        QStringList names;
    };
    // Keys are column numbers (0 name, 1 size, 3 date), order 0 is ascending and 1 descending.
    // With {1, 0} the 3 bytes of b.txt come before the 5000 of A.pdf; with {3, 0} the file of 2023
    // comes before the one of 2024.
    const std::vector<Case> cases{
        {0, 1, {QStringLiteral("b.txt"), QStringLiteral("A.pdf")}},
        {1, 0, {QStringLiteral("b.txt"), QStringLiteral("A.pdf")}},
        {1, 1, {QStringLiteral("A.pdf"), QStringLiteral("b.txt")}},
        {3, 1, {QStringLiteral("b.txt"), QStringLiteral("A.pdf")}},
        {3, 0, {QStringLiteral("A.pdf"), QStringLiteral("b.txt")}},
    };
    for (const Case& c : cases) {
        doku.SetSortKey(c.key);
        doku.SetSortOrder(c.order);
        EXPECT_EQ(doku.FileNames(), c.names) << c.key << "/" << c.order;
    }
    // A click on a column header is what the settings read back.
    QTest::mouseClick(doku.DetailsView()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(doku.DetailsView()->header()->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(doku.SortKey(), 2);

    // Views: 3 details, 0-2 the icon list with its flow.
    EXPECT_EQ(doku.CurrentView(), doku.DetailsView());
    struct View {
        long view, orientation;
        QListView::ViewMode mode;
        QListView::Flow flow;
    };
    // Orientation decides the flow only in the two icon modes: 1 runs left to right, 0 top to
    // bottom. View 2 is a list and runs top to bottom even with orientation 1.
    for (const View& v : std::vector<View>{{0, 1, QListView::IconMode, QListView::LeftToRight},
                                           {1, 0, QListView::IconMode, QListView::TopToBottom},
                                           {2, 1, QListView::ListMode, QListView::TopToBottom}}) {
        doku.SetOrientation(v.orientation);
        doku.SetView(v.view);
        EXPECT_EQ(doku.CurrentView(), doku.IconView());
        EXPECT_EQ(doku.IconView()->viewMode(), v.mode);
        EXPECT_EQ(doku.IconView()->flow(), v.flow);
    }
    // A number outside 0 to 3 falls back to the details view, here coming from view 2.
    doku.SetView(7);
    EXPECT_EQ(doku.View(), 3);

    // The header layout as text: read back unchanged; empty or unreadable text gives the default.
    doku.DetailsView()->header()->resizeSection(0, 333);
    const QString columns = doku.Columns();
    doku.SetColumns(QString());
    EXPECT_EQ(doku.DetailsView()->header()->sectionSize(0), 220);
    doku.SetColumns(columns);
    EXPECT_EQ(doku.DetailsView()->header()->sectionSize(0), 333);
    doku.SetColumns(QStringLiteral("%%%"));
    EXPECT_EQ(doku.DetailsView()->header()->sectionSize(0), 220);
}

TEST_F(DokuControl, ContextMenuFollowsTheFlags) {
    TestMenus::MenuSpyScope spy;
    // The first flag puts a command into the menu. The second ties it to a chosen file: without
    // one, 501 stands in parentheses below and 502 does not.
    doku.AddCommand(501, true, true, QStringLiteral("&Versenden"));
    doku.AddCommand(502, true, false, QStringLiteral("&Liste"));
    // The state of the paste entry depends on the clipboard, so whatever an earlier test left
    // there must go first.
    QApplication::clipboard()->clear();
    *spy << 0;
    doku.ShowContextMenu(QPoint(5, 5));
    // Nothing is chosen yet, so open, print, copy and cut stand in parentheses, and so do the two
    // arrangement entries while the details view is shown. "&Liste" appears twice: once as a view,
    // once as the owner's command 502.
    EXPECT_EQ(spy->Items(),
              (QStringList{QStringLiteral("(Ö&ffnen)"), QStringLiteral("(&Drucken...)"), QStringLiteral("-"), QStringLiteral("&Hinzufügen..."),
                           QStringLiteral("&Scannen..."), QStringLiteral("-"), QStringLiteral("(&Kopieren)"), QStringLiteral("(A&usschneiden)"),
                           QStringLiteral("(&Einfügen)"), QStringLiteral("-"), QStringLiteral("&Große Symbole"), QStringLiteral("K&leine Symbole"),
                           QStringLiteral("&Liste"), QStringLiteral("De&tails"), QStringLiteral("-"), QStringLiteral("(&Waagerecht anordnen)"),
                           QStringLiteral("(Se&nkrecht anordnen)"), QStringLiteral("-"), QStringLiteral("(&Versenden)"), QStringLiteral("&Liste"),
                           QStringLiteral("-"), QStringLiteral("A&ktualisieren")}));
    // Without the flags and with a chosen file.
    doku.SetCanChangeView(false);
    doku.SetCanChangeOrientation(false);
    doku.SetCanCopyMove(false);
    doku.SetCanScan(false);
    // The sign entry was missing from the first menu; with this check answering true and a file
    // chosen it appears.
    doku.SetSignCheck([] { return true; });
    ASSERT_TRUE(doku.Select(QStringLiteral("b.txt")));
    QSignalSpy commands(&doku, &tlDoku::Command);
    QSignalSpy signs(&doku, &tlDoku::SignRequest);
    *spy << QStringLiteral("&Versenden");
    doku.ShowContextMenu(QPoint(5, 5));
    // Entries switched off by a flag are gone, not put in parentheses, and their separators go
    // with them, so no two separators follow each other.
    EXPECT_EQ(spy->Items(), (QStringList{QStringLiteral("Ö&ffnen"), QStringLiteral("&Drucken..."), QStringLiteral("-"),
                                         QStringLiteral("&Hinzufügen..."), QStringLiteral("Si&gnieren"), QStringLiteral("-"),
                                         QStringLiteral("&Versenden"), QStringLiteral("&Liste"), QStringLiteral("-"),
                                         QStringLiteral("A&ktualisieren")}));
    ASSERT_EQ(commands.size(), 1);
    // The owner gets its own command number and the full path of the chosen file, not the bare
    // name.
    EXPECT_EQ(commands[0][0].toLongLong(), 501);
    EXPECT_EQ(commands[0][1].toString(), folder + QStringLiteral("/b.txt"));
    *spy << QStringLiteral("Si&gnieren");
    doku.ShowContextMenu(QPoint(5, 5));
    ASSERT_EQ(signs.size(), 1);
    EXPECT_EQ(signs[0][0].toString(), folder + QStringLiteral("/b.txt"));
}

// A file the desktop finds no program for is told, not taken as opened.
TEST_F(DokuControl, AFileXdgOpenCannotOpenIsTold) {
    // An empty hook takes the fixture's recorder away, so the call reaches the xdg-open stub. The
    // fixture's destructor still restores the hook that was there before.
    UrlOpener::SetOpenHook({});
    ASSERT_TRUE(doku.Select(QStringLiteral("A.pdf")));
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        XdgOpenStub stub(status);
        // Clears the answers and also the record of shown dialogs, so the second round can expect
        // an empty record after the first showed a message.
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        long id = 12;
        EXPECT_EQ(doku.FileOperation(id), status == 0);
        // The program gets one argument, the encoded file URL, whether it succeeds or not.
        EXPECT_EQ(stub.Arguments(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(folder + QStringLiteral("/A.pdf")).toEncoded())});
        const auto& shown = TestEnv::Dialogs().ShownDialogs();
        if (status == 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, QStringLiteral("Die Datei \"A.pdf\" konnte nicht geöffnet werden."));
        }
    }
    // The round with status 0 shows no message and leaves its queued OK unused; it must not answer
    // a dialog of a later test.
    TestEnv::Dialogs().Clear();
}

TEST_F(DokuControl, CommandRowFileCommandsAndTheWatcher) {
    EXPECT_FALSE(doku.CommandRow()->isVisible());
    // With the first flag true the command belongs to the menu and the row stays hidden; 602 has
    // it false and gets a button. Its second flag keeps that button disabled until a file is
    // chosen.
    doku.AddCommand(601, true, false, QStringLiteral("Im Menü"));
    EXPECT_FALSE(doku.CommandRow()->isVisible());
    doku.AddCommand(602, false, true, QStringLiteral("&Faxen"));
    EXPECT_TRUE(doku.CommandRow()->isVisible());
    QPushButton* fax = doku.CommandButton(602);
    ASSERT_TRUE(fax);
    EXPECT_FALSE(fax->isEnabled());
    QSignalSpy commands(&doku, &tlDoku::Command);
    ASSERT_TRUE(doku.Select(QStringLiteral("A.pdf")));
    EXPECT_TRUE(fax->isEnabled());
    fax->click();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0][1].toString(), folder + QStringLiteral("/A.pdf"));

    // 11 asks to add to the folder, 12 opens the chosen file, others are not the control's.
    QList<ArgDictPtr> adds;
    // The request carries the target folder in its arguments and is raised within the call, so the
    // list can be checked right after FileOperation.
    QObject::connect(&doku, &tlDoku::AddRequest, [&](ArgDictPtr& args) { adds << args; });
    long id = 11;
    EXPECT_TRUE(doku.FileOperation(id));
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds[0]->Text(QStringLiteral("TargetDir")), folder);
    id = 12;
    EXPECT_TRUE(doku.FileOperation(id));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/A.pdf"))});
    id = 13;
    EXPECT_FALSE(doku.FileOperation(id));
    // A double click opens the file under it.
    doku.SetView(3);
    // Row 1 is b.txt in name order, while A.pdf is still the chosen file; the double click must
    // therefore open what lies under the pointer. The cell's rectangle is taken in the details
    // view, hence the SetView(3) before it.
    const QRect r = doku.DetailsView()->visualRect(doku.DetailsView()->model()->index(1, 0));
    QTest::mouseClick(doku.DetailsView()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(doku.DetailsView()->viewport(), Qt::LeftButton, {}, r.center());
    // One URL from operation 12 and one from the double click; the single click before it opens
    // nothing.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(folder + QStringLiteral("/b.txt")));

    // A new file in the folder: the watcher asks for a refresh; action 8 shows and chooses it.
    QSignalSpy refresh(&doku, &tlDoku::RefreshNeeded);
    Write(folder + QStringLiteral("/Neu.txt"), "neu");
    EXPECT_TRUE(refresh.wait(3000));
    // The watcher only signals. The control's own list stays as it was until the owner answers,
    // here with FileAction.
    EXPECT_FALSE(doku.FileNames().contains(QStringLiteral("Neu.txt")));
    EXPECT_TRUE(doku.FileAction(QStringLiteral("Neu.txt"), 8));
    EXPECT_TRUE(doku.FileNames().contains(QStringLiteral("Neu.txt")));
    EXPECT_EQ(doku.SelectedFile(), folder + QStringLiteral("/Neu.txt"));
    EXPECT_FALSE(doku.FileAction(QStringLiteral("Neu.txt"), 3));
}

TEST_F(DokuControl, PrintsWhatTheQueueTakes) {
    Write(folder + QStringLiteral("/Notiz.txt"), "Notiz zum Drucken\n");
    // The length 8 is given explicitly, and 504 zero bytes fill the file up to 512.
    Write(folder + QStringLiteral("/Brief.doc"), QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + QByteArray(504, '\0'));
    // Select can only find files that are in the list, and files written after SetPath get there
    // by a refresh.
    doku.Refresh();
    // No file chosen: nothing to print.
    long id = 23;
    EXPECT_FALSE(doku.FileOperation(id));
    ASSERT_TRUE(doku.Select(QStringLiteral("Brief.doc")));
    // Two answers are queued because two dialogs follow: the choice of the printer and the message
    // that it cannot take this type.
    TestEnv::Dialogs() << "Laserdrucker" << MB::IdOK;
    // True means the operation was dealt with, not that something was printed: the queue refuses
    // the type and the user is told.
    EXPECT_TRUE(doku.FileOperation(id));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("ChoosePrinter"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Drucken"));
    EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Der Drucker \"Laserdrucker\" kann Dateien vom Typ"))) << shown[1].text.toStdString();

    ASSERT_TRUE(doku.Select(QStringLiteral("Notiz.txt")));
    TestEnv::Dialogs().Clear();
    TestEnv::Dialogs() << "Laserdrucker";
    EXPECT_TRUE(doku.FileOperation(id));
    // Only the printer choice was shown, so this time no message about the file type came up.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    cups_job_t* jobs = nullptr;
    // Needs a queue named "Laserdrucker" on the default CUPS server. 0 asks for the jobs of all
    // users and CUPS_WHICHJOBS_ALL includes finished ones, so the job is found even when it is
    // already done. On an error the count is negative, the loop does not run and the test fails at
    // the end.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Laserdrucker", 0, CUPS_WHICHJOBS_ALL);
    bool found = false;
    for (int i = 0; i < n; ++i)
        if (QString::fromUtf8(jobs[i].title) == QLatin1String("Notiz.txt")) found = true;
    // CUPS allocated the array and the titles in it, so they may be read only before this call.
    cupsFreeJobs(n, jobs);
    EXPECT_TRUE(found);
}

TEST(UrlOpenerLocalFile, OnlyExistingRegularFilesOpen) {
    QList<QUrl> opened;
    // The hook refers to the local list, so it must not stay installed once this test is over.
    const auto previous = UrlOpener::SetOpenHook([&](const QUrl& u) {
        opened << u;
        return true;
    });
    const QString dir = TestEnv::Folder(QStringLiteral("oeffnen"));
    // The space and the "#" test the way from path to URL: taken as URL text, "#1.txt" would
    // become a fragment and the file name would end before it.
    Write(dir + QStringLiteral("/Datei mit Leerzeichen#1.txt"), "x");
    EXPECT_TRUE(UrlOpener::OpenLocalFile(dir + QStringLiteral("/Datei mit Leerzeichen#1.txt")));
    // A folder, a missing file and an empty path are refused before the hook is reached, which is
    // why just one URL is recorded below.
    EXPECT_FALSE(UrlOpener::OpenLocalFile(dir));
    EXPECT_FALSE(UrlOpener::OpenLocalFile(dir + QStringLiteral("/fehlt.txt")));
    EXPECT_FALSE(UrlOpener::OpenLocalFile(QString()));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("file"));
    EXPECT_EQ(opened[0].toLocalFile(), dir + QStringLiteral("/Datei mit Leerzeichen#1.txt"));
    UrlOpener::SetOpenHook(previous);
}

}  // namespace
