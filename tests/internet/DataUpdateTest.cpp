/*
 * Checks how data files are fetched from an update server and how zip archives are unpacked into a
 * target folder. The DataUpdate cases place files under the root of a loopback server, let
 * clsInternet fetch them, and compare the requests made, the target's contents and the dialogs
 * shown. The Zip cases call clsZip directly and mostly compare snapshots of a folder. Dialogs,
 * registry values and the application pointer are global, so cases clear or reset what they count
 * on. Steps that need a mounted file system are left out when none can be mounted.
 */
#include "InternetTestSupport.h"

#include "core/TLStart.h"
#include "internet/clsInternet.h"
#include "platform/base/clsEnvironment.h"
#include "platform/base/clsZip.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace InternetTest;

// The update server of the fixtures: home page "/home/", its support file redirects the program
// INI file to dedovuz.ini, whose data address is "/home/daten/".
class DataUpdate : public testing::Test {
protected:
    // The server address is taken from the running server and written to the registry here, before
    // a test makes its first Update call.
    DataUpdate() : server(FixtureRoot()), target(TestEnv::Folder(QStringLiteral("Kunde/Daten"))) {
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\Internet"), QStringLiteral("UpdateServer"),
                          server.Url(QStringLiteral("/home/"))));
        // A fixed draw keeps whatever depends on it the same in each run.
        net.SetDraw([] { return 50; });
        TLStart::AppObj = &app;
    }
    // The global pointer must not outlive app, which is destroyed right after this body.
    ~DataUpdate() override { TLStart::AppObj = nullptr; }

    // The path on disk below the server's root mirrors the data address, so a file written here is
    // served as "/home/daten/" plus its name.
    QString Data(const QString& name) const { return server.Root() + QStringLiteral("/home/daten/") + name; }
    // Keeps the data files alone and drops lookups such as "/home/support.ini". The prefix
    // "/home/daten/" has 12 characters, so "/home/daten/kunden.zip" becomes "kunden.zip".
    QStringList Fetched() const {
        QStringList out;
        for (const QString& p : server.Requests())
            if (p.startsWith(QLatin1String("/home/daten/"))) out << p.mid(12);
        return out;
    }
    // Clears the request list first, so that Fetched() afterwards speaks of this one call.
    bool Update(const QString& file) {
        server.ClearRequests();
        return net.Update(QStringLiteral("DEDovuz"), file, target, false);
    }

    // Members are destroyed in reverse order, so net goes before the app and the server it works
    // with.
    LoopbackHttpServer server;
    QString target;
    InternetApp app;
    clsInternet net;
};

TEST_F(DataUpdate, DatabaseComesAsArchiveIntoItsFolder) {
    // A database is requested under its lower-case name with the ending zip: Kunden.DBD is fetched
    // as kunden.zip and unpacked into a folder that keeps the name Kunden.DBD.
    WriteZip(Data(QStringLiteral("kunden.zip")), {{QStringLiteral("Control.tld"), "Definition"},
                                                  {QStringLiteral("Daten.sqlite"), QByteArray(5000, 'd')}});
    server.ClearRequests();
    EXPECT_TRUE(net.Update(QStringLiteral("DEDovuz"), QStringLiteral("Kunden.DBD"), target, false));
    // The first call finds the home page, the support file and the program's update file.
    EXPECT_EQ(server.Requests(), (QStringList{QStringLiteral("/home/redirect.txt"), QStringLiteral("/home/support.ini"), QStringLiteral("/home/dedovuz.ini"),
                                              QStringLiteral("/home/daten/kunden.zip")}));
    EXPECT_EQ(Listing(target), (QStringList{QStringLiteral("/Kunden.DBD"), QStringLiteral("/Kunden.DBD/Control.tld"),
                                            QStringLiteral("/Kunden.DBD/Daten.sqlite")}));
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Kunden.DBD/Control.tld")), QByteArray("Definition"));
    // The archive stays in the data folder under the spelling of the caller, not the lower-case
    // one of the request. The later steps depend on this copy.
    EXPECT_TRUE(QFileInfo::exists(Common().MakePath(Env().RtmDataDir(), QStringLiteral("Kunden.zip"))));

    // Unchanged archive, folder present: the request is answered without a new body.
    TestFiles::WriteBytes(target + QStringLiteral("/Kunden.DBD/Control.tld"), "lokal geaendert");
    EXPECT_TRUE(Update(QStringLiteral("Kunden.DBD")));
    // Fetched() lists requests, not transfers, so the archive shows up here although its body was
    // not sent again.
    EXPECT_EQ(Fetched(), QStringList{QStringLiteral("kunden.zip")});
    // The local edit is the evidence: unpacking again would have brought back "Definition".
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Kunden.DBD/Control.tld")), QByteArray("lokal geaendert"));

    // The folder deleted: unpacked again from the archive kept, without a new transfer.
    QDir(target + QStringLiteral("/Kunden.DBD")).removeRecursively();
    EXPECT_TRUE(Update(QStringLiteral("Kunden.DBD")));
    EXPECT_EQ(Fetched(), QStringList{QStringLiteral("kunden.zip")});
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Kunden.DBD/Control.tld")), QByteArray("Definition"));
}

