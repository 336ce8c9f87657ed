// The wizards of the selected-records list on real databases: one field set in every listed
// record, and the exact totals of the amount fields in a recorded print preview.
#include "DatenbankenTestSupport.h"
#include "FremderSchreiber.h"
#include "KleinerDatentraeger.h"
#include "TaktProbe.h"
#include "platform/storage/GermanCollation.h"
#include "support/KopienVonSatzEins.h"
#include "support/TestStorage.h"

#include "core/Fehlerwacht.h"
#include "core/FehlerwachtDialog.h"

#include "masks/frmIOM.h"
#include "platform/base/GermanNumber.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/DruckTestSupport.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/print/PrintRecording.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QTextEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

using DatenbankenTest::Oeffne;
using DatenbankenTest::Schliesse;

using DatenbankenTest::KundenArgs;

// A database of fields (caption, type, flags) and records, indexed on field 1.
QString Datenbank(const QString& name, const QList<std::tuple<QString, long, long>>& felder, const QList<QStringList>& saetze) {
    TldDefinition def;
    for (int i = 0; i < felder.size(); ++i) {
        TldField f;
        f.Zeile = i + 1;
        f.Spalte = 2;
        f.Laenge = 20;
        f.Typ = std::get<1>(felder[i]);
        f.Flags = std::get<2>(felder[i]);
        ControlTld::SplitItems(std::get<0>(felder[i]), f);
        def.Felder << f;
    }
    TldIndex ix;
    ix.Felder = {1, 0, 0};
    def.Indexe << ix;
    return TestDb::MakeDb(TestEnv::Folder(name), name, def, saetze);
}

// Selects by one criterion through the criteria mask; the list.
frmList* Selektiere(TLDatenbanken& c, long feld, const QString& text) {
    c.frmGrid_Command(9);
    const std::shared_ptr<IOM> sel = TLDatenbankenPruefung(c).frmSel();
    if (!sel) return nullptr;
    sel->SetText(feld, text);
    QPushButton* b = sel->Window()->cmdButton(0);
    b->setFocus();
    QApplication::processEvents();
    b->click();
    return TLDatenbankenPruefung(c).frmSelektierte();
}

// Twelve fields, the first with an access-key mark; field 2 is "x" in records 2, 4 and 6.
QString Zwoelf(const QString& name = QStringLiteral("Zwoelf")) {
    QList<std::tuple<QString, long, long>> felder{{QStringLiteral("&Name"), 1, 0}};
    for (int i = 2; i <= 12; ++i) felder.append({QStringLiteral("Feld %1").arg(i), 1, 0});
    QList<QStringList> saetze;
    for (int r = 1; r <= 6; ++r) {
        QStringList s{QStringLiteral("Name %1").arg(7 - r), r % 2 == 0 ? QStringLiteral("x") : QStringLiteral("y")};
        for (int i = 3; i <= 12; ++i) s << QStringLiteral("alt %1").arg(r);
        saetze << s;
    }
    return Datenbank(name, felder, saetze);
}

// Runs the field change wizard: the field at list position feld, the new content; vorFertig
// runs just before Finish.
void Aendere(TLDatenbanken& c, frmList* l, int feld, const QString& inhalt, const std::function<void()>& vorFertig = {}) {
    l->cmdButtons(6)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(c).AssiFeldinhaltAendern();
    ASSERT_TRUE(a);
    auto* liste = qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1));
    ASSERT_TRUE(liste);
    liste->setCurrentRow(feld - 1);
    a->MainButton(1)->click();
    ASSERT_EQ(a->PageNr(), 2);
    a->SetText(2, inhalt);
    if (vorFertig) vorFertig();
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Field 3 of records 1 to 6 as another opening of the database reads them.
QStringList Feld3(const QString& path) {
    clsTLDBPtr db = DatenbankenTest::Open(path);
    QStringList out;
    for (long r = 1; r <= 6; ++r) out << db->Record(r)->Feld(3);
    return out;
}

const QStringList kAlt{"alt 1", "alt 2", "alt 3", "alt 4", "alt 5", "alt 6"};

}  // namespace

