// The real program works on the selected addresses as a user does: the address database from the
// menu, a selection, the list's "Inhalt ändern" and "MS ACCESS" with the wizards' buttons; what
// the database file and the transfer file hold is read back with the database shell and as text.
#include "TestEnv.h"
#include "platform/base/XdgPaths.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "support/MarkupBait.h"
#include "support/RealProgram.h"
#include "support/TestStorage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Adresse {
    QString name1, name2, vermerke;
};

// Three addresses, each with a memo (one of several lines), in the program's address database in
// the documents folder; one more without a name, which the selection does not find.
const QList<Adresse> kAdressen{{QStringLiteral("Adler"), QStringLiteral("alt A"), QStringLiteral("Vermerk A\r\nZeile 2")},
                               {QStringLiteral("Bär"), QStringLiteral("alt B"), QStringLiteral("Vermerk B")},
                               {QStringLiteral("Clausen"), QStringLiteral("alt C"), QStringLiteral("Vermerk C")},
                               {QString(), QStringLiteral("ohne Namen"), QStringLiteral("Vermerk D")}};

QString AdressenOrdner() { return XdgPaths::DocumentsDir() + QStringLiteral("/Talvenor Velinor/Adressen.DBD"); }

// vermerke, when given, is the definition's line of the memo "Vermerke" in place of its own.
void Adressen(const QByteArray& vermerke = QByteArray()) {
    const QString ordner = AdressenOrdner();
    ASSERT_TRUE(QDir().mkpath(ordner));
    QFile vorlage(QStringLiteral(VELINOR_SOURCE_DIR "/resources/definitions/Adressen.tld"));
    ASSERT_TRUE(vorlage.open(QIODevice::ReadOnly));
    QByteArray definition = vorlage.readAll();
    if (!vermerke.isEmpty()) {
        const qsizetype von = definition.indexOf("0,18,2,77,22,");
        ASSERT_GE(von, 0);
        definition.replace(von, definition.indexOf("\r\n", von) - von, vermerke);
    }
    QFile control(ordner + QStringLiteral("/Control.tld"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    ASSERT_EQ(control.write(definition), definition.size());
    control.close();
    clsTLDBPtr db = clsTLDB::Create();
    ASSERT_EQ(db->Oeffnen(QFileInfo(ordner).absolutePath() + QStringLiteral("/Adressen")), 0);
    for (const Adresse& a : kAdressen) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, a.name1);
        r->SetFeld(2, a.name2);
        r->SetFeld(15, a.vermerke);
        r->Speichern();
    }
}

// The database shell's answer to sql on the address database (the engine's own client), with
// "|" between columns and rows joined with line ends.
QString Shell(const QString& sql) { return ReadBackStorage(QFileInfo(AdressenOrdner()).absolutePath() + QStringLiteral("/Adressen"), sql); }

// Name 2 and the memo of each address in record order, as the database holds them (the line end
// inside the literal is the one byte pair CR LF, the same for both engines' SQL).
QString ImFile() { return Shell(QStringLiteral("SELECT f1, f2, replace(f15, '\r\n', '/') FROM records ORDER BY nr")); }

QString Erwartet(const QList<Adresse>& adressen) {
    QString out;
    for (const Adresse& a : adressen)
        out += a.name1 + QLatin1Char('|') + a.name2 + QLatin1Char('|') + QString(a.vermerke).replace(QStringLiteral("\r\n"), QStringLiteral("/")) +
               QLatin1Char('\n');
    return out.trimmed();
}

// The actions up to the selected-records list of every address with a name.
const QByteArray kSelektion = "menu:Adressen\nclick:Selektieren\ntype:frmIOM=#\nclick:Start\nwait:Inhalt ändern\n";

}  // namespace

