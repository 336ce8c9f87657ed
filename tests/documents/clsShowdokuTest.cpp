// The documents of a record as the database window opens them: the record's folder and window,
// one window per record, the blank documents of the desktop's programs, and signing.
#include "DocumentsTestSupport.h"

#include "databases/DocumentFolder.h"
#include "databases/TLDatenbanken.h"
#include "documents/DesktopApps.h"
#include "documents/clsShowdoku.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"

#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QUrl>

namespace {

using namespace DokuTest;

// Runs a program; its exit code (-1 when it did not run) and its output.
int RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    // Tools are run directly with an argument list and no shell, so names with spaces need no
    // quoting.
    QProcess p;
    p.start(program, args);
    // waitForFinished is also false when the program could not be started, so a missing tool and
    // one that runs longer than 60 seconds both give -1. The output parameter is left untouched
    // then.
    if (!p.waitForFinished(60000)) return -1;
    if (out) *out = p.readAllStandardOutput() + p.readAllStandardError();
    // After a crash exitCode has no useful value, hence the check of the exit status first.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The desktop query behind the extra buttons costs seconds per window; tests that open many
// windows and do not look at those buttons answer it with "none".
struct NoDesktopApps {
    // SetQueryHook hands back the hook it replaces. The initialiser installs the stub and keeps
    // the earlier hook, which the destructor puts back, so the stub lasts as long as the object.
    DesktopApps::QueryHook before = DesktopApps::SetQueryHook([](const QString&) { return QString(); });
    ~NoDesktopApps() { DesktopApps::SetQueryHook(before); }
};

// Stands in for the database window: it registers the documents entry, holds the entry of the last
// click and records the addresses that would be opened. Windows, hooks and the factory are shared
// by the whole process, so the destructor clears them for the next test.
class Entry : public testing::Test {
protected:
    Entry() {
        WorkDir();
        // Makes the factory behind IShowDoku::Create() available, which DocumentsButton calls
        // below. The destructor sets it back to null.
        clsShowdoku::Register();
        // The addresses are noted instead of opened, so no desktop program starts. Returning true
        // reports success to the caller.
        m_previous = UrlOpener::SetOpenHook([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~Entry() override {
        dokumente.reset();
        // Dropping the entry above does not close the windows, since they outlive it. They have to
        // be closed one by one.
        for (frmShowDoku* w : frmShowDoku::OpenWindows()) w->Schliessen();
        UrlOpener::SetOpenHook(m_previous);
        IShowDoku::Create() = nullptr;
        Flush();
    }
    // What the record mask's documents button does for a record of GRUPPEN: the folder, then a
    // new entry in place of the database window's last one, with the key and the title of
    // fields 1 and 2.
    clsShowdoku* DocumentsButton(const QString& feld1, const QString& feld2) {
        // The folder must exist before the window opens on it. For a key with an earlier folder
        // this is where that folder is found again.
        EXPECT_TRUE(DocumentFolder::Create(DocumentFolder::OfRecord(TLStart::WorkDir, QStringLiteral("Gruppen"), feld1)));
        // Assigning the new entry destroys the previous one, so a pointer returned by an earlier
        // call is no longer valid afterwards. Its window stays open.
        dokumente = IShowDoku::Create()();
        // The key is passed twice: alone, to find the folder, and joined with the second field for
        // the title. "17" and "Chor" give the caption "Dokumente zu 17 Chor". With an empty second
        // field the space stays at the end.
        dokumente->Go(0, nullptr, feld1, feld1 + QLatin1Char(' ') + feld2, QStringLiteral("Gruppen"));
        Flush();
        // The cast holds because the constructor registered clsShowdoku as the factory's class.
        // Ownership stays with the fixture.
        return static_cast<clsShowdoku*>(dokumente.get());
    }
    // The database window's member: the entry of the last documents click.
    std::unique_ptr<IShowDoku> dokumente;
    QList<QUrl> opened;

private:
    UrlOpener::OpenHook m_previous;
};

// Goes the whole way through the user interface, from the grid over the record mask to the
// documents window, and uses the DocumentsButton shortcut only at the end for the key "../x".
TEST_F(Entry, RecordFolderWindowPerRecordAndClosingWithTheDatabaseWindow) {
    const QString path = MakeGruppen({{QStringLiteral("17"), QStringLiteral("Chor")}, {QStringLiteral("../x"), QStringLiteral("Böse")}});
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(path), 0);
    auto args = std::make_shared<ArgDict>();
    args->Set(QStringLiteral("DB"), QVariant::fromValue(db));
    args->Set(QStringLiteral("Caption"), QStringLiteral("GRUPPEN"));
    args->Set(QStringLiteral("Index"), QVariant::fromValue<qint16>(1));
    QPointer<TLDatenbanken> c = new TLDatenbanken();
    ASSERT_EQ(c->GoNew(30010, args), -1);
    QPointer<frmDatengridMDI> grid = c->frmGridWindow();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("GRUPPEN"));

    // The record mask of "17" (the index puts "../x" first) and its documents button.
    auto clickDocuments = [&](int row) {
        ASSERT_TRUE(grid->Grid()->GeheZuZeile(row));
        // The button is found by its Tag property, not by its position. Its click opens the record
        // mask whose documents button is searched for next.
        for (long i = 0; i < grid->ButtonCount(); ++i)
            if (grid->cmdButton(i)->property("Tag").toString().toLong() == 1) grid->cmdButton(i)->click();
        Flush();
        QPushButton* button = nullptr;
        // The mask is not reachable from the grid here, so the search runs over the widgets of the
        // whole application. The caption must match exactly, with its ampersand and the space at
        // the end, and hidden buttons are passed over.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QPushButton*>(w); b && b->text() == QStringLiteral("&Dokumente ") && b->isVisible()) button = b;
        ASSERT_TRUE(button);
        button->click();
        Flush();
    };
    clickDocuments(1);
    const QString folder = TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/17");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // An assertion and not an expectation, because the next line takes the first element of the
    // list.
    ASSERT_EQ(frmShowDoku::OpenWindows().size(), 1);
    frmShowDoku* form = frmShowDoku::OpenWindows().first();
    EXPECT_EQ(form->DocumentBase(), folder);
    EXPECT_EQ(OpenCaptions(), QStringList{QStringLiteral("Dokumente zu 17 Chor")});
    EXPECT_EQ(form->RegistryName(), QStringLiteral("DEDovuz\\Dokumente"));
    EXPECT_EQ(form->Doku()->Path(), folder);
    EXPECT_TRUE(form->Doku()->CanScan());  // the scanner library is installed here
    EXPECT_FALSE(form->Object(QStringLiteral("DB"))->isValid());
    EXPECT_EQ(*form->Version(), QStringLiteral("1.02|15.10.2010|Talvenor Software"));

    // The same record again brings that window forward; no second one opens.
    QPointer<frmShowDoku> window = form;
    clickDocuments(1);
    EXPECT_EQ(OpenCaptions().size(), 1);
    // Compares the window objects, since an equal number of windows could also come from closing
    // one and opening another.
    EXPECT_EQ(frmShowDoku::OpenWindows().first(), window.data());

    // Closing the grid window closes the documents window.
    grid->cmdButton(0)->click();
    Flush();
    EXPECT_TRUE(OpenCaptions().isEmpty());
    // The QPointer turns null when the window object is destroyed, so this asks for more than a
    // hidden window.
    EXPECT_FALSE(window);

    // A key that tries to leave the database's folder stays inside it.
    DocumentsButton(QStringLiteral("../x"), QStringLiteral("Böse"));
    EXPECT_TRUE(QFileInfo(TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/..%2Fx")).isDir());
    // Used unencoded, the path Dokumente/Gruppen/../x would have ended up in exactly this folder.
    EXPECT_FALSE(QFileInfo::exists(TLStart::WorkDir + QStringLiteral("/Dokumente/x")));
    // The caption shows the key as the user typed it; only the folder name is encoded.
    EXPECT_EQ(OpenCaptions(), QStringList{QStringLiteral("Dokumente zu ../x Böse")});
    // The window outlives the entry that opened it.
    DocumentsButton(QStringLiteral("18"), QStringLiteral("Orchester"));
    // The second click has destroyed the entry for "../x", yet its window is still counted beside
    // the new one.
    EXPECT_EQ(OpenCaptions().size(), 2);
}

// Checks through the windows what the DocumentFolder tests check through the path functions: a
// document from an earlier folder appears only for the key that has exactly that folder's name.
TEST_F(Entry, EachRecordItsOwnFolderAndAnEarlierFolderStillOpensForItsKey) {
    NoDesktopApps fast;
    // Folders and documents that the earlier cleaning of keys made.
    const QString words = TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/");
    // Each file contains the name of its folder, so reading it later shows which folder it came
    // from. The files must be there before the first window opens, because the choice of folder
    // depends on what exists.
    for (const char* old : {"12_3", "17", "_", "50%"}) TestFiles::WriteBytes(words + QLatin1String(old) + QStringLiteral("/alt.txt"), old);
    struct Case {
        QString key, folder;
        QByteArray shown;  // the earlier document the window shows, empty: none
    };
    // The keys "12/3" and " 17" get new, empty folders although "12_3" and "17" hold documents,
    // while "50%" keeps its earlier folder because no "50%25" exists.
    const std::vector<Case> cases{
        {QStringLiteral("12/3"), QStringLiteral("12%2F3"), {}}, {QStringLiteral("12_3"), QStringLiteral("12_3"), "12_3"},
        {QStringLiteral("17"), QStringLiteral("17"), "17"},     {QStringLiteral(" 17"), QStringLiteral("%2017"), {}},
        {QStringLiteral(".."), QStringLiteral("%2E%2E"), {}},   {QStringLiteral(""), QStringLiteral("%"), {}},
        {QStringLiteral("50%"), QStringLiteral("50%"), "50%"},
    };
    for (const Case& c : cases) {
        frmShowDoku* form = DocumentsButton(c.key, QStringLiteral("Gruppe"))->DokuForm();
        ASSERT_TRUE(form && form->Shown()) << c.key.toStdString();
        EXPECT_EQ(form->Doku()->Path(), words + c.folder) << c.key.toStdString();
        EXPECT_EQ(form->Doku()->FileNames(), c.shown.isEmpty() ? QStringList() : QStringList{QStringLiteral("alt.txt")}) << c.key.toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(TestFiles::ReadBytes(words + c.folder + QStringLiteral("/alt.txt"), "<missing>"), c.shown);
        }
    }
    // Seven records, seven windows over seven folders.
    QSet<QString> folders;
    for (frmShowDoku* w : frmShowDoku::OpenWindows()) folders << w->Doku()->Path();
    EXPECT_EQ(frmShowDoku::OpenWindows().size(), 7);
    // Seven windows alone would not show that the records are separate; seven different paths do.
    EXPECT_EQ(folders.size(), 7);
    // With this environment variable set, pictures of the windows are saved in the folder it
    // names. The checks do not depend on it.
    if (qEnvironmentVariableIsSet("VELINOR_SHOTS")) {
        for (frmShowDoku* w : frmShowDoku::OpenWindows())
            if (w->Doku()->Path() == words + QStringLiteral("50%"))
                w->grab().save(qEnvironmentVariable("VELINOR_SHOTS") + QStringLiteral("/doku-earlier-folder.png"));
    }
}

// Runs copy and cut from one record's window to another's, with the menus answered by the spy and
// the wizard finished with what it offers by itself.
TEST_F(Entry, CopyOrCutInOneRecordAndPasteInAnother) {
    NoDesktopApps fast;
    MenuSpyScope spy;
    const QString words = TLStart::WorkDir + QStringLiteral("/Dokumente/Gruppen/");
    TestFiles::WriteBytes(words + QStringLiteral("17/Brief.pdf"), "Brief");
    TestFiles::WriteBytes(words + QStringLiteral("17/Rechnung.pdf"), "Rechnung");
    frmShowDoku* first = DocumentsButton(QStringLiteral("17"), QStringLiteral("Chor"))->DokuForm();
    // Moves the first entry out of the fixture's member, since the second click would otherwise
    // replace and destroy it.
    std::unique_ptr<IShowDoku> keep = std::move(dokumente);
    frmShowDoku* second = DocumentsButton(QStringLiteral("18"), QStringLiteral("Orchester"))->DokuForm();
    ASSERT_TRUE(first && second && first != second);
    struct Case {
        const char* file;
        const char* command;
        int option;  // what the wizard offers: 1 move, 2 copy
        bool staysInFirst;
    };
    // Copying must preselect option 2 and leave the file in record 17, cutting must preselect
    // option 1 and take it away.
    for (const Case& c : {Case{"Brief.pdf", "&Kopieren", 2, true}, Case{"Rechnung.pdf", "A&usschneiden", 1, false}}) {
        SCOPED_TRACE(c.command);
        const QString name = QString::fromLatin1(c.file);
        // The list is read again before each round, so that the selection works on the folder's
        // present state.
        first->Doku()->Refresh();
        ASSERT_TRUE(first->Doku()->Select(name));
        spy->Clear();
        *spy << QString::fromLatin1(c.command);
        first->Doku()->ShowContextMenu(QPoint(5, 5));
        *spy << QStringLiteral("&Einfügen");
        // The second window pastes what the first one copied or cut. Its menu command opens the
        // wizard, which is looked up after the pending events have run.
        second->Doku()->ShowContextMenu(QPoint(5, 5));
        Flush();
        frmTLAssistent* assi = DokumentAssistent();
        ASSERT_TRUE(assi);
        EXPECT_EQ(assi->Wert(3), c.option);
        if (qEnvironmentVariableIsSet("VELINOR_SHOTS"))
            assi->grab().save(qEnvironmentVariable("VELINOR_SHOTS") + QStringLiteral("/paste-%1.png").arg(c.option));
        // Finish with what the wizard offers.
        assi->MainButton(1)->click();
        Flush();
        EXPECT_FALSE(DokumentAssistent());
        // Dropping the four characters of ".pdf" leaves the content written at the start:
        // "Brief.pdf" gives "Brief".
        EXPECT_EQ(TestFiles::ReadBytes(words + QStringLiteral("18/") + name, "<missing>"), QByteArray(c.file).chopped(4));
        EXPECT_EQ(QFileInfo::exists(words + QStringLiteral("17/") + name), c.staysInFirst);
    }
    EXPECT_EQ(Names(words + QStringLiteral("17")), QStringList{QStringLiteral("Brief.pdf")});
    EXPECT_EQ(Names(words + QStringLiteral("18")), (QStringList{QStringLiteral("Brief.pdf"), QStringLiteral("Rechnung.pdf")}));
    // The receiving window must list both files at once, whereas the first window is given up to
    // three seconds to notice that a file has gone.
    EXPECT_EQ(second->Doku()->FileNames(), (QStringList{QStringLiteral("Brief.pdf"), QStringLiteral("Rechnung.pdf")}));
    // The first record's list follows the move.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->Doku()->FileNames() == QStringList{QStringLiteral("Brief.pdf")}; }, 3000));
    if (qEnvironmentVariableIsSet("VELINOR_SHOTS")) second->grab().save(qEnvironmentVariable("VELINOR_SHOTS") + QStringLiteral("/paste-second.png"));
}

// An open window is recognised by its whole caption together with its folder. "Dokumente zu
// Meierhof " is the beginning of the other caption, so a search for part of a caption would
// wrongly bring the first window forward.
TEST_F(Entry, ATitleInsideAnOpenCaptionGetsItsOwnWindow) {
    DocumentsButton(QStringLiteral("Meierhof"), QStringLiteral("GmbH"));
    DocumentsButton(QStringLiteral("Meierhof"), QString());
    EXPECT_EQ(OpenCaptions(), (QStringList{QStringLiteral("Dokumente zu Meierhof GmbH"), QStringLiteral("Dokumente zu Meierhof ")}));
    // The same caption over another record's folder is another window as well.
    auto* form = new frmShowDoku;
    // Same caption as the first window but another folder. Reusing the open window here would show
    // the documents of the wrong record.
    form->SetTitle(QStringLiteral("Dokumente zu Meierhof GmbH"));
    form->SetDocumentBase(TestEnv::Folder(QStringLiteral("anderswo")));
    form->Go(0, nullptr);
    EXPECT_EQ(OpenCaptions().size(), 3);
    // This window was made without an entry, so the test deletes it itself.
    delete form;
}

// The first part checks which buttons appear for which default programs, the second what a click
// creates, opens and selects.
TEST_F(Entry, BlankDocumentsForTheDesktopsPrograms) {
    struct Case {
        QList<QPair<QString, QString>> defaults;
        QStringList buttons;
    };
    const std::vector<Case> cases{
        {{{DesktopApps::WordType, QStringLiteral("schreib.desktop")}, {DesktopApps::SheetType, QStringLiteral("rechnen.desktop")}},
         {QStringLiteral("MS-&Word"), QStringLiteral("MS-&Excel")}},
        {{{DesktopApps::SheetType, QStringLiteral("rechnen.desktop")}}, {QStringLiteral("MS-&Excel")}},
        {{}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Has to come before the window is opened, since the window's buttons depend on the
        // answers of this stub.
        StubDesktop(c.defaults);
        // A new key for each case: for a record that is already open the old window would come
        // forward, with the buttons of the case before.
        clsShowdoku* e = DocumentsButton(QStringLiteral("Fall%1").arg(n++), QString());
        QStringList captions;
        // Counting starts at 1 because button 0 is not one of the program buttons. With two
        // programs the count is therefore 3.
        for (int i = 1; i < e->DokuForm()->ButtonCount(); ++i) captions << e->DokuForm()->cmdButton(i)->text();
        EXPECT_EQ(captions, c.buttons);
    }

    // The last case left the desktop without programs, so both are set again.
    StubDesktop({{DesktopApps::WordType, QStringLiteral("schreib.desktop")}, {DesktopApps::SheetType, QStringLiteral("rechnen.desktop")}});
    clsShowdoku* e = DocumentsButton(QStringLiteral("17"), QStringLiteral("Chor"));
    const QString folder = e->DocumentFolder();
    ASSERT_EQ(e->DokuForm()->ButtonCount(), 3);
    e->DokuForm()->cmdButton(1)->click();
    const QString doc = folder + QStringLiteral("/Dok1.doc");
    ASSERT_TRUE(QFileInfo(doc).isFile());
    QByteArray text;
    // unrtf can read the file only if the .doc really holds rich text. Its output appears in the
    // message when the check fails.
    EXPECT_EQ(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), doc}, &text), 0) << text.constData();
    EXPECT_TRUE(TestFiles::ReadBytes(doc, "<missing>").endsWith("\r\n"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(doc));
    EXPECT_EQ(e->DokuForm()->Doku()->SelectedFile(), doc);

    // A second click keeps the first file and opens a new one.
    TestFiles::WriteBytes(doc, "Brief des Nutzers");
    e->DokuForm()->cmdButton(1)->click();
    EXPECT_EQ(TestFiles::ReadBytes(doc, "<missing>"), QByteArray("Brief des Nutzers"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(folder + QStringLiteral("/Dok1 (2).doc")));

    e->DokuForm()->cmdButton(2)->click();
    // The name carries no number although Dok1.doc exists: a name counts as taken only together
    // with its extension.
    const QString sheet = folder + QStringLiteral("/Dok1.xlsx");
    QByteArray listing;
    // An .xlsx file is a zip archive, so unzip can list it, and the workbook part must be among
    // its entries.
    EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), sheet}, &listing), 0);
    EXPECT_TRUE(listing.contains("xl/workbook.xml")) << listing.constData();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(sheet));
    // Nothing half-written stays behind.
    EXPECT_EQ(Names(folder), (QStringList{QStringLiteral("Dok1 (2).doc"), QStringLiteral("Dok1.doc"), QStringLiteral("Dok1.xlsx")}));
}

