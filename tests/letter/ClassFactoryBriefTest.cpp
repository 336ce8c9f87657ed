// The letter databases: made on first use from the built-in definitions, read back from the
// files the program wrote.
#include "letter/ClassFactoryBrief.h"

#include "core/Fehlerwacht.h"
#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/TLPath.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "support/KleinerDatentraeger.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs the four letter databases through ClassFactoryBrief in real folders, from the first
// creation to refusals and the retry afterwards. The getters work on TLStart::WorkDir and keep
// what they opened, so a test that plays a new program start resets the factory before it asks
// again. A getter that fails shows its window inside the call; the answer is therefore queued in
// TestEnv::Dialogs() beforehand, and the shown windows are counted afterwards. Written() is the
// common check of what landed on disk and needs a database that was made before.
class ClassFactoryBriefTest : public testing::Test {
protected:
    // WorkDir is set anew for each test because tests below point it at a blocked path or clear
    // it, and TearDown leaves it as they left it.
    void SetUp() override {
        ClassFactoryBrief::ResetForTests();
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente/Velinor"));
    }
    void TearDown() override { ClassFactoryBrief::ResetForTests(); }
    // Compares the file byte for byte with the built-in text and only then parses it, so a caller
    // that ignores the result still gets both checks. The name picks the definition number:
    // Adressen 1, Texte 2, Koepfe 3, any other name 4, which is meant for Briefe.
    static TldDefinition Written(const QString& name) {
        QFile f(TLStart::WorkDir + QLatin1Char('/') + name + QStringLiteral(".DBD/Control.tld"));
        // EXPECT and not ASSERT, since googletest allows its fatal assertions only in functions
        // that return void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = f.readAll();
        // The resource text plus one line end.
        EXPECT_EQ(bytes, ClassFactoryBrief::Definition(name == QLatin1String("Adressen") ? 1 : name == QLatin1String("Texte") ? 2
                                                       : name == QLatin1String("Koepfe") ? 3 : 4) + "\r\n");
        QString err;
        auto def = ControlTld::Parse(bytes, &err);
        EXPECT_TRUE(def) << err.toStdString();
        return def ? *def : TldDefinition();
    }
};