TEST(TLDatenbankenFeldinhalt, SetsTheChosenFieldInEveryListedRecord) {
    const QString path = Zwoelf();
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    Q_EMIT l->lstView()->header()->sectionClicked(0);  // sorted by name

    l->cmdButtons(6)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->FormCaption(), QStringLiteral("Ändern von Feldinhalten"));
    QStringList erwartet{QStringLiteral("V001 Name")};
    for (int i = 2; i <= 12; ++i) erwartet << QStringLiteral("V%1 Feld %2").arg(i, 3, 10, QLatin1Char('0')).arg(i);
    EXPECT_EQ(a->Data(1)->Items.toStringList(), erwartet);
    EXPECT_EQ(a->Data(1)->Result, QStringLiteral("1"));
    a->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Aendere(*c, l, 5, QStringLiteral("neu"));
    clsTLDBPtr db = DatenbankenTest::Open(path);
    for (long r = 1; r <= 6; ++r) {
        EXPECT_EQ(db->Record(r)->Feld(5), r % 2 == 0 ? QStringLiteral("neu") : QStringLiteral("alt %1").arg(r)) << r;
        EXPECT_EQ(db->Record(r)->Feld(4), QStringLiteral("alt %1").arg(r)) << r;
    }
    EXPECT_EQ(TLDatenbankenPruefung(*c).Datenbank()->Index(), 0);
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());

    // Empty content empties the field on the user's yes; another process sees it.
    TestEnv::Dialogs() << MB::IdYes;
    Aendere(*c, l, 1, QString());
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("MsgBox"));
    {
        DatenbankenTest::Kind leser(QStringLiteral("lies"), path, 4);
        EXPECT_EQ(leser.Zeile(QStringLiteral("FELD")), QString());
    }
    {
        DatenbankenTest::Kind leser(QStringLiteral("lies"), path, 3);
        EXPECT_EQ(leser.Zeile(QStringLiteral("FELD")), QStringLiteral("Name 4"));
    }
    Schliesse(c);
}

// A field set in many listed records: the window stays alive through the whole run.
TEST(TLDatenbankenFeldinhalt, ALongRunLeavesTheWindowAlive) {
    constexpr int kSaetze = 20000;
    const QString path = Datenbank(QStringLiteral("Viele"), {{QStringLiteral("&Name"), 1, 0}, {QStringLiteral("Gruppe"), 1, 0}, {QStringLiteral("Wert"), 1, 0}},
                                   {{QStringLiteral("Satz"), QStringLiteral("x"), QStringLiteral("alt")}});
    {
        // Copies of the first record under the numbers after it, as another tool writes them.
        ASSERT_NO_FATAL_FAILURE(TestDaten::KopienVonSatzEins(path, kSaetze));
    }
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), kSaetze);
    const TaktProbe::Messung m = TaktProbe::Messen([&] { Aendere(*c, l, 3, QStringLiteral("neu")); });
    EXPECT_LE(m.luecke, 200) << "the run, of " << m.dauer << " ms";
    Schliesse(c);
    EXPECT_EQ(ReadBackStorage(Engine::Sqlite, path, QStringLiteral("SELECT count(*) FROM records NOT INDEXED WHERE f3 = 'neu'")),
              QString::number(kSaetze));
}

TEST(TLDatenbankenFeldinhalt, ARecordHeldElsewhereKeepsItsContentAndIsNamed) {
    const QString path = Zwoelf();
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    {
        DatenbankenTest::Kind anderer(QStringLiteral("sperre"), path, 4);
        ASSERT_TRUE(anderer.Zeile(QStringLiteral("BEREIT")));
        TestEnv::Dialogs() << MB::IdOK;
        Aendere(*c, l, 3, QStringLiteral("neu"));
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
                  QStringLiteral("Der Feldinhalt wurde in 2 der 3 selektierten Datensätze geändert. 1 Datensatz wird gerade bearbeitet "
                                 "und wurde nicht geändert."));
    }
    clsTLDBPtr db = DatenbankenTest::Open(path);
    EXPECT_EQ(db->Record(2)->Feld(3), QStringLiteral("neu"));
    EXPECT_EQ(db->Record(4)->Feld(3), QStringLiteral("alt 4"));
    EXPECT_EQ(db->Record(6)->Feld(3), QStringLiteral("neu"));
    // The run gave its own locks back.
    EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(path, 2));
    Schliesse(c);
}