// Gives gpg a home folder of its own, so the tests neither use nor change the keys of the user who
// runs them. MakeKey is left to the tests, because one of them needs the state without a key.
class Signing : public testing::Test {
protected:
    Signing() {
        gnupg = TestEnv::Folder(QStringLiteral("g"));
        // gpg warns about a home folder that others can access, so only the owner keeps rights.
        QFile::setPermissions(gnupg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set in the test's own environment, which the gpg processes started later inherit, both
        // from RunTool and from the window.
        qputenv("GNUPGHOME", QFile::encodeName(gnupg));
        base = TestEnv::Folder(QStringLiteral("akte"));
        TestFiles::WriteBytes(base + QStringLiteral("/Vertrag.txt"), "Vertragstext\n");
    }
    ~Signing() override {
        delete w.data();
        // Stops the background processes gpg started for this home. GNUPGHOME must still be set
        // here, or gpgconf would address those of the user's normal home.
        RunTool(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")});
        qunsetenv("GNUPGHOME");
        Flush();
    }
    // The assertion ends only this method when it fails; the calling test goes on. The key is for
    // signing and does not expire.
    void MakeKey() {
        ASSERT_EQ(RunTool(QStringLiteral("gpg"), {QStringLiteral("--batch"), QStringLiteral("--passphrase"), QString(),
                                              QStringLiteral("--quick-gen-key"), QStringLiteral("Test <test@velinor.invalid>"),
                                              QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")}),
                  0);
    }
    // Title and folder must be set before Go shows the window. The file is selected at the end
    // because the menu's sign command works on the selected file.
    frmShowDoku* Open() {
        w = new frmShowDoku;
        w->SetRegistryName(QStringLiteral("DEDovuz\\Dokumente"));
        w->SetTitle(QStringLiteral("Signieren"));
        w->SetDocumentBase(base);
        w->Go(0, nullptr);
        w->Doku()->Select(QStringLiteral("Vertrag.txt"));
        return w;
    }
    QString gnupg, base;
    // Turns null if the window goes away by itself, so the destructor cannot delete it twice.
    QPointer<frmShowDoku> w;
};

TEST_F(Signing, NoKeyNoSignCommand) {
    MenuSpyScope spy;
    Open();
    *spy << 0;
    w->Doku()->ShowContextMenu(QPoint(5, 5));
    EXPECT_FALSE(w->Doku()->LastMenu().contains(QStringLiteral("Si&gnieren")));
    // Shows that the menu was really built; an empty one would pass the check above as well.
    EXPECT_TRUE(w->Doku()->LastMenu().contains(QStringLiteral("&Kopieren")));
}

// The failure is caused by the disk and not by a missing key, so the menu still offers the command
// and gpg runs and fails.
TEST_F(Signing, AFailedSigningIsReported) {
    MakeKey();
    // The signature's name is taken by a folder: gpg cannot write it.
    const QString file = base + QStringLiteral("/Vertrag.txt");
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".sig")));
    MenuSpyScope spy;
    Open();
    // Drops what was noted while the window opened, so the counts below start with the context
    // menu.
    spy->Clear();
    *spy << QStringLiteral("Si&gnieren") << MB::IdOK;
    w->Doku()->ShowContextMenu(QPoint(5, 5));
    // The spy counts the menu as well: entry 0 is the menu, entry 1 the message.
    ASSERT_EQ(spy->ShownDialogs().size(), 2u);
    const auto& shown = spy->ShownDialogs()[1];
    const QString head = QStringLiteral("Die Datei \"") + file + QStringLiteral("\" konnte nicht signiert werden.\r");
    EXPECT_TRUE(shown.text.startsWith(head)) << shown.text.toStdString();
    // The message must be longer than its fixed beginning, without tying the test to gpg's
    // wording.
    EXPECT_GT(shown.text.size(), head.size());  // gpg's reason follows
    EXPECT_EQ(shown.title, QStringLiteral("Signieren"));
    EXPECT_EQ(shown.flags, MB::Exclamation);
    EXPECT_TRUE(spy->Unanswered().isEmpty());
}

// Signs three times: with the message shown and switched off by the user, then without it, then
// with the setting put back.
TEST_F(Signing, SignedFileVerifiesAndTheConfirmationCanBeSwitchedOff) {
    MakeKey();
    MenuSpyScope spy;
    Open();
    const QString file = base + QStringLiteral("/Vertrag.txt");
    // Answers the menu only, for the round in which no message may follow.
    auto sign = [&] {
        spy->Clear();
        *spy << QStringLiteral("Si&gnieren");
        w->Doku()->ShowContextMenu(QPoint(5, 5));
    };
    spy->Clear();
    *spy << QStringLiteral("Si&gnieren") << (MB::IdOK | MB::DontShowAgain);
    w->Doku()->ShowContextMenu(QPoint(5, 5));
    // Checks the separate signature file against the document with gpg itself; exit code 0 means
    // that the signature matches.
    EXPECT_EQ(RunTool(QStringLiteral("gpg"), {QStringLiteral("--verify"), file + QStringLiteral(".sig"), file}), 0);
    ASSERT_EQ(spy->ShownDialogs().size(), 2u);
    EXPECT_EQ(spy->ShownDialogs()[1].text, QStringLiteral("Datei \"") + file + QStringLiteral("\" erfolgreich signiert."));
    EXPECT_EQ(spy->ShownDialogs()[1].title, QStringLiteral("Signieren"));
    EXPECT_EQ(spy->ShownDialogs()[1].flags, 2112);
    // The choice in the message box is stored as "-1" under this name; the last part of the test
    // writes "0" there to get the message back.
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QStringLiteral("NoShowSignOK")), QStringLiteral("-1"));
    // Switched off: no message.
    sign();
    // The single entry is the menu itself, so no message came.
    EXPECT_EQ(spy->ShownDialogs().size(), 1u);
    // "0" shows it again.
    EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz"), QStringLiteral("NoShowSignOK"), QStringLiteral("0")));
    spy->Clear();
    *spy << QStringLiteral("Si&gnieren") << MB::IdOK;
    w->Doku()->ShowContextMenu(QPoint(5, 5));
    EXPECT_EQ(spy->ShownDialogs().size(), 2u);
    EXPECT_TRUE(spy->Unanswered().isEmpty());
    // The signature file is listed, the signed file stays chosen.
    EXPECT_TRUE(w->Doku()->FileNames().contains(QStringLiteral("Vertrag.txt.sig")));
    // Signing adds a file to the list, and the refreshed list must not lose or move the selection.
    EXPECT_EQ(w->Doku()->SelectedFile(), file);
}

}  // namespace