// "Inhalt ändern" on the memo "Vermerke": finishing without typing asks before it empties the
// memos, and "Nein" leaves every memo as it was; a typed text of two lines is what every selected
// address holds afterwards; "Ja" empties them. The address that was not selected keeps its memo.
TEST(SelektierteBinary, TheFieldChangeOnTheMemoKeepsSetsOrOnAYesEmptiesEveryMemo) {
    Adressen();
    const QString shots = TestEnv::Folder(QStringLiteral("shots"));
    struct Fall {
        const char* name;
        QByteArray eingabe;  // the actions on the memo's page
        QByteArray antwort;  // the answer to the question before emptying
        bool gefragt;
        const char* neu;  // what the selected addresses hold afterwards; null: as before
    };
    // The text goes into the page's box by name: the wizard lets events through before it puts
    // the focus there.
    const Fall faelle[] = {
        {"nichts getippt, Nein", "", "7\n", true, nullptr},
        {"zwei Zeilen", "type:txtField(2)=Neuer Vermerk\nkey:Return\ntype:txtField(2)=zweite Zeile\n", "", false, "Neuer Vermerk\r\nzweite Zeile"},
        {"nichts getippt, Ja", "", "6\n", true, ""},
    };
    QList<Adresse> erwartet = kAdressen;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QByteArray aktionen = kSelektion + "click:Inhalt ändern\ntype:lstBox(1)=V015\nclick:Weiter >\n" + f.eingabe + "shot:" +
                                    shots.toUtf8() + "/vermerke-" + QByteArray(f.name).replace(' ', '-') + ".png\nclick:Fertigstellen\n";
        RealProgram program(TestEnv::Folder(QString::fromLatin1(f.name)), f.antwort, aktionen);
        ASSERT_TRUE(program.Start());
        const bool fertig = program.WaitDone(int(aktionen.count('\n')), 60000);
        if (f.neu)
            for (int i = 0; i < 3; ++i) erwartet[i].vermerke = QString::fromUtf8(f.neu);
        const QString frage = QStringLiteral("MsgBox|Ändern von Feldinhalten|Das Feld \"Vermerke\" wird in allen 3 selektierten Datensätzen geleert.");
        if (f.gefragt) program.WaitShown(frage, 60000);
        RealProgram::WaitFor([&] { return ImFile() == Erwartet(erwartet); }, f.gefragt && !f.neu ? 2000 : 60000);
        program.End();
        ASSERT_TRUE(fertig) << program.Record();
        EXPECT_EQ(ImFile(), Erwartet(erwartet)) << program.Record();
        EXPECT_EQ(program.Shown().contains(frage), f.gefragt) << program.Record();
    }
}

// A definition whose memo caption and help text carry markup and a "%2": the criteria mask, the
// field-change wizard and its question show them as written (the caption never picks up the
// count of rows), and no file named in the markup is opened.
TEST(SelektierteBinary, ADefinitionsMarkupIsShownAsWrittenAndReadsNoFile) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    // The definition's own quotes enclose the text: the markup takes single ones.
    const QString bild = bait.Image().replace(QLatin1Char('"'), QLatin1Char('\''));
    const QString titel = bild + QStringLiteral("Ver%2merke");
    Adressen("0,18,2,77,22,\"" + titel.toLatin1() + "   @" + bild.toLatin1() + "Hilfe@7VERMERKE\"");
    const QString shots = TestEnv::Folder(QStringLiteral("shots"));
    const QByteArray aktionen = "menu:Adressen\nclick:Selektieren\nwait:frmIOM\nshot:" + shots.toUtf8() + "/kriterien.png\ntype:frmIOM=#\nclick:Start\n"
                                "wait:Inhalt ändern\nclick:Inhalt ändern\nshot:" + shots.toUtf8() + "/felder.png\ntype:lstBox(1)=V015\n"
                                "click:Weiter >\nshot:" + shots.toUtf8() + "/angabe.png\nclick:Fertigstellen\n";
    RealProgram program(TestEnv::Folder(QStringLiteral("lauf")), "7\n", aktionen);
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(int(aktionen.count('\n')), 60000);
    const QString frage = QStringLiteral("MsgBox|Ändern von Feldinhalten|Das Feld \"") + titel +
                          QStringLiteral("\" wird in allen 3 selektierten Datensätzen geleert.");
    const bool gefragt = program.WaitShown(frage, 10000);
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    EXPECT_TRUE(gefragt) << program.Record();
    EXPECT_FALSE(bait.Touched());
    // "Nein": every memo as it was.
    EXPECT_EQ(ImFile(), Erwartet(kAdressen));
}