TEST_F(DataUpdate, ArchivesAreUnpackedIntoTheTargetEveryTime) {
    WriteZip(Data(QStringLiteral("liste.zip")), {{QStringLiteral("Unter"), {}, ZipEntry::Folder},
                                                 {QStringLiteral("Unter/Liste.txt"), "Liste"}});
    // Both spellings ask the server for liste.zip, so the second pass meets an archive that has
    // not changed since the first.
    for (const char* name : {"Liste.ZIP", "liste.zip"}) {
        EXPECT_TRUE(Update(QString::fromUtf8(name))) << name;
        EXPECT_EQ(Fetched(), QStringList{QStringLiteral("liste.zip")});
        EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/Unter/Liste.txt")), QByteArray("Liste"));
        // Spoils the unpacked file so that the second pass can succeed only by unpacking again. A
        // database folder that is still present is left alone in the same situation.
        TestFiles::WriteBytes(target + QStringLiteral("/Unter/Liste.txt"), "geaendert");
    }
    EXPECT_EQ(Listing(target), (QStringList{QStringLiteral("/Unter"), QStringLiteral("/Unter/Liste.txt")}));
}

TEST_F(DataUpdate, PlainFileDirectlyElseItsArchive) {
    TestFiles::WriteBytes(Data(QStringLiteral("texte.txt")), "Texte");
    // The plain file and the archive hold different texts, so the content found in the target
    // tells which of the two was used.
    WriteZip(Data(QStringLiteral("texte.zip")), {{QStringLiteral("texte.txt"), "aus dem Archiv"}});
    EXPECT_TRUE(Update(QStringLiteral("texte.txt")));
    EXPECT_EQ(Fetched(), QStringList{QStringLiteral("texte.txt")});
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/texte.txt")), QByteArray("Texte"));

    // Here the server has the archive alone: the request for tabelle.txt fails and tabelle.zip is
    // tried next.
    WriteZip(Data(QStringLiteral("tabelle.zip")), {{QStringLiteral("tabelle.txt"), "aus dem Archiv"}});
    EXPECT_TRUE(Update(QStringLiteral("tabelle.txt")));
    EXPECT_EQ(Fetched(), (QStringList{QStringLiteral("tabelle.txt"), QStringLiteral("tabelle.zip")}));
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/tabelle.txt")), QByteArray("aus dem Archiv"));

    // With neither on the server, both names are still asked for, in the same order, before the
    // call fails.
    EXPECT_FALSE(Update(QStringLiteral("fehlt.txt")));
    EXPECT_EQ(Fetched(), (QStringList{QStringLiteral("fehlt.txt"), QStringLiteral("fehlt.zip")}));
}

TEST_F(DataUpdate, WithoutAProgramKeyTheGeneralDataAddress) {
    // The support file has no [general] data: the home page's "data" folder.
    TestFiles::WriteBytes(server.Root() + QStringLiteral("/home/data/allgemein.txt"), "allgemein");
    server.ClearRequests();
    EXPECT_TRUE(net.Update(QString(), QStringLiteral("allgemein.txt"), target, false));
    // Looked up in the full request list, because Fetched() knows only "/home/daten/" and would
    // leave this path out. Other lookups of the first call may stand beside it, hence contains().
    EXPECT_TRUE(server.Requests().contains(QStringLiteral("/home/data/allgemein.txt")));
    EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/allgemein.txt")), QByteArray("allgemein"));
}