// The getters come first because they write the Control.tld files that Written() reads. The parsed
// definitions are checked first, then the masks of the open databases, which are built from the
// same texts.
TEST_F(ClassFactoryBriefTest, FirstStartCreatesAllFourAndTheirDefinitionsReadBack) {
    ASSERT_TRUE(ClassFactoryBrief::Adressen());
    ASSERT_TRUE(ClassFactoryBrief::Texte());
    ASSERT_TRUE(ClassFactoryBrief::Koepfe());
    ASSERT_TRUE(ClassFactoryBrief::Briefe());
    struct Case {
        const char* name;
        int felder;
        int indexe;
        long maxSaetze;
    };
    // Each row gives the number of fields, the number of indexes and the record limit. The 9 of
    // Koepfe is the limit that refuses a tenth letterhead in the next test.
    const Case cases[] = {{"Adressen", 17, 7, 2147483647}, {"Texte", 4, 2, 99999}, {"Koepfe", 18, 1, 9}, {"Briefe", 6, 3, 999999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TldDefinition d = Written(QString::fromLatin1(c.name));
        EXPECT_EQ(d.Felder.size(), c.felder);
        EXPECT_EQ(d.Indexe.size(), c.indexe);
        EXPECT_EQ(d.MaxSaetze, c.maxSaetze);
        EXPECT_EQ(d.IndexKopf, 1);
    }
    const TldDefinition adr = Written(QStringLiteral("Adressen"));
    // Felder counts from 0 while field numbers count from 1, so Felder[12] is field 13. Captions
    // keep their trailing blanks. Param is indexed by the digit behind the "@@" in the text, so
    // Param[7] holds the name.
    EXPECT_EQ(adr.Felder[0].Caption, QStringLiteral("Name &1     "));
    EXPECT_EQ(adr.Felder[0].Param[6], QStringLiteral("30"));
    EXPECT_EQ(adr.Felder[3].Caption, QStringLiteral("&Straße     "));
    // The «RtmDir» placeholder must come out of the parser as written, not replaced by a folder.
    EXPECT_EQ(adr.Felder[12].Param[1], QStringLiteral("«RtmDir»Banken:2::0=2,1=1:2"));
    EXPECT_EQ(adr.Felder[12].Hilfe, QStringLiteral("F3 für BLZ-Datenbank"));
    EXPECT_EQ(adr.Felder[12].Flags, 1);
    EXPECT_EQ(adr.Felder[13].Typ, 132);
    EXPECT_EQ(adr.Felder[14].Typ, 22);
    EXPECT_EQ(adr.Felder[15].Caption, QString());
    EXPECT_EQ(adr.Felder[15].Typ, 254);
    // The third index runs over field 4, the street, then field 5, then field 1, the name.
    EXPECT_EQ(adr.Indexe[2].Felder, (std::array<long, 3>{4, 5, 1}));

    const TldDefinition texte = Written(QStringLiteral("Texte"));
    EXPECT_EQ(texte.Felder[1].Hilfe, QStringLiteral("Geben Sie eine Kurzbeschreibung für diesen Textbaustein ein"));
    EXPECT_EQ(texte.Felder[1].Param[7], QStringLiteral("BESCHREIBUNG"));
    EXPECT_EQ(texte.Felder[2].Hilfe, QStringLiteral("Öffnen Sie mit ALT+Pfeil runter oder F9 das Memo-Feld zur Bearbeitung"));
    EXPECT_EQ(texte.Felder[2].Param[7], QStringLiteral("TEXT"));
    EXPECT_EQ(texte.Felder[2].Flags, 32);

    const TldDefinition koepfe = Written(QStringLiteral("Koepfe"));
    // Here f is the field number, hence the f - 1 for the list.
    for (int f = 5; f <= 17; ++f) {
        EXPECT_FALSE(koepfe.Felder[f - 1].HatItems) << f;
        EXPECT_TRUE(koepfe.Felder[f - 1].Hilfe.isEmpty()) << f;
    }
    // The number in the caption is one below the field number: field 5 shows 4R and field 17 shows
    // 16R, both padded to four characters.
    EXPECT_EQ(koepfe.Felder[4].Caption, QStringLiteral(" 4R "));
    EXPECT_EQ(koepfe.Felder[16].Caption, QStringLiteral("16R "));
    EXPECT_EQ(koepfe.Felder[7].Zeile, 9);  // row 8 stays free

    const TldDefinition briefe = Written(QStringLiteral("Briefe"));
    EXPECT_EQ(briefe.Felder[2].Typ, 39);
    EXPECT_EQ(briefe.Felder[2].Flags, 2);
    EXPECT_EQ(briefe.Felder[3].Caption, QStringLiteral("ge&ändert am "));

    // Names come from "@7" through the mask; Koepfe 5-17 have none.
    const clsControlPtr m = ClassFactoryBrief::Adressen()->Maske();
    // Unlike Felder, the mask counts from 1, so Item(12) is field 12. FeldNr goes the other way,
    // from the name to the number.
    EXPECT_EQ(m->Item(12)->Name(), QStringLiteral("KONTO"));
    EXPECT_EQ(m->Item(12)->ObjektEigenschaft(), QStringLiteral("KONTONR"));
    EXPECT_EQ(m->FeldNr(QStringLiteral("RESERVE2")), 17);
    EXPECT_TRUE(ClassFactoryBrief::Koepfe()->Maske()->Item(5)->Name().isEmpty());
    EXPECT_EQ(ClassFactoryBrief::Briefe()->Maske()->FeldNr(QStringLiteral("Inhalt")), 6);
    EXPECT_EQ(ClassFactoryBrief::Briefe()->Index(), 1);
}

// A new Koepfe database comes filled: nine samples reach its record limit of 9 at once, so
// NeuerRecord gives null instead of a record.
TEST_F(ClassFactoryBriefTest, LetterheadsGetNineSamplesAndNoTenth) {
    clsTLDBPtr k = ClassFactoryBrief::Koepfe();
    ASSERT_TRUE(k);
    ASSERT_EQ(k->Anzahl(), 9);
    for (long n = 1; n <= 9; ++n) {
        EXPECT_EQ(k->Record(n)->Feld(1), QString::number(n));
        EXPECT_EQ(k->Record(n)->Feld(2), QStringLiteral("Muster %1").arg(n));
        EXPECT_TRUE(k->Record(n)->Feld(3).isEmpty());
    }
    EXPECT_EQ(k->NeuerRecord(), nullptr);
    // The same object on the next get; the same open database for every caller.
    EXPECT_EQ(ClassFactoryBrief::Koepfe(), k);
    // Suchen makes the record it finds the current one, and Feld on the database then reads from
    // that record: key 5 leads to "Muster 5".
    ASSERT_TRUE(k->Suchen(QStringLiteral("5")));
    EXPECT_EQ(k->Feld(2), QStringLiteral("Muster 5"));
}

// The prepared definition has one field and a limit of 50, the built-in one four fields and 99999,
// so both checks tell which of the two was used.
TEST_F(ClassFactoryBriefTest, ExistingDefinitionIsUsedUnchanged) {
    const QString folder = TLStart::WorkDir + QStringLiteral("/Texte.DBD");
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/Control.tld"));
    f.open(QIODevice::WriteOnly);
    f.write("TL1,1\r\n0,1,1,10,1,\"Eigenes @@7EIGEN\"\r\n1,50,1\r\n1,0,0\r\n");
    // Closed before the getter runs, because the written text may still sit in the buffer of the
    // QFile until then.
    f.close();
    clsTLDBPtr t = ClassFactoryBrief::Texte();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Maske()->Count(), 1);
    EXPECT_EQ(t->Maske()->MaxSaetze(), 50);
}