TEST(TLDatenbankenFeldinhalt, AReadOnlyDatabaseWritesNothingAndSaysSo) {
    const QString path = Zwoelf();
    ArgDictPtr args = KundenArgs(path);
    args->Set(QStringLiteral("DB"), QVariant::fromValue(DatenbankenTest::Open(path, true)));
    QPointer<TLDatenbanken> c = Oeffne(args);
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    TestEnv::Dialogs() << MB::IdOK;
    Aendere(*c, l, 3, QStringLiteral("neu"));
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text,
              QStringLiteral("Die Datenbank ist schreibgeschützt. Es wurden keine Feldinhalte geändert."));
    EXPECT_EQ(Feld3(path), kAlt);
    Schliesse(c);
}

TEST(TLDatenbankenFeldinhalt, AFailedSaveGoesToTheErrorReporterAndTheRunGoesOnAfterItOrLeavesWhatItStored) {
    const struct {
        const char* antwort;  // the error reporter's button
        bool letzterNeu;
    } faelle[] = {
        {"cmdContinue2", false},  // leave: the first listed record, stored before the failure, keeps its change
        {"cmdContinue1", true},   // go on with the record after the failed one
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.antwort);
        const QString path = Zwoelf(QString::fromLatin1(fall.antwort));
        QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
        ASSERT_TRUE(c);
        frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
        ASSERT_TRUE(l);
        ASSERT_EQ(l->GridRows(), 3);
        long satz[3] = {};
        for (long r = 1; r <= 3; ++r) satz[r - 1] = l->RowKey(r).mid(1).toLong();
        {
            // The file refuses to store the second listed record once; a second attempt, which
            // no one asked for, would succeed.
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open((path + QStringLiteral(".DBD/Daten.sqlite")).toUtf8().constData(), &raw), SQLITE_OK);
            const QByteArray sql = "CREATE TABLE einmal (n INTEGER); INSERT INTO einmal VALUES (0); "
                                   "CREATE TRIGGER verweigert BEFORE UPDATE ON records WHEN old.nr = " +
                                   QByteArray::number(qlonglong(satz[1])) +
                                   " AND (SELECT n FROM einmal) = 0 BEGIN UPDATE einmal SET n = 1; "
                                   "SELECT RAISE(FAIL, 'verweigert'); END";
            EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        QStringList erwartet = kAlt;
        erwartet[satz[0] - 1] = QStringLiteral("neu");
        if (fall.letzterNeu) erwartet[satz[2] - 1] = QStringLiteral("neu");
        const QString antwort = QString::fromLatin1(fall.antwort);
        const std::size_t vorher = TestEnv::Dialogs().ShownDialogs().size();
        // While the reporter asks, the run holds no write lock: another program may write.
        bool andereSchreiben = false;
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&andereSchreiben, antwort, path](QWidget& w) {
            sqlite3* raw = nullptr;
            sqlite3_open((path + QStringLiteral(".DBD/Daten.sqlite")).toUtf8().constData(), &raw);
            andereSchreiben = sqlite3_exec(raw, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(raw);
            w.findChild<QPushButton*>(antwort)->click();
        });
        if (!fall.letzterNeu) TestEnv::Dialogs() << MB::IdOK;
        Aendere(*c, l, 3, QStringLiteral("neu"));
        EXPECT_TRUE(andereSchreiben);
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), vorher + (fall.letzterNeu ? 1 : 2));
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[vorher].kind, QStringLiteral("Fehlerwacht"));
        // Left: the user is told how much was changed.
        if (!fall.letzterNeu) {
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[vorher + 1].text,
                      QStringLiteral("Der Feldinhalt wurde in 1 der 3 selektierten Datensätze geändert; die übrigen sind unverändert."));
        }
        EXPECT_EQ(Feld3(path), erwartet);
        // Every lock of the run is given back.
        for (long r : satz) EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(path, r)) << r;
        Schliesse(c);
    }
}