TEST_F(DataUpdate, NothingWithoutInternetUse) {
    TestFiles::WriteBytes(Data(QStringLiteral("texte.txt")), "Texte");
    IApplication silent;
    // The plain IApplication takes the place of InternetApp. With it the update must give up
    // before the first request, even though the file is ready on the server.
    TLStart::AppObj = &silent;
    server.ClearRequests();
    EXPECT_FALSE(net.Update(QStringLiteral("DEDovuz"), QStringLiteral("texte.txt"), target, false));
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(Listing(target).isEmpty());
}

TEST_F(DataUpdate, BadArchivesAreRefusedAndTouchNothing) {
    TestFiles::WriteBytes(target + QStringLiteral("/vorhanden.txt"), "bleibt");
    // An entry named "../x" would land here, one level above the target, so this folder is watched
    // as well.
    const QString parent = QFileInfo(target).absolutePath();
    const QString good = Data(QStringLiteral("gut.zip"));
    WriteZip(good, {{QStringLiteral("a.txt"), QByteArray(20000, 'a')}, {QStringLiteral("b.txt"), QByteArray(20000, 'b')}});
    const QByteArray goodBytes = TestFiles::ReadBytes(good);
    // When raw is set, its bytes are served as they are and the entries are ignored.
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        QByteArray raw;  // instead of entries
        bool tar = false;
    };
    // The first case puts a harmless entry before the bad one. If entries were written as they are
    // read, ok.txt would turn up in the target and the listing would differ.
    const std::vector<Case> cases = {
        {"../x", {{QStringLiteral("ok.txt"), "ok"}, {QStringLiteral("../x"), "boese"}}, {}},
        {"a/../../x", {{QStringLiteral("a/../../x"), "boese"}}, {}},
        {"/x", {{QStringLiteral("/x"), "boese"}}, {}},
        {"..\\x", {{QStringLiteral("..\\x"), "boese"}}, {}},
        {"C:x", {{QStringLiteral("C:x"), "boese"}}, {}},
        {"symlink", {{QStringLiteral("link"), {}, ZipEntry::Symlink, QStringLiteral("/etc")}}, {}},
        // A zip cannot hold hard links (libarchive writes them as empty files); an archive of
        // another kind that holds one is no zip archive and is refused as such.
        {"hardlink", {{QStringLiteral("a.txt"), "a"}, {QStringLiteral("h.txt"), {}, ZipEntry::Hardlink, QStringLiteral("a.txt")}}, {}, true},
        {"cut off", {}, goodBytes.left(goodBytes.size() / 2)},
        {"no archive", {}, QByteArray("kein Zip")},
    };
    // The kept copy follows the caller's spelling Boese.zip, while the server's file is boese.zip.
    // The full path is part of the message expected below.
    const QString archive = Common().MakePath(Env().RtmDataDir(), QStringLiteral("Boese.zip"));
    // Taken once before the loop, so a leftover of one case also fails the cases after it.
    const QStringList targetBefore = Listing(target);
    const QStringList parentBefore = Listing(parent);
    for (const Case& c : cases) {
        if (c.raw.isEmpty()) WriteZip(Data(QStringLiteral("boese.zip")), c.entries, c.tar);
        else TestFiles::WriteBytes(Data(QStringLiteral("boese.zip")), c.raw);
        // Without this the copy of the previous case could be taken as still current, and the
        // existence check at the end of the loop would pass on an old file.
        QFile::remove(archive);
        TestEnv::Dialogs().Clear();
        // Queues the answer for the one message box that each refused archive brings up.
        TestEnv::Dialogs() << MB::IdOK;
        EXPECT_FALSE(Update(QStringLiteral("Boese.zip"))) << c.what;
        // An ASSERT, because front() on an empty list would be undefined.
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u) << c.what;
        const auto& shown = TestEnv::Dialogs().ShownDialogs().front();
        EXPECT_EQ(shown.title, QStringLiteral("Daten-Update"));
        EXPECT_EQ(shown.text, QStringLiteral("Das Auspacken der gesicherten Übergabedatei \"") + archive +
                                  QStringLiteral("\" hat nicht funktioniert.\rBitten wenden Sie sich an die Hotline."));
        // The flags carry more than the icon, so the mask cuts out that part for the comparison.
        EXPECT_EQ(shown.flags & MB::IconMask, MB::Critical);
        EXPECT_EQ(Listing(target), targetBefore) << c.what;
        EXPECT_EQ(Listing(parent), parentBefore) << c.what;
        // Refusing an archive does not delete it: the downloaded copy remains in the data folder.
        EXPECT_TRUE(QFileInfo::exists(archive)) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(parent + QStringLiteral("/x")));
}

