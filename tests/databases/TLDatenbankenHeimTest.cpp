// The resident databases of the sibling programs (captions, the per-user right and the invoice
// additions read from auxiliary databases in the data folder) and the document folders.
#include "DatenbankenTestSupport.h"
#include "core/TLStart.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"

#include <QFileInfo>

namespace {

using DatenbankenTest::Kommandos;
using TestDb::MakeDb;
using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

// Opens database windows under different captions over small databases built in a test data
// folder, and checks what the window took from them. SetUp points TLStart::WorkDir at that folder
// and clears the user ID; Hilfsdatenbanken then puts the auxiliary databases there, and Fenster
// opens the window. User ID and databases must be in place before Fenster runs, since the results
// are read straight after opening. The contents are a prefix plus a number counted from 1, so an
// expected text tells which field it came from.
QStringList Felder(const QString& prefix, int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << prefix + QString::number(i);
    return out;
}

// WorkDir and UserID are static members of TLStart and outlive a test, so the fixture sets them
// before each test instead of relying on what the last one left.
class TLDatenbankenHeim : public ::testing::Test {
protected:
    void SetUp() override {
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("arbeit"));
        TLStart::UserID.clear();
    }
    void TearDown() override { TLStart::UserID.clear(); }

    // M-Name with one record of 24 captions, Mitrecht with users and their field 5, Anwender
    // with fields 167-175.
    void Hilfsdatenbanken(bool mitMemoNamen = true) {
        // With mitMemoNamen false, M-Name is still made with its 24 fields but holds no record,
        // which is a different case from a missing database.
        QList<QStringList> namen;
        if (mitMemoNamen) namen << Felder(QStringLiteral("Titel "), 24);
        MakeDb(TLStart::WorkDir, QStringLiteral("M-Name"), Felder(QStringLiteral("Feld "), 24), {{1, 0, 0}}, namen);
        // Only field 5 differs in meaning here: anna has 1, bert nothing, carl 2. The tests expect
        // the first to keep command 5 and the other two to lose it.
        MakeDb(TLStart::WorkDir, QStringLiteral("Mitrecht"), Felder(QStringLiteral("Recht "), 5), {{1, 0, 0}},
               {{QStringLiteral("anna"), QString(), QString(), QString(), QStringLiteral("1")},
                {QStringLiteral("bert"), QString(), QString(), QString(), QString()},
                {QStringLiteral("carl"), QString(), QString(), QString(), QStringLiteral("2")}});
        // 166 filler values come first so that the nine additions land on fields 167 to 175:
        // "Zusatz 1" is value 167 and "Zusatz 9" is value 175.
        QStringList anwender = Felder(QStringLiteral("A"), 166);
        anwender << Felder(QStringLiteral("Zusatz "), 9);
        MakeDb(TLStart::WorkDir, QStringLiteral("Anwender"), Felder(QStringLiteral("Feld "), 175), {{1, 0, 0}}, {anwender});
    }

    // The window's own database is the same plain one for any caption, so differences between two
    // windows come from the caption, the user, NoList and the auxiliary databases alone.
    QPointer<TLDatenbanken> Fenster(const QString& caption, bool noList = false) {
        const QString path = MakeDb(TestEnv::Folder(QStringLiteral("heim")), QStringLiteral("Heim"), Felder(QStringLiteral("Feld "), 6),
                                    {{1, 0, 0}}, {{QStringLiteral("x")}});
        auto a = std::make_shared<ArgDict>();
        a->Set(QStringLiteral("DB"), path);
        a->Set(QStringLiteral("Caption"), caption);
        // NoList is given an empty value and is left out altogether when not wanted, so its
        // presence is what counts.
        if (noList) a->Set(QStringLiteral("NoList"), QString());
        return Oeffne(a);
    }
};