// "Inhalt ändern" of Name 2 over the selection, then "MS ACCESS" with Name 1 and Name 2: the
// transfer file holds the new Name 2 of every selected address.
TEST(SelektierteBinary, TheTransferAfterAFieldChangeWritesTheNewContent) {
    Adressen();
    const QString ziel = TestEnv::Folder(QStringLiteral("uebergabe")) + QStringLiteral("/Adressen.txt");
    const QByteArray aktionen = kSelektion +
                                "click:Inhalt ändern\ntype:lstBox(1)=V002\nclick:Weiter >\ntype:TLText(2)=neu 2\nclick:Fertigstellen\n"
                                "click:MS ACCESS\nclick:Auswahl nach allen Feldern\nclick:Weiter >\nclick:Name 1\nclick:Name 2\n"
                                "click:Fertigstellen\n";
    // The transfer file's name, asked for when the transfer wizard finishes.
    RealProgram program(TestEnv::Folder(QStringLiteral("lauf")), "text:" + ziel.toUtf8() + "\n", aktionen);
    ASSERT_TRUE(program.Start());
    const bool fertig = program.WaitDone(int(aktionen.count('\n')), 60000);
    const QString datei = QFileInfo(ziel).absolutePath() + QStringLiteral("/Adressen.TXT");
    RealProgram::WaitFor([&] { return QFile::exists(datei); }, 60000);
    program.End();
    ASSERT_TRUE(fertig) << program.Record();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << program.Record();
    // The Windows code page of the runtime's line writer: "ä" is the one byte E4, as in Latin-1.
    QStringList zeilen = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    zeilen.sort();
    EXPECT_EQ(zeilen, (QStringList{"\"Adler\";\"neu 2\"", "\"Bär\";\"neu 2\"", "\"Clausen\";\"neu 2\""})) << program.Record();
    // The address the selection did not find keeps its Name 2.
    EXPECT_EQ(Shell(QStringLiteral("SELECT f2 FROM records WHERE f1 = ''")).trimmed(), QStringLiteral("ohne Namen"));
}

// A birth date typed in the criteria as the windows show it, whole or in part, selects the
// addresses whose date shows it: "Inhalt ändern" marks what was selected, and the database shell
// counts the same addresses from the stored dates.
TEST(SelektierteBinary, ACriterionTypedAsTheDateIsShownSelectsWhatTheShellCounts) {
    Adressen();
    const char* daten[] = {"14031975", "14031976", "01031975", ""};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Shell(QStringLiteral("UPDATE records SET f11 = '%1' WHERE nr = %2").arg(QLatin1String(daten[i])).arg(i + 1)).isEmpty());
    const struct {
        const char* kriterium;
        const char* sql;  // the same addresses, read from the stored dates
    } faelle[] = {
        {"14.03.1975", "f11 = '14031975'"},
        {"14.03.", "substr(f11, 1, 4) = '1403'"},
        {"03.1975", "substr(f11, 3, 6) = '031975'"},
        {"14031975", "f11 = '14031975'"},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.kriterium);
        const QByteArray marke = "gefunden " + QByteArray::number(++n);
        // From Name 1 ten fields on to the birth date.
        QByteArray aktionen = "menu:Adressen\nclick:Selektieren\nwait:frmIOM\n" + QByteArray("key:Tab\n").repeated(10) + "type:=" + f.kriterium +
                              "\nclick:Start\nwait:Inhalt ändern\nclick:Inhalt ändern\ntype:lstBox(1)=V002\nclick:Weiter >\ntype:TLText(2)=" + marke +
                              "\nclick:Fertigstellen\n";
        RealProgram program(TestEnv::Folder(QStringLiteral("lauf%1").arg(n)), "", aktionen);
        ASSERT_TRUE(program.Start());
        const bool fertig = program.WaitDone(int(aktionen.count('\n')), 60000);
        const QString erwartet = Shell(QStringLiteral("SELECT count(*) FROM records WHERE ") + QLatin1String(f.sql)).trimmed();
        const QString gezaehlt = QStringLiteral("SELECT count(*) FROM records WHERE f2 = '") + QString::fromUtf8(marke) + QLatin1Char('\'');
        RealProgram::WaitFor([&] { return Shell(gezaehlt).trimmed() == erwartet; }, 60000);
        program.End();
        ASSERT_TRUE(fertig) << program.Record();
        EXPECT_NE(erwartet, QStringLiteral("0"));
        EXPECT_EQ(Shell(gezaehlt).trimmed(), erwartet) << program.Record();
    }
}