// An archive that expands far beyond its size is refused with a plain message; neither the
// target nor the folder beside it keeps anything of it.
TEST_F(DataUpdate, AZipBombIsRefusedAndLeavesNothing) {
    // Carries the same name as the entry of the first case, so a partial unpacking would show as
    // changed content.
    TestFiles::WriteBytes(target + QStringLiteral("/PLZ.dat"), "alt");
    const QString parent = QFileInfo(target).absolutePath();
    // Both cases expand to 64 MB, once in a single entry and once as 16 * 4 MB. The second is
    // refused only if the sizes are added up over the entries.
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"one entry of 64 MB zeros", {{QStringLiteral("PLZ.dat"), QByteArray(64 * 1024 * 1024, '\0')}}},
        {"many entries of 4 MB", [] {
             std::vector<ZipEntry> many;
             for (int i = 0; i < 16; ++i) many.push_back({QStringLiteral("t%1.dat").arg(i), QByteArray(4 * 1024 * 1024, 'z')});
             return many;
         }()},
    };
    const QString archive = Common().MakePath(Env().RtmDataDir(), QStringLiteral("PLZ.zip"));
    const QStringList targetBefore = Listing(target);
    const QStringList parentBefore = Listing(parent);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteZip(Data(QStringLiteral("plz.zip")), c.entries);
        // Makes sure the premise holds: below 1 MB packed against 64 MB unpacked, the archive
        // grows more than 64-fold.
        ASSERT_LT(QFileInfo(Data(QStringLiteral("plz.zip"))).size(), 1024 * 1024);
        QFile::remove(archive);
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << MB::IdOK;
        EXPECT_FALSE(Update(QStringLiteral("PLZ.zip")));
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        // The wording differs from that for a broken archive, so this also shows that the size was
        // the reason for the refusal.
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().front().text,
                  QStringLiteral("Die gesicherte Übergabedatei \"") + archive +
                      QStringLiteral("\" wurde nicht ausgepackt, weil sie ausgepackt zu groß wäre.\rBitte wenden Sie sich an die Hotline."));
        EXPECT_EQ(Listing(target), targetBefore);
        EXPECT_EQ(Listing(parent), parentBefore);
        EXPECT_EQ(TestFiles::ReadBytes(target + QStringLiteral("/PLZ.dat")), QByteArray("alt"));
    }
}

// What a folder holds, links not followed: path, kind and content (or the link's target).
QStringList Snapshot(const QString& folder) {
    QStringList out;
    // Hidden and System bring in dot files and links whose target is missing. Without them such
    // leftovers would go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        // Cuts off the folder but keeps the slash, so entries read like "/Unter/b.txt".
        const QString rel = path.mid(folder.size());
        // Links must be tested first, since isDir() follows a link and would report one to a
        // folder as a folder. symLinkTarget() gives an absolute path even for a relative link.
        if (fi.isSymLink()) out << rel + QStringLiteral(" -> ") + fi.symLinkTarget();
        else if (fi.isDir()) out << rel + QLatin1Char('/');
        else out << rel + QStringLiteral(" = ") + QString::fromUtf8(TestFiles::ReadBytes(path));
    }
    // The iterator promises no order. This sort goes by character code, which puts capitals first:
    // "/Unter/" comes before "/a.txt".
    out.sort();
    return out;
}