// In a list turned round by a header click, every row shows its own record: while the error
// reporter asks about the refused record, the row changed before it already shows the change; at
// the end every row but the refused one does.
TEST(TLDatenbankenFeldinhalt, EachRowOfASortedListShowsItsOwnRecordWhileAndAfterTheRunAsks) {
    const QString path = Zwoelf(QStringLiteral("Sortiert"));
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    Q_EMIT l->lstView()->header()->sectionClicked(0);  // reversed: Name 5 (record 2), Name 3 (4), Name 1 (6)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((path + QStringLiteral(".DBD/Daten.sqlite")).toUtf8().constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, "CREATE TRIGGER verweigert BEFORE UPDATE ON records WHEN old.nr = 4 "
                                    "BEGIN SELECT RAISE(FAIL, 'verweigert'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    const auto gezeigt = [l] {
        QStringList out;
        for (long r = 1; r <= l->GridRows(); ++r) out << l->CellText(r, 1) + QLatin1Char('|') + l->CellText(r, 3);
        return out;
    };
    QStringList waehrend;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        QCoreApplication::processEvents();
        waehrend = gezeigt();
        w.findChild<QPushButton*>(QStringLiteral("cmdContinue1"))->click();
    });
    Aendere(*c, l, 3, QStringLiteral("neu"));
    EXPECT_EQ(waehrend, (QStringList{"Name 5|neu", "Name 3|alt 4", "Name 1|alt 6"}));
    // The list learns of the run's last records at the event loop's next turns.
    const QStringList danach{"Name 5|neu", "Name 3|alt 4", "Name 1|neu"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return gezeigt() == danach; }, 5000)) << gezeigt().join(QLatin1Char(',')).toStdString();
    Schliesse(c);
}

// The run's last step, its commit, refused by a full disk: the error reporter tells the cause
// and nothing is changed; leaving keeps every record as it was, retrying after room was freed
// runs the change again and stores it once.
TEST(TLDatenbankenFeldinhalt, ACommitTheFullDiskRefusesIsReportedAndARetryAfterRoomWasFreedStoresTheRun) {
    for (const bool wiederholen : {false, true}) {
        SCOPED_TRACE(wiederholen ? "retry" : "leave");
        KleinerDatentraeger platte(QStringLiteral("feldinhalt-voll"), 1024);
        if (!platte.Bereit()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
        const QString path = Zwoelf(QStringLiteral("feldinhalt-voll"));
        ASSERT_TRUE(path.startsWith(platte.Ordner())) << path.toStdString();
        QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
        ASSERT_TRUE(c);
        frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
        ASSERT_TRUE(l);
        ASSERT_EQ(l->GridRows(), 3);
        platte.Fuellen();
        QString gemeldet;
        TestEnv::Dialogs().Clear();
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
            gemeldet = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
            if (wiederholen) platte.Freimachen();
            w.findChild<QPushButton*>(QString::fromLatin1(wiederholen ? "cmdContinue0" : "cmdContinue2"))->click();
        });
        Aendere(*c, l, 3, QStringLiteral("neu"));
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].kind, QStringLiteral("Fehlerwacht"));
        EXPECT_TRUE(gemeldet.contains(QStringLiteral("full"))) << gemeldet.toStdString();
        platte.Freimachen();
        const QStringList neu{"alt 1", "neu", "alt 3", "neu", "alt 5", "neu"};
        EXPECT_EQ(Feld3(path), wiederholen ? neu : kAlt);
        Schliesse(c);
    }
}

// The new content is typed the way a German user types it and stored in the field's form: a
// date with its full year, a number with "." as decimal point; what could be misread is refused
// on the page and nothing is changed.
TEST(TLDatenbankenFeldinhalt, TypedDatesAndNumbersAreStoredInTheFieldsForm) {
    const QString path = Datenbank(QStringLiteral("Formen"),
                                   {{QStringLiteral("&Name"), 1, 0}, {QStringLiteral("Feld 2"), 1, 0},
                                    {QStringLiteral("Datum"), 7, 0}, {QStringLiteral("Betrag"), 5, 2}},
                                   {{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("01012000"), QStringLiteral("1.5")},
                                    {QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("01012000"), QStringLiteral("1.5")}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 1);
    const auto tippe = [&](int feld, const QString& text) {
        l->cmdButtons(6)->click();
        frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
        EXPECT_TRUE(a);
        if (!a) return a;
        qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1))->setCurrentRow(feld - 1);
        a->MainButton(1)->click();
        auto* t = qobject_cast<TLText*>(a->Ctrl(QStringLiteral("TLText"), 2));
        EXPECT_TRUE(t);
        if (!t) return a;
        t->Entry()->setFocus();
        QTest::keyClicks(t->Entry(), text);
        a->MainButton(1)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
    };
    const auto feld = [&](long satz, int f) { return DatenbankenTest::Open(path)->Record(satz)->Feld(f); };
    EXPECT_EQ(tippe(3, QStringLiteral("15.3.1945")), nullptr);
    EXPECT_EQ(feld(1, 3), QStringLiteral("15031945"));
    EXPECT_EQ(tippe(4, QStringLiteral("1.500")), nullptr);
    EXPECT_EQ(feld(1, 4), QStringLiteral("1500.00"));
    EXPECT_EQ(tippe(4, QStringLiteral("1.234,56")), nullptr);
    EXPECT_EQ(feld(1, 4), QStringLiteral("1234.56"));
    // "1.50" may mean one and a half: the page stays with the field's message, nothing is
    // written.
    TestEnv::Dialogs() << MB::IdOK;
    frmTLAssistent* a = tippe(4, QStringLiteral("1.50"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->PageNr(), 2);
    ASSERT_FALSE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, GermanNumber::Message());
    EXPECT_EQ(feld(1, 4), QStringLiteral("1234.56"));
    EXPECT_EQ(feld(2, 4), QStringLiteral("1.5"));
    a->Schliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Schliesse(c);
}

