// A mask definition or a display layout that cannot be read whole (a read that fails part-way,
// a file the user may not read) is reported to the caller once and never taken as a shorter file: the mask is
// left out, the columns keep their widths. The failing read comes from a library preloaded
// into a child process.
#include "platform/storage/DbTestSupport.h"

#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"

#include <cstdio>

#include <sys/stat.h>

namespace {

// Child: opens the database args[1] and reads its masks ("masken") or its layout "standard"
// ("viw"); prints what was read, then the texts of the messages shown. With "oeffnen" it prints
// the number of fields of the opened database, or "nicht offen" and the error number.
int LiestDefinitionen(const QStringList& args) {
    auto owned = std::make_unique<ScriptedDialogDriver>();
    ScriptedDialogDriver& dialoge = *owned;
    SetDialogDriver(std::move(owned));
    for (int i = 0; i < 4; ++i) dialoge << 1;
    clsTLDBPtr db = Common().OpenDatabase(args.value(1));
    if (args.value(0) == QLatin1String("kette")) {
        if (!db) {
            std::printf("nicht offen %ld\n", Env().LastError());
            return 0;
        }
        try {
            for (const auto& zeile : db->Storage().Kettenzeilen(7, 1)) std::printf("%s\n", zeile.second.join(u'|').toUtf8().constData());
        } catch (const TLError& e) {
            std::printf("Fehler %ld\n", e.Number);
        }
        return 0;
    }
    if (args.value(0) == QLatin1String("oeffnen")) {
        if (db) std::printf("%ld\n", db->Maske()->Count());
        else std::printf("nicht offen %ld\n", Env().LastError());
        return 0;
    }
    if (!db) return 2;
    // The storage shows nothing itself: what it could not read comes back to the caller, which
    // tells it.
    QStringList fehler;
    if (args.value(0) == QLatin1String("masken")) {
        std::printf("%ld\n", db->Maske()->Masken(&fehler)->Count());
    } else {
        bool ok = false;
        QString text;
        db->LeseViw(QStringLiteral("standard"), ok, &text);
        std::printf("%d %ld\n", ok ? 1 : 0, db->AnzeigeBreite(0));
        if (!text.isEmpty()) fehler << text;
    }
    for (const QString& text : fehler) std::printf("%s\n", text.simplified().toUtf8().constData());
    for (const auto& s : dialoge.ShownDialogs()) std::printf("%s\n", s.text.simplified().toUtf8().constData());
    return 0;
}
TestEnv::Child liest("definition-liest", LiestDefinitionen);

QStringList Lauf(const QString& was, const QString& db, const QString& datei, const char* art, const char* nach = "10") {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (art) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELINOR_READ_SHIM));
        env.insert(QStringLiteral("LESEN_SCHEITERT_IN"), datei);
        env.insert(QStringLiteral("LESEN_SCHEITERT_NACH"), QLatin1String(nach));
        if (QLatin1String(art) == QLatin1String("oeffnen")) env.insert(QStringLiteral("LESEN_SCHEITERT_OEFFNEN"), QStringLiteral("1"));
    }
    p.setProcessEnvironment(env);
    p.start(TestEnv::SelfPath(), TestEnv::ChildArguments(QStringLiteral("definition-liest"), {was, db}));
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST(DefinitionLesefehler, AMaskOrLayoutThatCannotBeReadWholeIsToldAndNotTakenCut) {
    const QString db = DbTest::MakeKunden(1000, QStringLiteral("Lesefehler"));
    const QString ordner = db + QStringLiteral(".DBD");
    // A second mask: the definition again under a name of its own.
    const QString maske = ordner + QStringLiteral("/Kurz.tld");
    ASSERT_TRUE(QFile::copy(ordner + QStringLiteral("/Control.tld"), maske));
    const QString viw = ordner + QStringLiteral("/Standard.VIW");
    TestFiles::WriteBytes(viw, TestDb::Lines({QStringLiteral("99,199,0,0,0,0"), QStringLiteral("12,0,8,5,9,0,0,0")}));

    // Read as usual: the mask is there, the layout gives the first column 12 characters.
    EXPECT_EQ(Lauf(QStringLiteral("masken"), db, maske, nullptr), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Lauf(QStringLiteral("viw"), db, viw, nullptr), QStringList{QStringLiteral("1 12")});

    struct Fall {
        const char* was;
        const char* art;  // "lesen": the read fails after 10 bytes; "oeffnen": opening is refused
        const char* ergebnis;
    };
    for (const Fall f : {Fall{"masken", "lesen", "0"}, Fall{"masken", "oeffnen", "0"}, Fall{"viw", "lesen", "0 30"},
                         Fall{"viw", "oeffnen", "0 30"}}) {
        SCOPED_TRACE(std::string(f.was) + "/" + f.art);
        const bool masken = QLatin1String(f.was) == QLatin1String("masken");
        const QStringList zeilen = Lauf(QLatin1String(f.was), db, masken ? maske : viw, f.art);
        ASSERT_EQ(zeilen.size(), 2) << zeilen.join(u'|').toStdString();  // the result and one message
        EXPECT_EQ(zeilen[0], QLatin1String(f.ergebnis));
        EXPECT_TRUE(zeilen[1].contains(masken ? QStringLiteral("Die Maske \"Kurz\" kann nicht geladen werden.")
                                              : QStringLiteral("Die Anzeige kann nicht geladen werden.")))
            << zeilen[1].toStdString();
        EXPECT_TRUE(zeilen[1].contains(QFileInfo(masken ? maske : viw).fileName())) << zeilen[1].toStdString();
    }
}