TEST_F(TLDatenbankenHeim, ResidentCaptionsAndTheUsersRightOnTheMemoCommand) {
    Hilfsdatenbanken();
    struct Fall {
        const char* caption;
        const char* user;
        bool noList;
        bool memoKommando;  // command 5 enabled afterwards
    };
    const Fall faelle[] = {
        {"Bewohner", "", false, true},          // no user ID: the rights are not read
        {"BEWOHNER", "anna", false, true},      // field 5 holds 1
        {"Bewohner", "bert", false, false},     // field 5 empty
        {"Bewohner", "carl", false, false},     // field 5 holds 2
        {"Bewohner", "Bert", false, true},      // another spelling is another user
        {"Bewohner", "zora", false, true},      // not listed
        {"Bewohner-Memodatenbank", "carl", false, false},
        // Without the list print command the right still takes command 5, not the button
        // that now stands at its place.
        {"Bewohner", "bert", true, false},
        // This program's own databases never read the auxiliary databases.
        {"Adressen", "bert", false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.caption) + "/" + f.user + (f.noList ? "/NoList" : ""));
        // Must be set before Fenster, because the right is applied while the window opens.
        TLStart::UserID = QString::fromUtf8(f.user);
        QPointer<TLDatenbanken> c = Fenster(QString::fromUtf8(f.caption), f.noList);
        ASSERT_TRUE(c);
        frmDatengridMDI* grid = c->frmGridWindow();
        EXPECT_EQ(grid->CommandEnabled(5), f.memoKommando);
        // Commands 3 and 5 are missing from this list on purpose: 5 was checked above, and 3 is
        // the list print that the NoList row opens without.
        for (long id : {1L, 2L, 4L, 6L, 7L, 8L, 9L, 10L}) EXPECT_TRUE(grid->CommandEnabled(id)) << id;
        const auto& titel = TLDatenbankenPruefung(*c).MemoTitel();
        // Works out the expectation from the caption without regard to case, so
        // "Bewohner-Memodatenbank" expects titles too, while "Adressen" expects 24 empty strings.
        const bool heim = QString::fromUtf8(f.caption).toUpper().startsWith(QLatin1String("BEWOHNER"));
        // Index 0 stays empty because the titles are stored under their field numbers, which start
        // at 1.
        EXPECT_TRUE(titel[0].isEmpty());
        for (int i = 1; i <= 24; ++i) EXPECT_EQ(titel[std::size_t(i)], heim ? QStringLiteral("Titel %1").arg(i) : QString()) << i;
        for (const QString& z : TLDatenbankenPruefung(*c).Rechnungszusaetze()) EXPECT_TRUE(z.isEmpty());
        Schliesse(c);
    }
    // Losing the right disables the command silently; no row may have brought up a message.
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(TLDatenbankenHeim, EmptyOrMissingAuxiliaryDatabasesChangeNothing) {
    // No auxiliary databases at all.
    TLStart::UserID = QStringLiteral("bert");
    // WorkDir holds no M-Name or Mitrecht yet, so bert has no entry to be found and command 5
    // stays enabled.
    QPointer<TLDatenbanken> c = Fenster(QStringLiteral("Bewohner"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->frmGridWindow()->CommandEnabled(5));
    for (const QString& t : TLDatenbankenPruefung(*c).MemoTitel()) EXPECT_TRUE(t.isEmpty());
    Schliesse(c);
    c = Fenster(QStringLiteral("Rechnungszusätze"));
    ASSERT_TRUE(c);
    for (const QString& z : TLDatenbankenPruefung(*c).Rechnungszusaetze()) EXPECT_TRUE(z.isEmpty());
    Schliesse(c);
    // An empty M-Name.
    Hilfsdatenbanken(false);
    // The data folder is the same as before but now holds the databases. If the earlier failed
    // search were remembered, bert's right would not be found and command 5 would stay enabled.
    c = Fenster(QStringLiteral("Bewohner"));
    ASSERT_TRUE(c);
    for (const QString& t : TLDatenbankenPruefung(*c).MemoTitel()) EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(c->frmGridWindow()->CommandEnabled(5));  // bert is still listed
    Schliesse(c);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

TEST_F(TLDatenbankenHeim, InvoiceAdditionsComeFromTheUserDatabase) {
    Hilfsdatenbanken();
    QPointer<TLDatenbanken> c = Fenster(QStringLiteral("Rechnungszusätze"));
    ASSERT_TRUE(c);
    const auto& z = TLDatenbankenPruefung(*c).Rechnungszusaetze();
    EXPECT_TRUE(z[0].isEmpty());
    // The index is the field number less 166: z[1] comes from field 167 and z[9] from field 175.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(z[std::size_t(i)], QStringLiteral("Zusatz %1").arg(i));
    // M-Name is present and filled here, so empty titles show that this caption does not read it.
    for (const QString& t : TLDatenbankenPruefung(*c).MemoTitel()) EXPECT_TRUE(t.isEmpty());
    Schliesse(c);
}

TEST_F(TLDatenbankenHeim, DocumentFolderIsMadeOnceAndStaysInsideTheDataFolder) {
    QPointer<TLDatenbanken> c = Fenster(QStringLiteral("ZEM-Datenbank"));
    ASSERT_TRUE(c);
    const QString dokumente = TLStart::WorkDir + QStringLiteral("/Dokumente");
    // The first argument goes in as the subfolder's name and comes back as the full path of the
    // made folder.
    QString v = QStringLiteral("Kinder");
    c->Verzeichniserzeugung(v, QStringLiteral("17"), 1);
    EXPECT_EQ(v, dokumente + QStringLiteral("/Kinder/17"));
    EXPECT_TRUE(QFileInfo(v).isDir());
    // Called again it finds the folder and leaves what is in it.
    QFile f(v + QStringLiteral("/Brief.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A new variable is needed, since v now holds the full path and would be taken as the
    // subfolder's name.
    QString w = QStringLiteral("Kinder");
    c->Verzeichniserzeugung(w, QStringLiteral("17"), 1);
    EXPECT_EQ(w, v);
    EXPECT_TRUE(QFileInfo::exists(v + QStringLiteral("/Brief.txt")));
    // A number that would climb out of its folder is one folder name of its own.
    const std::pair<const char*, const char*> faelle[] = {{"../x", "Kinder/..%2Fx"}, {"..", "Kinder/%2E%2E"}, {"a\\b", "Kinder/a%5Cb"}, {"", "Kinder/%"}};
    // Separators are percent-encoded, so "../x" turns into the single name "..%2Fx". A bare ".."
    // has its dots encoded as well, and an empty number becomes "%", which keeps it from meaning
    // Kinder itself.
    for (const auto& [nummer, erwartet] : faelle) {
        QString p = QStringLiteral("Kinder");
        c->Verzeichniserzeugung(p, QString::fromUtf8(nummer), 1);
        EXPECT_EQ(p, dokumente + QLatin1Char('/') + QString::fromUtf8(erwartet)) << nummer;
        EXPECT_TRUE(TLPath::IsInside(dokumente + QStringLiteral("/Kinder"), p)) << nummer;
        EXPECT_TRUE(QFileInfo(p).isDir()) << nummer;
    }
    // This is where "Kinder/../x" would have ended up had the number been used as a path.
    EXPECT_FALSE(QFileInfo::exists(dokumente + QStringLiteral("/x")));
    Schliesse(c);
}

}  // namespace