// A text field whose flag value is above 0 takes capitals: the entry shows them as they are
// typed, letter by letter with the caret after the last, whatever the value (here 2).
TEST(TLDatenbankenFeldinhalt, TheEntryOfACapitalisingFieldShowsTheCapitalsAsTyped) {
    const QString path = Datenbank(QStringLiteral("Gross"), {{QStringLiteral("&Name"), 1, 0}, {QStringLiteral("Bank"), 1, 2}},
                                   {{QStringLiteral("A"), QStringLiteral("alt")}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 1, QStringLiteral("#"));
    ASSERT_TRUE(l);
    l->cmdButtons(6)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
    ASSERT_TRUE(a);
    qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1))->setCurrentRow(1);
    a->MainButton(1)->click();
    auto* t = qobject_cast<TLText*>(a->Ctrl(QStringLiteral("TLText"), 2));
    ASSERT_TRUE(t);
    t->Entry()->setFocus();
    QTest::keyClicks(t->Entry(), QStringLiteral("Großbank"));
    EXPECT_EQ(t->Text(), QStringLiteral("GROßBANK"));
    EXPECT_EQ(t->Entry()->cursorPosition(), 8);
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DatenbankenTest::Open(path)->Record(1)->Feld(2), QStringLiteral("GROßBANK"));
    Schliesse(c);
}

TEST(TLDatenbankenFeldinhalt, AnotherProgramWritingIsReportedAndARetryAfterItEndsStoresOnce) {
    const QString path = Zwoelf(QStringLiteral("Belegt"));
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    FremderSchreiber::KurzeWartezeit kurz;
    FremderSchreiber fremd(path + QStringLiteral(".DBD"));
    ASSERT_TRUE(fremd.Haelt());
    QString gemeldet;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        gemeldet = static_cast<FehlerwachtDialog&>(w).lblError[0]->text();
        fremd.Freigeben();
        Fehlerwacht::Instance().cmdContinue_Click(ecRetry);
    });
    Aendere(*c, l, 3, QStringLiteral("neu"));
    EXPECT_TRUE(gemeldet.contains(QStringLiteral("wird gerade von einem anderen Programm geändert"))) << gemeldet.toStdString();
    EXPECT_EQ(Feld3(path), (QStringList{"alt 1", "neu", "alt 3", "neu", "alt 5", "neu"}));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    for (long r : {2, 4, 6}) EXPECT_TRUE(DatenbankenTest::AndererProzessSperrt(path, r)) << r;
    Schliesse(c);
}

TEST(TLDatenbankenFeldinhalt, FinishOnAnEmptiedListDoesNothing) {
    const QString path = Zwoelf();
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    clsTLDBPtr db = TLDatenbankenPruefung(*c).Datenbank();
    db->SetIndex(1);
    Aendere(*c, l, 3, QStringLiteral("neu"), [l] { l->Clear(); });
    EXPECT_TRUE(TestEnv::Dialogs().ShownDialogs().empty());
    EXPECT_EQ(Feld3(path), kAlt);
    // Not even the index is moved to record order.
    EXPECT_EQ(db->Index(), 1);
    Schliesse(c);
}

