// Free names, record folders and the transfer of documents: nothing replaced, nothing lost, a
// file takes its name only when complete.
#include "DocumentsTestSupport.h"

#include "databases/DocumentFolder.h"
#include "documents/DocumentTransfer.h"
#include "platform/base/FreePath.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/print/PdfFileName.h"

#include <QSet>

#include <cerrno>

namespace {

using namespace DokuTest;

// Each case plants its existing files in a folder of its own and asks FreePath::In for the wanted
// name. A free name comes back unchanged. Numbering starts at 2, because the file already there
// counts as the first, and goes on until a name is free: with "Vertrag.jpg" and "Vertrag (2).jpg"
// taken, the answer is "Vertrag (3).jpg".
TEST(FreePath, TakenNamesGetTheNextNumberBeforeTheExtension) {
    struct Case {
        QStringList existing;
        QString name, expected;
    };
    // The number goes before the last dot, so "a.tar.gz" becomes "a.tar (2).gz". A dot at the very
    // start does not begin an extension: ".profil" becomes ".profil (2)", not " (2).profil".
    const std::vector<Case> cases{
        {{}, QStringLiteral("Vertrag.jpg"), QStringLiteral("Vertrag.jpg")},
        {{QStringLiteral("Vertrag.jpg")}, QStringLiteral("Vertrag.jpg"), QStringLiteral("Vertrag (2).jpg")},
        {{QStringLiteral("Vertrag.jpg"), QStringLiteral("Vertrag (2).jpg")}, QStringLiteral("Vertrag.jpg"), QStringLiteral("Vertrag (3).jpg")},
        {{QStringLiteral("Dok1.doc")}, QStringLiteral("Dok1.doc"), QStringLiteral("Dok1 (2).doc")},
        {{QStringLiteral("Liesmich")}, QStringLiteral("Liesmich"), QStringLiteral("Liesmich (2)")},
        {{QStringLiteral(".profil")}, QStringLiteral(".profil"), QStringLiteral(".profil (2)")},
        {{QStringLiteral("a.tar.gz")}, QStringLiteral("a.tar.gz"), QStringLiteral("a.tar (2).gz")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives the folders frei0 to frei6, so a file planted for one case cannot take
        // a name in the next.
        const QString dir = TestEnv::Folder(QStringLiteral("frei%1").arg(n++));
        for (const QString& e : c.existing) TestFiles::WriteBytes(dir + QLatin1Char('/') + e, "alt");
        EXPECT_EQ(FreePath::In(dir, c.name), dir + QLatin1Char('/') + c.expected) << c.name.toStdString();
    }
    // The PDF output names its files the same way.
    const QString pdf = TestEnv::Folder(QStringLiteral("pdf"));
    TestFiles::WriteBytes(pdf + QStringLiteral("/Brief.pdf"), "%PDF");
    // This function is given the name without its extension and adds ".pdf" itself. The taken
    // Brief.pdf therefore leads to "Brief (2).pdf".
    EXPECT_EQ(PdfFileName::FreePath(pdf, QStringLiteral("Brief")), pdf + QStringLiteral("/Brief (2).pdf"));
}

// Word and key are each turned into a single path segment by percent encoding, so neither can add
// a folder level or climb out of the database's folder. The table fixes the spelling, and IsInside
// then checks the containment on its own.
TEST(DocumentFolder, RecordTextsStayOneSegmentInsideTheDatabaseFolder) {
    const QString work = TestEnv::Folder(QStringLiteral("arbeit"));
    struct Case {
        QString word, key, expected;
    };
    // A slash becomes %2F and a backslash %5C. Dots stay as they are when other characters remain,
    // since "..%2Fx" is an ordinary name; a key that is just ".." must become "%2E%2E", or the
    // path would mean the parent folder.
    const std::vector<Case> cases{
        {QStringLiteral("Gruppen"), QStringLiteral("17"), QStringLiteral("Dokumente/Gruppen/17")},
        {QStringLiteral("Gruppen"), QStringLiteral("../x"), QStringLiteral("Dokumente/Gruppen/..%2Fx")},
        {QStringLiteral("Gruppen"), QStringLiteral(".."), QStringLiteral("Dokumente/Gruppen/%2E%2E")},
        {QStringLiteral("Gruppen"), QStringLiteral("a\\b"), QStringLiteral("Dokumente/Gruppen/a%5Cb")},
        {QStringLiteral("Gruppen"), QStringLiteral(""), QStringLiteral("Dokumente/Gruppen/%")},
        {QStringLiteral("../Gruppen"), QStringLiteral("1"), QStringLiteral("Dokumente/..%2FGruppen/1")},
        {QStringLiteral("Hvadress"), QStringLiteral("Meier\nBad"), QStringLiteral("Dokumente/Hvadress/Meier%0ABad")},
    };
    for (const Case& c : cases) {
        const QString folder = DocumentFolder::OfRecord(work, c.word, c.key);
        EXPECT_EQ(folder, work + QLatin1Char('/') + c.expected) << c.key.toStdString();
        // This holds the rule apart from the exact spelling: a changed encoding may need new
        // expected names above, but the folder must still lie below Dokumente.
        EXPECT_TRUE(TLPath::IsInside(work + QStringLiteral("/Dokumente"), folder));
    }
    const QString base = DocumentFolder::OfRecord(work, QStringLiteral("Gruppen"), QStringLiteral("17"));
    // Beside replaces the last segment of a record's folder, here 17 by 18, and encodes the new
    // key as OfRecord does. The key "../../x" thus ends up as one more folder beside 17 instead of
    // two levels higher.
    EXPECT_EQ(DocumentFolder::Beside(base, QStringLiteral("18")), work + QStringLiteral("/Dokumente/Gruppen/18"));
    EXPECT_EQ(DocumentFolder::Beside(base, QStringLiteral("../../x")), work + QStringLiteral("/Dokumente/Gruppen/..%2F..%2Fx"));
    // Nothing has made the record's folder so far in this test, so Create has to make the missing
    // parents along with the last segment.
    EXPECT_TRUE(DocumentFolder::Create(base + QStringLiteral("/a/b")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/a/b")).isDir());
}

// The first half checks that the encoding can be reversed and gives different keys different
// folders. The second half puts folders with earlier names on the disk and checks which key may
// still use them. The order matters, because OfRecord's answer depends on the folders it finds.
TEST(DocumentFolder, EveryKeyItsOwnFolderAndEarlierFoldersOnlyForTheirKey) {
    const QString work = TestEnv::Folder(QStringLiteral("schluessel"));
    const QString words = work + QStringLiteral("/Dokumente/Gruppen/");
    struct Case {
        QString key, name;
    };
    // Keys that the earlier cleaning put into one folder each get their own; a plain key keeps
    // its name.
    const std::vector<Case> cases{
        {QStringLiteral("12/3"), QStringLiteral("12%2F3")}, {QStringLiteral("12_3"), QStringLiteral("12_3")},
        {QStringLiteral("17"), QStringLiteral("17")},       {QStringLiteral(" 17"), QStringLiteral("%2017")},
        {QStringLiteral("17 "), QStringLiteral("17%20")},   {QStringLiteral(".."), QStringLiteral("%2E%2E")},
        {QStringLiteral("."), QStringLiteral("%2E")},       {QStringLiteral(""), QStringLiteral("%")},
        {QStringLiteral("_"), QStringLiteral("_")},         {QStringLiteral("50%"), QStringLiteral("50%25")},
        {QStringLiteral("12%2F3"), QStringLiteral("12%252F3")}, {QStringLiteral("a\\b"), QStringLiteral("a%5Cb")},
        {QStringLiteral("Köln	"), QStringLiteral("Köln%09")}, {QStringLiteral(" x"), QStringLiteral("%C2%A0x")},
    };
    // A set drops duplicates, so its size equals the number of cases only if no two keys led to
    // the same folder.
    QSet<QString> folders;
    for (const Case& c : cases) {
        const QString folder = DocumentFolder::OfRecord(work, QStringLiteral("Gruppen"), c.key);
        EXPECT_EQ(folder, words + c.name) << c.key.toStdString();
        folders << folder;
        bool ok = false;
        // Decoding must give back the exact key. This works because the percent sign is encoded
        // too: the key "12%2F3" is stored as "12%252F3", while "12%2F3" on the disk decodes to
        // "12/3".
        EXPECT_EQ(DocumentFolder::TextOf(c.name, &ok), c.key);
        EXPECT_TRUE(ok) << c.name.toStdString();
    }
    EXPECT_EQ(folders.size(), qsizetype(cases.size()));
    // These are names the encoding does not produce: an escape cut short, one without hex digits,
    // one in lower case, and an escaped "A", which needs no escape. Accepting them would let two
    // folder names stand for one key. The flag starts as true, so the false has to come from
    // TextOf.
    for (const char* name : {"%2", "%zz", "a%2e", "%41"}) {
        bool ok = true;
        DocumentFolder::TextOf(QString::fromLatin1(name), &ok);
        EXPECT_FALSE(ok) << name;
    }

    // Folders made by the earlier cleaning: "12_3" (also where "12/3" went), "17" (also " 17"),
    // "_" (also "", "." and ".."), "50%" and "12%2F3" (a key written so).
    for (const char* old : {"12_3", "17", "_", "50%", "12%2F3"}) QDir().mkpath(words + QLatin1String(old));
    // An earlier folder is used for a key only if its name is not the encoded name of another key.
    // "50%" is no valid encoding, so the key "50%" keeps that folder. "12%2F3" is the encoded name
    // of "12/3", so the key spelled "12%2F3" has to go to "12%252F3", or two records would share
    // their documents.
    const std::vector<Case> found{
        {QStringLiteral("12_3"), QStringLiteral("12_3")},   {QStringLiteral("17"), QStringLiteral("17")},
        {QStringLiteral("_"), QStringLiteral("_")},         {QStringLiteral("50%"), QStringLiteral("50%")},
        // Shared earlier folders stay with the key of that name; a key that only the cleaning
        // led there gets its own.
        {QStringLiteral("12/3"), QStringLiteral("12%2F3")}, {QStringLiteral(" 17"), QStringLiteral("%2017")},
        {QStringLiteral(".."), QStringLiteral("%2E%2E")},   {QStringLiteral(""), QStringLiteral("%")},
        // "12%2F3" is now the folder of "12/3": its earlier folder is not taken for it.
        {QStringLiteral("12%2F3"), QStringLiteral("12%252F3")},
    };
    // The same call gave "50%25" for the key "50%" in the first half. Now that a folder "50%"
    // exists, it gives that one.
    for (const Case& c : found) EXPECT_EQ(DocumentFolder::OfRecord(work, QStringLiteral("Gruppen"), c.key), words + c.name) << c.key.toStdString();
    // Once the new folder exists it is the one.
    QDir().mkpath(words + QStringLiteral("50%25"));
    // Both "50%" and "50%25" exist at this point, so this fixes the precedence: the encoded name
    // is looked for before the earlier one.
    EXPECT_EQ(DocumentFolder::OfRecord(work, QStringLiteral("Gruppen"), QStringLiteral("50%")), words + QStringLiteral("50%25"));
}

// Gives each test a source folder and a target path. The two subfolders at the end of the target
// path are not created here, so a transfer into it has to be able to make them.
class Transfer : public testing::Test {
protected:
    // The file operations set by a test outlive that test, and the hooks may refer to its local
    // variables. An empty FileOps brings the real operations back; the destructor does it so that
    // it also happens after a failed assertion.
    ~Transfer() override { DocumentTransfer::SetFileOps({}); }
    QString src = TestEnv::Folder(QStringLiteral("quelle"));
    QString dst = TestEnv::Folder(QStringLiteral("ziel")) + QStringLiteral("/neu/tief");
};

// The three rounds share one target folder and are told apart by the number in the file names. The
// last one reports a file system border through the rename hook, which forces the way of copying
// and then deleting the source.
TEST_F(Transfer, CopyMoveAndAFileSystemBorder) {
    struct Case {
        const char* what;
        bool move;
        bool otherFileSystem;
        bool sourceStays;
    };
    const std::vector<Case> cases{{"copy", false, false, true}, {"move", true, false, false}, {"move across", true, true, false}};
    int n = 0;
    for (const Case& c : cases) {
        const QString source = src + QStringLiteral("/Scan%1.jpg").arg(n);
        // The content differs from round to round, so a file left over from another round would
        // not pass for the right one.
        const QByteArray content = QByteArray("Bild ") + c.what;
        TestFiles::WriteBytes(source, content);
        int renames = 0;
        DocumentTransfer::FileOps ops;
        if (c.otherFileSystem)
            ops.rename = [&renames](const QString&, const QString&) {
                ++renames;
                // EXDEV is the error the system's rename gives when source and target lie on
                // different file systems. The hook returns an errno value, with 0 for success.
                return EXDEV;
            };
        // In the first two rounds the struct is empty, and the transfer then works with the real
        // file operations.
        DocumentTransfer::SetFileOps(ops);
        const auto out = DocumentTransfer::Transfer(source, dst, QStringLiteral("Vertrag%1.jpg").arg(n), c.move);
        EXPECT_TRUE(out.arrived) << c.what;
        // sourceKept does not mean that the source still exists. It stays false for a plain copy,
        // where the source is meant to stay, and is set when a move could not delete it, as
        // FailuresLoseNothing shows.
        EXPECT_FALSE(out.sourceKept) << c.what;
        EXPECT_EQ(out.target, dst + QStringLiteral("/Vertrag%1.jpg").arg(n)) << c.what;
        EXPECT_EQ(TestFiles::ReadBytes(out.target, "<missing>"), content) << c.what;
        EXPECT_EQ(QFileInfo::exists(source), c.sourceStays) << c.what;
        if (c.otherFileSystem) {
            // The hook refuses every call, and the file still arrives after one. Giving the
            // finished copy its final name must therefore not go through this hook.
            EXPECT_EQ(renames, 1);
        }
        ++n;
    }
    // No temporary file stays behind.
    EXPECT_EQ(Names(dst), (QStringList{QStringLiteral("Vertrag0.jpg"), QStringLiteral("Vertrag1.jpg"), QStringLiteral("Vertrag2.jpg")}));
}

// Two situations are checked: a name that is taken before the transfer starts, for copy and move,
// and a name that another writer takes after it was chosen.
TEST_F(Transfer, ATakenNameIsNeverReplaced) {
    for (bool move : {false, true}) {
        TestFiles::WriteBytes(dst + QStringLiteral("/Vertrag.jpg"), "alt");
        const QString source = src + QStringLiteral("/Scan.jpg");
        // Written anew in each round, like the taken target above.
        TestFiles::WriteBytes(source, "neu");
        const auto out = DocumentTransfer::Transfer(source, dst, QStringLiteral("Vertrag.jpg"), move);
        EXPECT_TRUE(out.arrived);
        EXPECT_EQ(out.target, dst + QStringLiteral("/Vertrag (2).jpg"));
        EXPECT_EQ(TestFiles::ReadBytes(dst + QStringLiteral("/Vertrag.jpg"), "<missing>"), QByteArray("alt"));
        EXPECT_EQ(TestFiles::ReadBytes(out.target, "<missing>"), QByteArray("neu"));
        // Frees "Vertrag (2).jpg" for the second round. Left in place, it would make the move end
        // up at "Vertrag (3).jpg".
        QFile::remove(out.target);
    }
    // A name taken between the choice and the rename: the next free one.
    const QString source = src + QStringLiteral("/Spaet.jpg");
    TestFiles::WriteBytes(source, "spät");
    DocumentTransfer::FileOps ops;
    bool first = true;
    // Plays another program that is faster. The first call puts a foreign file at the target and
    // reports EEXIST, later calls do the real rename.
    ops.rename = [&](const QString& from, const QString& to) {
        if (first) {
            first = false;
            TestFiles::WriteBytes(to, "dazwischen");
            return EEXIST;
        }
        // QFile::rename does not overwrite an existing file, so a second attempt at the same name
        // would fail here instead of hiding a replaced file. Its bool is turned into the errno
        // form the hook must return.
        return QFile::rename(from, to) ? 0 : EIO;
    };
    DocumentTransfer::SetFileOps(ops);
    // Neu.jpg is free when the name is chosen and taken when the rename runs. On EEXIST the
    // transfer has to look for a free name again; it now finds Neu.jpg on the disk and takes "Neu
    // (2).jpg".
    const auto out = DocumentTransfer::Transfer(source, dst, QStringLiteral("Neu.jpg"), true);
    EXPECT_EQ(out.target, dst + QStringLiteral("/Neu (2).jpg"));
    EXPECT_EQ(TestFiles::ReadBytes(dst + QStringLiteral("/Neu.jpg"), "<missing>"), QByteArray("dazwischen"));
    EXPECT_EQ(TestFiles::ReadBytes(out.target, "<missing>"), QByteArray("spät"));
}

// The wanted name is already taken here, but by the source itself. Without recognising that, a
// move onto itself would rename Brief.pdf to "Brief (2).pdf".
TEST_F(Transfer, AFileMovedOntoItselfStaysAndACopyOfItGetsAFreeName) {
    const QString file = dst + QStringLiteral("/Brief.pdf");
    TestFiles::WriteBytes(file, "Brief");
    // The folder reached through a link is the same folder.
    QFile::link(dst, TestEnv::Home() + QStringLiteral("/verweis"));
    // The second folder has a different path text but leads to the same file, so comparing path
    // strings would not be enough.
    for (const QString& folder : {dst, TestEnv::Home() + QStringLiteral("/verweis")}) {
        const auto out = DocumentTransfer::Transfer(file, folder, QStringLiteral("Brief.pdf"), true);
        EXPECT_TRUE(out.arrived);
        EXPECT_TRUE(out.inPlace);
        // The reported target is the file's path in the real folder, also when the transfer was
        // asked for through the link.
        EXPECT_EQ(out.target, file);
        EXPECT_EQ(Names(dst), QStringList{QStringLiteral("Brief.pdf")});
    }
    // Under another name it is a rename; a copy onto itself is a second file.
    auto out = DocumentTransfer::Transfer(file, dst, QStringLiteral("Antwort.pdf"), true);
    EXPECT_FALSE(out.inPlace);
    EXPECT_EQ(Names(dst), QStringList{QStringLiteral("Antwort.pdf")});
    // The source is the path the move above has just returned. A copy may not be treated as in
    // place, since the caller expects a second file; the taken name gives it the number 2.
    out = DocumentTransfer::Transfer(out.target, dst, QStringLiteral("Antwort.pdf"), false);
    EXPECT_FALSE(out.inPlace);
    EXPECT_EQ(Names(dst), (QStringList{QStringLiteral("Antwort (2).pdf"), QStringLiteral("Antwort.pdf")}));
    EXPECT_EQ(TestFiles::ReadBytes(out.target, "<missing>"), QByteArray("Brief"));
}

// Two failures at opposite ends of a transfer: one before anything was written, where the source
// must be untouched, and one after the copy is complete, where both files stay.
TEST_F(Transfer, FailuresLoseNothing) {
    const QString source = src + QStringLiteral("/Scan.jpg");
    TestFiles::WriteBytes(source, "Bild");
    // A target that cannot be made: a file stands where a folder should be.
    TestFiles::WriteBytes(TestEnv::Home() + QStringLiteral("/datei"), "x");
    for (bool move : {false, true}) {
        // A path that leads through a regular file cannot be created by any user, root included,
        // so this failure does not depend on access rights.
        const auto out = DocumentTransfer::Transfer(source, TestEnv::Home() + QStringLiteral("/datei/ordner"), QStringLiteral("a.jpg"), move);
        EXPECT_FALSE(out.arrived);
        // The target stays empty on failure, so a caller cannot mistake the wanted path for a file
        // that exists.
        EXPECT_TRUE(out.target.isEmpty());
        EXPECT_EQ(TestFiles::ReadBytes(source, "<missing>"), QByteArray("Bild"));
    }
    // A source that cannot be deleted after the copy across file systems stays; the copy is there.
    DocumentTransfer::FileOps ops;
    // The refused rename forces the copy, and only that way needs the separate removal of the
    // source that the next hook makes fail.
    ops.rename = [](const QString&, const QString&) { return EXDEV; };
    ops.remove = [](const QString&) { return false; };
    DocumentTransfer::SetFileOps(ops);
    const auto out = DocumentTransfer::Transfer(source, dst, QStringLiteral("Scan.jpg"), true);
    EXPECT_TRUE(out.arrived);
    // Arrived and sourceKept together mean that the document now exists twice. The finished copy
    // is not taken back because the source could not be deleted.
    EXPECT_TRUE(out.sourceKept);
    EXPECT_EQ(TestFiles::ReadBytes(source, "<missing>"), QByteArray("Bild"));
    EXPECT_EQ(TestFiles::ReadBytes(out.target, "<missing>"), QByteArray("Bild"));
    EXPECT_EQ(Names(dst), QStringList{QStringLiteral("Scan.jpg")});
}

}  // namespace