// The definition of the database itself: a read that fails part-way never opens the database
// with the fields read so far.
TEST(DefinitionLesefehler, ADatabaseWhoseDefinitionCannotBeReadWholeDoesNotOpen) {
    const QString db = DbTest::MakeKunden(1000, QStringLiteral("Definition"));
    const QString control = db + QStringLiteral(".DBD/Control.tld");
    EXPECT_EQ(Lauf(QStringLiteral("oeffnen"), db, control, nullptr), QStringList{QStringLiteral("8")});
    // Cut after the first two field lines, after all of them, after the first index line and before
    // the last.
    for (const char* nach : {"90", "297", "309", "345"}) {
        SCOPED_TRACE(nach);
        const QStringList gelesen = Lauf(QStringLiteral("oeffnen"), db, control, "lesen", nach);
        ASSERT_FALSE(gelesen.isEmpty());
        EXPECT_EQ(gelesen[0], QStringLiteral("nicht offen 57"));
    }
    const QStringList verweigert = Lauf(QStringLiteral("oeffnen"), db, control, "oeffnen");
    ASSERT_FALSE(verweigert.isEmpty());
    EXPECT_EQ(verweigert[0], QStringLiteral("nicht offen 75"));
}

// A chain's definition: one that cannot be read whole is not taken as a chain of fewer columns
// (nor as the built-in one), which a save of the chain would write back short.
TEST(DefinitionLesefehler, AChainWhoseDefinitionCannotBeReadWholeIsNotReadShort) {
    const QString db = DbTest::MakeKunden(1000, QStringLiteral("Kette"));
    const QString kette = db + QStringLiteral(".DBD/Kette7.tld");
    TestFiles::WriteBytes(kette, TestDb::Lines({QStringLiteral("TL1,3"), QStringLiteral("0,1,1,20,1,\"&Name @@7NAME\""),
                              QStringLiteral("0,2,1,20,1,\"&Telefon @@7TELEFON\""), QStringLiteral("0,3,1,20,1,\"&Notiz @@7NOTIZ\""),
                              QStringLiteral("1, 2147483647, 0")}));
    {
        clsTLDBPtr offen = Common().OpenDatabase(db);
        ASSERT_TRUE(offen);
        DbTest::Add(offen, {QStringLiteral("Anna")});
        offen->Storage().KetteErsetzen(7, 1, {{QStringLiteral("Bert"), QStringLiteral("0301"), QStringLiteral("privat")}}, -1);
    }
    DbStorage::AlleSchliessen();
    EXPECT_EQ(Lauf(QStringLiteral("kette"), db, kette, nullptr), QStringList{QStringLiteral("Bert|0301|privat")});
    // "TL1,3" and two field lines (69 bytes) read, then the read fails; a file the user may not read.
    for (const char* art : {"lesen", "oeffnen"}) {
        SCOPED_TRACE(art);
        const QStringList zeilen = Lauf(QStringLiteral("kette"), db, kette, art, "69");
        ASSERT_FALSE(zeilen.isEmpty());
        // The database or the chain is refused with an error; no row is read.
        EXPECT_TRUE(zeilen[0].startsWith(QLatin1String("nicht offen ")) || zeilen[0].startsWith(QLatin1String("Fehler ")))
            << zeilen.join(u'/').toStdString();
        EXPECT_EQ(zeilen.size(), 1) << zeilen.join(u'/').toStdString();
    }
}

// Another user of a shared database folder put a link to an endless device where a mask belongs,
// or a pipe where the layout belongs: it is told, the program neither reads without end nor
// waits for a writer.
TEST(DefinitionLesefehler, ADefinitionThatIsNoOrdinaryFileIsTold) {
    const QString db = DbTest::MakeKunden(1000, QStringLiteral("Fremd"));
    const QString ordner = db + QStringLiteral(".DBD");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ordner + QStringLiteral("/Null.tld")));
    const QStringList zeilen = Lauf(QStringLiteral("masken"), db, QString(), nullptr);
    ASSERT_EQ(zeilen.size(), 2) << zeilen.join(u'|').toStdString();  // no mask, one message
    EXPECT_EQ(zeilen[0], QLatin1String("0"));
    EXPECT_TRUE(zeilen[1].contains(QLatin1String("Die Maske \"Null\" kann nicht geladen werden."))) << zeilen[1].toStdString();

    const QString viw = ordner + QStringLiteral("/Standard.VIW");
    ASSERT_EQ(::mkfifo(QFile::encodeName(viw).constData(), 0644), 0);
    const QStringList anzeige = Lauf(QStringLiteral("viw"), db, QString(), nullptr);
    ASSERT_EQ(anzeige.size(), 2) << anzeige.join(u'|').toStdString();  // the widths as they were, one message
    EXPECT_EQ(anzeige[0], QLatin1String("0 30"));
    EXPECT_TRUE(anzeige[1].contains(QLatin1String("Die Anzeige kann nicht geladen werden."))) << anzeige[1].toStdString();
}