TEST(TLDatenbankenFeldinhalt, AMemoIsEditedInATextBoxAndFieldsThatCannotBeEditedAreNotOffered) {
    const QString path = Datenbank(QStringLiteral("Memos"),
                                   {{QStringLiteral("&Name"), 1, 0},
                                    {QStringLiteral("Feld 2"), 1, 0},
                                    {QStringLiteral("Vermerke"), 22, 0},
                                    {QStringLiteral("Eigenschaften"), 86, 0},
                                    {QStringLiteral("Ort"), 1, 0}},
                                   {{QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("Vermerk A\nZeile 2")},
                                    {QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("Vermerk B")},
                                    {QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("Vermerk C")}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 2);
    const auto feld = [&](long satz, int f) { return DatenbankenTest::Open(path)->Record(satz)->Feld(f); };

    // The memo is offered with a text box of several lines; the locked property list is not.
    l->cmdButtons(6)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiFeldinhaltAendern();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Data(1)->Items.toStringList(), (QStringList{QStringLiteral("V001 Name"), QStringLiteral("V002 Feld 2"),
                                                             QStringLiteral("V003 Vermerke"), QStringLiteral("V005 Ort")}));
    qobject_cast<QListWidget*>(a->Ctrl(QStringLiteral("lstBox"), 1))->setCurrentRow(2);
    a->MainButton(1)->click();
    ASSERT_EQ(a->PageNr(), 2);
    auto* box = qobject_cast<QTextEdit*>(a->Ctrl(QStringLiteral("txtField"), 2));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isReadOnly());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Neuer Vermerk"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("zweite Zeile"));
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lines end as the mask's memo editor ends them.
    EXPECT_EQ(feld(1, 3), QStringLiteral("Neuer Vermerk\r\nzweite Zeile"));
    EXPECT_EQ(feld(2, 3), QStringLiteral("Vermerk B"));
    EXPECT_EQ(feld(3, 3), QStringLiteral("Neuer Vermerk\r\nzweite Zeile"));

    // The fourth entry is field 5: the entry names its field, not its place in the list.
    Aendere(*c, l, 4, QStringLiteral("Bonn"));
    for (long r : {1, 3}) {
        EXPECT_EQ(feld(r, 5), QStringLiteral("Bonn")) << r;
        EXPECT_EQ(feld(r, 4), QString()) << r;
        EXPECT_EQ(feld(r, 3), QStringLiteral("Neuer Vermerk\r\nzweite Zeile")) << r;
    }
    EXPECT_EQ(feld(2, 5), QString());
    Schliesse(c);
}

TEST(TLDatenbankenFeldinhalt, TheListAndTheTransferFileHandOnTheRecordsAsTheyAreNow) {
    const QString path = Zwoelf(QStringLiteral("Weitergabe"));
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 2, QStringLiteral("=x"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    // Field 3 changed in bulk, then record 4's name through another object of this program, as
    // a record mask stores it.
    Aendere(*c, l, 3, QStringLiteral("neu 3"));
    {
        clsTLDBPtr andere = DatenbankenTest::Open(path);
        const clsTLRecordPtr r = andere->Record(4);
        ASSERT_TRUE(r);
        r->SetFeld(1, QStringLiteral("Geändert"));
        r->Speichern();
    }
    // The list learns of both at the event loop's next turns.
    const auto inDerListe = [l] {
        QStringList out;
        for (long r = 1; r <= l->GridRows(); ++r) out << l->CellText(r, 1) + QLatin1Char('|') + l->CellText(r, 3);
        out.sort();
        return out;
    };
    const QStringList erwartet{"Geändert|neu 3", "Name 1|neu 3", "Name 5|neu 3"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return inDerListe() == erwartet; }, 5000)) << inDerListe().join(QLatin1Char(',')).toStdString();

    // "MS ACCESS" with fields 1 and 3: the text file without a header line.
    c->UebergabeStarten(3);
    frmTLAssistent* w = c->UebergabeAssistent();
    ASSERT_TRUE(w);
    const auto radios = w->Data(1)->Control->findChildren<QRadioButton*>();
    ASSERT_GE(radios.size(), 1);
    radios[0]->click();
    w->MainButton(1)->click();
    ASSERT_EQ(w->PageNr(), 2);
    for (long i : {1, 3}) {
        auto* box = qobject_cast<QCheckBox*>(w->Data(i)->Control.data());
        ASSERT_TRUE(box) << i;
        box->setChecked(true);
    }
    const QString ziel = QFileInfo(path).absolutePath() + QStringLiteral("/Weitergabe.txt");
    TestEnv::Dialogs() << ziel;
    w->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The Windows code page of the runtime's line writer: "ä" is the byte E4.
    QList<QByteArray> zeilen = TestFiles::ReadBytes(QFileInfo(path).absolutePath() + QStringLiteral("/Weitergabe.TXT"), "<fehlt>").split('\n');
    zeilen.removeAll(QByteArray());
    std::sort(zeilen.begin(), zeilen.end());
    EXPECT_EQ(zeilen, (QList<QByteArray>{"\"Ge\xE4ndert\";\"neu 3\"\r", "\"Name 1\";\"neu 3\"\r", "\"Name 5\";\"neu 3\"\r"}));
    Schliesse(c);
}