TEST_F(ClassFactoryBriefTest, AnUncreatableFolderIsToldWithTheDatabaseAndIsTriedAgain) {
    // A file stands where the work folder should be.
    const QString blocker = TestEnv::Folder(QStringLiteral("x")) + QStringLiteral("/Datei");
    QFile f(blocker);
    f.open(QIODevice::WriteOnly);
    f.close();
    TLStart::WorkDir = blocker;
    QString gemeldet;
    // Runs while the error window is open inside Briefe(). The description is copied to a local
    // there, and the click with ecExit ends the window so that the getter can return.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
        gemeldet = Fehlerwacht::Instance().ErrDescription();
        Fehlerwacht::Instance().cmdContinue_Click(ecExit);
    });
    EXPECT_EQ(ClassFactoryBrief::Briefe(), nullptr);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    // arg() replaces every %1, so the blocker's path is put into both the folder name and the
    // cause.
    EXPECT_EQ(gemeldet, QStringLiteral("Die Datenbank \"Briefe\" kann nicht angelegt werden: der Ordner \"%1/Briefe.DBD\" lässt "
                                       "sich nicht erstellen. \"%1\" ist kein Ordner.")
                            .arg(blocker));
    TestEnv::Dialogs().Clear();
    // No reset stands before this second try: a failed attempt must not be remembered as the
    // answer for Briefe.
    TLStart::WorkDir = TestEnv::Folder(QStringLiteral("y"));
    EXPECT_TRUE(ClassFactoryBrief::Briefe());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
}

// The cases differ in how much is already on the disk when it fails: nothing, the definition
// alone, or a complete database. Each must give null and exactly one window.
TEST_F(ClassFactoryBriefTest, ADatabaseThatCannotBeMadeOrOpenedIsToldWithItsNameAndTheCause) {
    enum Umstand { Schreibgeschuetzt, SchreibgeschuetztMitDefinition, SchreibgeschuetztMitDatenbank, Voll, KaputterKopf };
    struct Fall {
        const char* name;
        Umstand umstand;
        const char* ursache;
    };
    const Fall faelle[] = {
        {"read-only documents folder", Schreibgeschuetzt, "schreibgeschützt"},
        {"read-only folder with the definition only", SchreibgeschuetztMitDefinition, "schreibgeschützt"},
        {"read-only folder with the database", SchreibgeschuetztMitDatenbank, "schreibgeschützt"},
        {"full disk", Voll, "Der Datenträger ist voll"},
        {"damaged header", KaputterKopf, "beschädigt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // SetUp runs once for the whole test, so each round clears the factory, the open storage
        // and the shown windows itself.
        ClassFactoryBrief::ResetForTests();
        DbStorage::AlleSchliessen();
        TestEnv::Dialogs().Clear();
        // The case number is part of the name, which gives each round a disk of its own,
        // brief-db-0 to brief-db-4.
        KleinerDatentraeger platte(QStringLiteral("brief-db-%1").arg(int(f.umstand)), 1024);
        // GTEST_SKIP returns from the test, so the remaining cases are left out as well.
        if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
        TLStart::WorkDir = platte.Ordner() + QStringLiteral("/Velinor");
        const QString dbd = TLStart::WorkDir + QStringLiteral("/Adressen.DBD");
        // With a definition already in place, the failure has to come from a later step than
        // writing Control.tld.
        if (f.umstand != Schreibgeschuetzt) {
            QDir().mkpath(dbd);
            QFile tld(dbd + QStringLiteral("/Control.tld"));
            ASSERT_TRUE(tld.open(QIODevice::WriteOnly));
            tld.write(ClassFactoryBrief::Definition(1) + "\r\n");
        }
        // These two cases need a complete database, so the program makes it once. Reset and close
        // follow, otherwise the getter under test could answer with the database still open.
        if (f.umstand == KaputterKopf || f.umstand == SchreibgeschuetztMitDatenbank) {
            ASSERT_TRUE(ClassFactoryBrief::Adressen());
            ClassFactoryBrief::ResetForTests();
            DbStorage::AlleSchliessen();
        }
        if (f.umstand == KaputterKopf) {
            // ReadWrite keeps the content, where WriteOnly alone would empty the file. The 100
            // bytes cover exactly the header of an SQLite file; the pages behind it stay as they
            // were.
            QFile daten(dbd + QStringLiteral("/Daten.sqlite"));
            ASSERT_TRUE(daten.open(QIODevice::ReadWrite));
            daten.write(QByteArray(100, '\x5A'));
        }
        // Filling and write protection come after all preparation, which has to write to the same
        // disk.
        if (f.umstand == Voll) platte.Fuellen();
        if (f.umstand == Schreibgeschuetzt || f.umstand == SchreibgeschuetztMitDefinition || f.umstand == SchreibgeschuetztMitDatenbank)
            platte.Schreibschutz(true);
        QString gemeldet;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget&) {
            gemeldet = Fehlerwacht::Instance().ErrDescription();
            Fehlerwacht::Instance().cmdContinue_Click(ecExit);
        });
        EXPECT_EQ(ClassFactoryBrief::Adressen(), nullptr);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        // The compared start ends at "nicht", so the rest of the sentence may differ from case to
        // case.
        EXPECT_TRUE(gemeldet.startsWith(QStringLiteral("Die Datenbank \"Adressen\" kann nicht"))) << gemeldet.toStdString();
        EXPECT_TRUE(gemeldet.contains(QString::fromUtf8(f.ursache))) << gemeldet.toStdString();
        // The checks above do not leave the loop when they fail, so this clearing up is reached.
        // Protection is lifted first, as nothing on a read-only disk can be changed.
        platte.Schreibschutz(false);
        platte.Freimachen();
        ClassFactoryBrief::ResetForTests();
        DbStorage::AlleSchliessen();
    }
}