// Unpacking is all or nothing: every entry is checked before the target changes, and a refused
// archive leaves the target and the folder beside it exactly as they were.
TEST(Zip, AllOrNothing) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        bool ok;
    };
    // Each refused case begins with a valid a.txt. A version that writes before it has checked the
    // whole archive would leave "neu" there and fail the comparison.
    const std::vector<Case> cases = {
        {"a folder in the way", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("Ordner"), "neu"}}, false},
        {"a file in the way of a folder", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("b.txt/c.txt"), "neu"}}, false},
        {"a duplicate entry", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("Unter/b.txt"), "neu"}, {QStringLiteral("a.txt"), "zwei"}}, false},
        {"a file and a folder of one name", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("x"), "neu"}, {QStringLiteral("x/y"), "neu"}}, false},
        {"through a planted link", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("Link/boese.txt"), "boese"}}, false},
        {"../", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("../boese.txt"), "boese"}}, false},
        {"an absolute path", {{QStringLiteral("a.txt"), "neu"}, {QStringLiteral("/tmp/boese.txt"), "boese"}}, false},
        {"good", {{QStringLiteral("a.txt"), "neu a"}, {QStringLiteral("Unter/b.txt"), "neu b"}, {QStringLiteral("Unter/Tief/c.txt"), "neu c"}}, true},
    };
    // The archive lies outside "Fall", so it neither appears in the snapshots nor vanishes when
    // that folder is cleared.
    const QString zip = TestEnv::Folder(QStringLiteral("Archiv")) + QStringLiteral("/daten.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = TestEnv::Folder(QStringLiteral("Fall"));
        // Each case rebuilds its folders from nothing, so the outcome of one cannot carry over to
        // the next.
        QDir(home).removeRecursively();
        const QString target = TestEnv::Folder(QStringLiteral("Fall/Ziel"));
        const QString outside = TestEnv::Folder(QStringLiteral("Fall/Draussen"));
        // The target is furnished with the obstacles the cases name: the file b.txt where a folder
        // is wanted, the folder Ordner where a file is wanted, and a link that leads out.
        TestFiles::WriteBytes(target + QStringLiteral("/a.txt"), "alt a");
        TestFiles::WriteBytes(target + QStringLiteral("/b.txt"), "alt b");
        TestFiles::WriteBytes(target + QStringLiteral("/Unter/b.txt"), "alt unter");
        TestFiles::WriteBytes(target + QStringLiteral("/Ordner/drin.txt"), "alt drin");
        ASSERT_TRUE(QFile::link(QStringLiteral("../Draussen"), target + QStringLiteral("/Link")));
        WriteZip(zip, c.entries);
        // Covers the parent, not just the target. This catches files written through the link into
        // Draussen as well as temporary folders left beside the target.
        const QStringList before = Snapshot(home);
        clsZip z;
        EXPECT_EQ(z.Unzip(zip, target), c.ok) << z.LastError().toStdString();
        if (!c.ok) {
            EXPECT_EQ(Snapshot(home), before);
            EXPECT_FALSE(z.LastError().isEmpty());
            continue;
        }
        // Existing files named in the archive are replaced, the missing folder Tief is made, and
        // what the archive does not mention (b.txt, Ordner, the link) stays as it was.
        EXPECT_EQ(Snapshot(target), (QStringList{"/Link -> " + outside, "/Ordner/", "/Ordner/drin.txt = alt drin", "/Unter/",
                                                 "/Unter/Tief/", "/Unter/Tief/c.txt = neu c", "/Unter/b.txt = neu b",
                                                 "/a.txt = neu a", "/b.txt = alt b"}));
        EXPECT_EQ(Snapshot(outside), QStringList());
        // Nothing is left beside the target.
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  (QStringList{QStringLiteral("Draussen"), QStringLiteral("Ziel")}));
    }
}

// A small file system of its own mounted at dir (root only); false when none can be mounted.
bool MountTmpfs(const QString& dir) {
    // Without root the mount command is not even started. A command that cannot be run gives a
    // nonzero result too and counts as false. The caller has to unmount the folder again.
    return ::geteuid() == 0 && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                          QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir}) == 0;
}