namespace {

constexpr double kTwipsJeMm = 1440.0 / 25.4;

// The texts of a recorded page with their rows in millimetres (rounded).
QList<QPair<long, QString>> Texte(const PrintPage& page) {
    QList<QPair<long, QString>> out;
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Kind::Text) out.append({std::lround(op.rect.top() / kTwipsJeMm), op.text});
    return out;
}

}  // namespace

TEST(TLDatenbankenSummen, ExactTotalsWithTheFieldsDecimalsInThePreview) {
    const QString path = Datenbank(QStringLiteral("Summen"),
                                   {{QStringLiteral("Name"), 1, 0}, {QStringLiteral("&Betrag"), 5, 2}, {QStringLiteral("Preis"), 37, 0x12}},
                                   {{"A", "1.000,25", "0,1"}, {"B", "234,25", "0,1"}, {"C", "", "0,1"}, {"D", "5", "7"}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 1, QStringLiteral("#D"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    auto rec = std::make_unique<RecordingPrintOutput>();
    RecordingPrintOutput* aufnahme = rec.get();
    std::unique_ptr<PrintOutput> vorher = Druck::SetOutput(std::move(rec));

    l->cmdButtons(9)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiKumulieren();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->FormCaption(), QStringLiteral("Summenbildung aus 3 Datensätzen"));
    ASSERT_EQ(a->Elemente(), 2);
    EXPECT_EQ(a->Data(1)->Caption, QStringLiteral("&Betrag"));
    EXPECT_EQ(a->Data(1)->Result, QStringLiteral("1"));
    EXPECT_EQ(a->Data(2)->Result, QStringLiteral("1"));
    a->MainButton(1)->click();
    ASSERT_EQ(a->PageNr(), 2);
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(aufnahme->jobs.size(), 1u);
    EXPECT_TRUE(aufnahme->jobs[0].settings.preview);
    ASSERT_EQ(aufnahme->jobs[0].pages.size(), 1u);
    const QString kopf = QStringLiteral("Kunden   vom ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(Texte(aufnahme->jobs[0].pages[0]),
              (QList<QPair<long, QString>>{{12, kopf}, {28, QStringLiteral("Betrag")}, {28, QStringLiteral("1.234,50")},
                                           {36, QStringLiteral("Preis")}, {36, QStringLiteral("0,30")}}));

    // No field ticked: the heading alone.
    l->cmdButtons(9)->click();
    a = TLDatenbankenPruefung(*c).AssiKumulieren();
    ASSERT_TRUE(a);
    for (long i = 1; i <= 2; ++i) {
        auto* box = qobject_cast<QCheckBox*>(a->Ctrl(QStringLiteral("chkBox"), i));
        ASSERT_TRUE(box);
        box->setChecked(false);
    }
    a->MainButton(1)->click();
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(aufnahme->jobs.size(), 2u);
    EXPECT_EQ(Texte(aufnahme->jobs[1].pages[0]), (QList<QPair<long, QString>>{{12, kopf}}));
    Druck::SetOutput(std::move(vorher));
    Schliesse(c);
}

// Amounts an older import stored in German form ("1.500" is fifteen hundred, as the mask shows
// it) add up by the value the field shows, beside one in the program's own form.
TEST(TLDatenbankenSummen, AmountsInTheGermanFormOfAnOlderImportAddUpByTheirShownValue) {
    const QString path = Datenbank(QStringLiteral("AlteSummen"), {{QStringLiteral("Name"), 1, 0}, {QStringLiteral("&Betrag"), 5, 2}},
                                   {{"A", "1.500"}, {"B", "1.234,56"}, {"C", "10.25"}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 1, QStringLiteral("#"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 3);
    auto rec = std::make_unique<RecordingPrintOutput>();
    RecordingPrintOutput* aufnahme = rec.get();
    std::unique_ptr<PrintOutput> vorher = Druck::SetOutput(std::move(rec));
    l->cmdButtons(9)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiKumulieren();
    ASSERT_TRUE(a);
    a->MainButton(1)->click();
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList texte;
    if (aufnahme->jobs.size() == 1u && aufnahme->jobs[0].pages.size() == 1u)
        for (const auto& t : Texte(aufnahme->jobs[0].pages[0])) texte << t.second;
    Druck::SetOutput(std::move(vorher));
    EXPECT_TRUE(texte.join(u'|').endsWith(QStringLiteral("Betrag|2.744,81"))) << texte.join(u'|').toStdString();
    Schliesse(c);
}

// The totals sheet, printed from its preview on a queue that refuses: the error reporter tells
// it; once the queue takes jobs, the retry shows the preview again and its print arrives once.
TEST(TLDatenbankenSummen, PrintedFromThePreviewOnARefusingQueueIsToldAndARetryPrintsOnce) {
    if (!DruckTest::CupsQueuesReady()) GTEST_SKIP() << "no CUPS test queues (VELINOR_CUPS_PDF_DIR unset)";
    DruckTest::OwnQueue queue(QStringLiteral("Summen"));
    ASSERT_TRUE(queue.Ready());
    queue.Reject();
    // An amount of its own, so that the sheet is found among the queues' output.
    const qint64 pid = QCoreApplication::applicationPid();
    const QString betrag = QString::number(pid) + QStringLiteral(",00");
    const QString ziffern = QString::number(pid);
    QString summe;  // the total as the sheet shows it: points between thousands, two decimals
    for (qsizetype i = 0; i < ziffern.size(); ++i) {
        if (i > 0 && (ziffern.size() - i) % 3 == 0) summe += QLatin1Char('.');
        summe += ziffern[i];
    }
    summe += QStringLiteral(",00");
    const QString path = Datenbank(QStringLiteral("SummenDruck"), {{QStringLiteral("Name"), 1, 0}, {QStringLiteral("&Betrag"), 5, 2}},
                                   {QStringList{QStringLiteral("A"), betrag}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 1, QStringLiteral("#Z"));
    ASSERT_TRUE(l);
    ASSERT_EQ(l->GridRows(), 1);
    TLDatenbanken::ListenDrucker() = queue.name;
    l->cmdButtons(9)->click();
    frmTLAssistent* a = TLDatenbankenPruefung(*c).AssiKumulieren();
    ASSERT_TRUE(a);
    const QSet<QString> before = DruckTest::CupsPdfsNow();
    int previews = 0;
    const ScriptedDialogDriver::WindowAction print = [&](QWidget& dlg) {
        ++previews;
        dlg.findChild<QAction*>(QStringLiteral("Drucken"))->trigger();
    };
    QStringList shown;
    TestEnv::Dialogs() << print << DruckTest::Reporter(0, &shown, &queue) << print;
    a->MainButton(1)->click();
    a->MainButton(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("wurde nicht angenommen"))) << shown[0].toStdString();
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(DruckTest::CupsPdfsWith(before, summe, queue), 1) << summe.toStdString();
    TLDatenbanken::ListenDrucker().clear();
    Schliesse(c);
}

TEST(TLDatenbankenSummen, ADatabaseWithoutAmountFieldsSaysSo) {
    const QString path = Datenbank(QStringLiteral("OhneBetrag"), {{QStringLiteral("Name"), 1, 0}, {QStringLiteral("Menge"), 4, 0}},
                                   {{"A", "1"}, {"B", "2"}});
    QPointer<TLDatenbanken> c = Oeffne(KundenArgs(path));
    ASSERT_TRUE(c);
    frmList* l = Selektiere(*c, 1, QStringLiteral("#"));
    ASSERT_TRUE(l);
    TestEnv::Dialogs() << MB::IdOK;
    l->cmdButtons(9)->click();
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("In der Datenbank befinden sich keine Währungsfelder"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 64);
    EXPECT_FALSE(TLDatenbankenPruefung(*c).AssiKumulieren());
    Schliesse(c);
}