// Unlike the full disk above, not even the definition exists here, so writing Control.tld is what
// fails.
TEST_F(ClassFactoryBriefTest, AFullDiskAtTheFirstStartIsToldAndTheNextStartWithRoomMakesTheDatabases) {
    KleinerDatentraeger platte(QStringLiteral("platte"), 256);
    if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here";
    TLStart::WorkDir = platte.Ordner() + QStringLiteral("/Velinor");
    platte.Fuellen();
    // This failure is told in a message box, which takes a button as its answer instead of a
    // window action.
    TestEnv::Dialogs() << MB::IdOK;
    EXPECT_EQ(ClassFactoryBrief::Adressen(), nullptr);
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    const auto meldung = TestEnv::Dialogs().ShownDialogs()[0];
    EXPECT_EQ(meldung.flags, MB::Critical);
    EXPECT_EQ(meldung.text, QStringLiteral("Beim Erzeugen einer Datei ist folgender Fehler aufgetreten:\r\rFehler-Nr.: 61 - "
                                           "Der Datenträger ist voll: Die Datei \"%1\" kann nicht geschrieben werden.")
                                .arg(TLStart::WorkDir + QStringLiteral("/Adressen.DBD/Control.tld")));
    // Nothing cut is left behind to pass for a definition.
    EXPECT_FALSE(QFile::exists(TLStart::WorkDir + QStringLiteral("/Adressen.DBD/Control.tld")));

    // The next start, with room, makes the database.
    platte.Freimachen();
    // The reset stands for the new program start; Clear makes the later check count only windows
    // of this second attempt.
    ClassFactoryBrief::ResetForTests();
    TestEnv::Dialogs().Clear();
    ASSERT_TRUE(ClassFactoryBrief::Adressen());
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    // Called for the checks inside it; the returned definition is not needed.
    Written(QStringLiteral("Adressen"));
}

TEST_F(ClassFactoryBriefTest, AnEmptyOrUnreadableDefinitionIsWrittenAnewAtTheNextStart) {
    // What an earlier version left after a full disk, and a definition that does not parse.
    for (const QByteArray& kaputt : {QByteArray(), QByteArray("\0\0\0 nichts")}) {
        SCOPED_TRACE(kaputt.size());
        ClassFactoryBrief::ResetForTests();
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("kaputt%1").arg(kaputt.size()));
        const QString folder = TLStart::WorkDir + QStringLiteral("/Briefe.DBD");
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/Control.tld"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kaputt);
        f.close();
        // An existing Control.tld is replaced here, in contrast to the readable one that is kept
        // unchanged, and the user is shown no window about it.
        ASSERT_TRUE(ClassFactoryBrief::Briefe());
        EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
        EXPECT_EQ(Written(QStringLiteral("Briefe")).Felder.size(), 6);
    }
}

// An empty WorkDir must not lead to a path relative to the current folder. The second call gets
// the database opened by the first.
TEST_F(ClassFactoryBriefTest, WithoutWorkFolderTheDocumentsFolderIsUsed) {
    TLStart::WorkDir.clear();
    ASSERT_TRUE(ClassFactoryBrief::Adressen());
    EXPECT_TRUE(ClassFactoryBrief::Adressen()->Pfad().startsWith(XdgPaths::DocumentsDir()));
}

}  // namespace