// Every kind of target takes a good archive: one still missing (its parents too), one with a
// long name, one that is a file system of its own or a link to one; names with backslashes
// and without folder entries give nested folders.
TEST(Zip, EveryKindOfTargetTakesAGoodArchive) {
    const QString zip = TestEnv::Folder(QStringLiteral("Archiv")) + QStringLiteral("/daten.zip");
    WriteZip(zip, {{QStringLiteral("a.txt"), "neu a"}, {QStringLiteral("Unter\\b.txt"), "neu b"}, {QStringLiteral("d/e/f.txt"), "neu f"}});
    // One expected result for the four kinds, which therefore also demands that the old a.txt on
    // the mounted system is replaced.
    const QStringList unpacked{"/Unter/", "/Unter/b.txt = neu b", "/a.txt = neu a", "/d/", "/d/e/", "/d/e/f.txt = neu f"};
    enum Kind { Missing, LongName, MountPoint, LinkToMount };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {{"missing", Missing}, {"a long name", LongName}, {"a mount point", MountPoint}, {"a link to another file system", LinkToMount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = TestEnv::Folder(QStringLiteral("Ziele"));
        QDir(home).removeRecursively();
        // The target for the missing kind: home has just been deleted, so neither Neu nor Tief
        // exists. The other kinds overwrite this path.
        QString target = home + QStringLiteral("/Neu/Tief");
        QString mounted;
        // File names are usually limited to 255 bytes on Linux. With 250 used up, a temporary
        // folder named after the target plus a longer suffix could not be created.
        if (c.kind == LongName) target = TestEnv::Folder(QStringLiteral("Ziele/") + QString(250, QLatin1Char('z')));
        if (c.kind == MountPoint || c.kind == LinkToMount) {
            mounted = TestEnv::Folder(QStringLiteral("Ziele/Platte"));
            if (!MountTmpfs(mounted)) continue;  // needs root
            TestFiles::WriteBytes(mounted + QStringLiteral("/a.txt"), "alt a");
            target = mounted;
            if (c.kind == LinkToMount) {
                // The link and the folder it leads to lie on different file systems. A temporary
                // folder made beside the link could not simply be renamed into place, since a
                // rename does not cross file systems.
                target = home + QStringLiteral("/Verweis");
                EXPECT_TRUE(QFile::link(mounted, target));
            }
        }
        clsZip z;
        EXPECT_TRUE(z.Unzip(zip, target)) << z.LastError().toStdString();
        EXPECT_EQ(Snapshot(target), unpacked);
        if (!mounted.isEmpty()) {
            // Nothing is left of the fresh folder inside it.
            QStringList names = QDir(mounted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            // entryList() sorts without regard to case by default, which would put Unter last.
            // Sorting again gives the order by character code used in the expected list.
            names.sort();
            EXPECT_EQ(names, (QStringList{"Unter", "a.txt", "d"}));
            // A mounted folder cannot be deleted, so the next case could not clear "Ziele". The
            // checks above are EXPECTs, which do not leave the loop before this line.
            QProcess::execute(QStringLiteral("umount"), {mounted});
        }
    }
}

// A step that fails while the files are moved into place (here a folder of the target on
// another file system) puts back every file replaced so far and removes every folder made.
TEST(Zip, AFailureWhileReplacingPutsEverythingBack) {
    const QString home = TestEnv::Folder(QStringLiteral("Halb"));
    const QString target = TestEnv::Folder(QStringLiteral("Halb/Ziel"));
    const QString other = TestEnv::Folder(QStringLiteral("Halb/Ziel/Fremd"));
    if (!MountTmpfs(other)) GTEST_SKIP() << "needs root";
    TestFiles::WriteBytes(target + QStringLiteral("/a.txt"), "alt a");
    // Written after the mount, so it lies on the inner file system. Written earlier, it would be
    // hidden beneath the mount.
    TestFiles::WriteBytes(other + QStringLiteral("/b.txt"), "alt b");
    const QString zip = TestEnv::Folder(QStringLiteral("Archiv")) + QStringLiteral("/halb.zip");
    // The first two entries can be carried out: one replaces a file, the other needs a new folder.
    // They are what has to be undone once Fremd/b.txt fails.
    WriteZip(zip, {{QStringLiteral("a.txt"), "neu a"}, {QStringLiteral("Neu/n.txt"), "neu n"}, {QStringLiteral("Fremd/b.txt"), "neu b"}});
    const QStringList before = Snapshot(home);
    clsZip z;
    EXPECT_FALSE(z.Unzip(zip, target));
    EXPECT_FALSE(z.LastError().isEmpty());
    // Equality means that a.txt holds "alt a" again, Neu is gone, and nothing is left beside the
    // target.
    EXPECT_EQ(Snapshot(home), before);
    QProcess::execute(QStringLiteral("umount"), {other});
}

TEST(Zip, EntryNames) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused only as a whole part of the path, so "a..b" and "..a/b" pass. "a/.." is
    // refused although it would not leave the target. Slash and backslash both separate parts, and
    // a drive prefix or an empty name is refused as well.
    const Case cases[] = {
        {"a.txt", true}, {"a/b/c.txt", true}, {"./a", true}, {"a..b", true}, {"..a/b", true},
        {"..", false}, {"../x", false}, {"a/../../x", false}, {"a/..", false}, {"/x", false},
        {"\\x", false}, {"..\\x", false}, {"a\\..\\..\\x", false}, {"C:x", false}, {"c:\\x", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(clsZip::SafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

}  // namespace
