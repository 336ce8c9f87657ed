// The record chooser of the common services.
#include "platform/storage/DbTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTableWidget>
#include <QHeaderView>

#include "TypeLetters.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"

namespace {

// Drives the record chooser through scripted dialogs and checks which rows it lists, how it shows
// them and which record it answers. A test queues a window action first and then calls
// ChooseRecord, because the call comes back only once that action has accepted or rejected the
// dialog. The actions copy what they see into locals captured by reference, and the test compares
// these after the call. Filled supplies five records stored out of name order, so that a list in
// name order (Adler, Becker, Meier, Müller, Zorn) differs from the storing order; tests on display
// form and column width build their own databases.
clsTLDBPtr Filled() {
    clsTLDBPtr db = Common().OpenDatabase(DbTest::MakeKunden());
    for (const char* n : {"Becker", "Adler", "Meier", "Müller", "Zorn"}) {
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, QString::fromUtf8(n));
        r->SetFeld(2, QStringLiteral("Ort ") + QString::fromUtf8(n));
        r->Speichern();
    }
    return db;
}

TEST(ChooseRecord, ListStartsAtTheNearestMatchAndOkAnswersTheSelectedRow) {
    clsTLDBPtr db = Filled();
    // Index 1 lists by name, which the start text "Mei" below is matched against.
    db->SetIndex(1);
    QStringList shownRows;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        for (int r = 0; r < list->rowCount(); ++r) shownRows << list->item(r, 0)->text();
        // The second row, not the first, so that the answer Müller proves the selection is used
        // and not merely the top of the list.
        list->selectRow(1);
        qobject_cast<QDialog*>(&w)->accept();
    });
    clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Kunde wählen"), QStringLiteral("Mei"));
    // The list begins at the match and runs on to the end of the index: Adler and Becker sort
    // before "Mei" and are left out, while Müller and Zorn stay although they don't begin with it.
    EXPECT_EQ(shownRows, (QStringList{QStringLiteral("Meier"), QStringLiteral("Müller"), QStringLiteral("Zorn")}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Müller"));
    // Read before the next chooser opens, since back() is the dialog shown last.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("ChooseRecord"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Kunde wählen"));

    // A cancelled chooser and a null database both answer null; only the first has a dialog answer
    // queued for it.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_EQ(Common().ChooseRecord(db, QString(), QString()), nullptr);
    EXPECT_EQ(Common().ChooseRecord(nullptr, QString()), nullptr);
}

TEST(ChooseRecord, InPathSortsByTheKeyFieldAndFilters) {
    clsTLDBPtr db = Filled();
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        EXPECT_EQ(list->rowCount(), 2);  // the filter keeps "Ort M..." only
        // The rows are ordered by field 2, yet the first column still shows field 1.
        EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Meier"));
        qobject_cast<QDialog*>(&w)->accept();
    });
    // Sorted by field 2, the places run from "Ort Adler" to "Ort Zorn", so the start text "Ort"
    // lies before them all and cuts nothing off. The two rows left are the filter's doing: "Ort
    // Meier" and "Ort Müller". The action selects no row, so OK answers the first one, Meier.
    clsTLRecordPtr r = Common().ChooseRecordInPath(db->Pfad() + QStringLiteral(".DBD"), 2, QStringLiteral("Ort"),
                                                   QString(), QString(), QStringLiteral("Ort M"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Meier"));
    // A search by record number.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        // Zorn was stored fifth by Filled, hence number 5.
        w.findChild<QLineEdit*>(QStringLiteral("txtSuchen"))->setText(QStringLiteral("#5"));
        qobject_cast<QDialog*>(&w)->accept();
    });
    EXPECT_EQ(Common().ChooseRecord(db, QString())->Feld(1), QStringLiteral("Zorn"));
}

// The search field's label names its access key without showing the "&", and Alt+S goes to it.
TEST(ChooseRecord, AltSGoesToTheSearchField) {
    clsTLDBPtr db = Filled();
    db->SetIndex(1);
    QString shownText;
    bool searchHasFocus = false;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* suchen = w.findChild<QLineEdit*>(QStringLiteral("txtSuchen"));
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        // The label is found by its buddy, the link that also makes its access key lead to the
        // field.
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->buddy() == suchen) shownText = l->text();
        // Qt matches a shortcut only in the active window, so the window is shown and activated
        // and the events are processed before the key is sent. The focus is put on the list first;
        // otherwise the search field could have had it from the start and the test would prove
        // nothing.
        w.show();
        QApplication::setActiveWindow(&w);
        list->setFocus();
        QApplication::processEvents();
        QTest::keyClick(list, Qt::Key_S, Qt::AltModifier);
        // Taken while the dialog is open, as closing it changes the focus.
        searchHasFocus = suchen->hasFocus();
        qobject_cast<QDialog*>(&w)->reject();
    });
    Common().ChooseRecord(db, QString(), QString());
    EXPECT_EQ(shownText, QStringLiteral("&Suchen:"));  // a label with a buddy draws "&S" as an underlined S
    EXPECT_TRUE(searchHasFocus);
}

}  // namespace

namespace {

// The chooser shows each value in its field's display form: a date with its points, a time and
// a text that is no date as they are stored, a number as the field shows it.
TEST(ChooseRecord, ValuesAreShownInTheirFieldsDisplayForm) {
    clsTLDBPtr db = Common().OpenDatabase(DbTest::MakeKunden());
    DbTest::Add(db, {QStringLiteral("Adler"), QStringLiteral("Kiel"), QStringLiteral("15122026"), QStringLiteral("16:22"), QStringLiteral("7")});
    // The counterpart to Adler's row: "1945" is too short for a full date and stays as it is, the
    // time keeps its seconds, and "1.500" is shown as 1500.
    DbTest::Add(db, {QStringLiteral("Bär"), QStringLiteral("Bonn"), QStringLiteral("1945"), QStringLiteral("16:22:55"), QStringLiteral("1.500")});
    db->SetIndex(0);
    QStringList shown;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        for (int r = 0; r < list->rowCount(); ++r) {
            QStringList cells;
            // A cell without an item counts as empty text, so that later columns keep their place
            // in the joined row.
            for (int c = 0; c < list->columnCount(); ++c) cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
            shown << cells.join(QLatin1Char('|'));
        }
        qobject_cast<QDialog*>(&w)->reject();
    });
    Common().ChooseRecord(db, QStringLiteral("Brief laden"));
    // Cells are parted by "|" and rows by "/", so one comparison covers the values, the columns
    // and the row order.
    EXPECT_EQ(shown.join(QLatin1Char('/')).toStdString(), "Adler|Kiel|15.12.2026|16:22|7/Bär|Bonn|1945|16:22:55|1500");
}

}  // namespace

namespace {

// The chooser opens with its search text selected, so that the first key typed replaces it, and
// lists by the index it was given, whatever index the shared database object holds, also when
// another window sets one while it is open.
TEST(ChooseRecord, TypingReplacesTheOpeningTextAndTheListFollowsTheChoosersOwnIndex) {
    clsTLDBPtr db = Filled();
    db->SetIndex(0);
    QString selected, afterTyping;
    QStringList shownRows;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* suchen = w.findChild<QLineEdit*>(QStringLiteral("txtSuchen"));
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        // Must be read before typing, which replaces the selection.
        selected = suchen->selectedText();
        // Plays the other window: the shared object is set to index 0 while the chooser, opened
        // with index 1, is still listing.
        db->SetIndex(0);
        // Were the opening text not selected, the letters would join "Adler" instead of replacing
        // it.
        TestKeys::TypeLetters(suchen, QStringLiteral("Mü"));
        afterTyping = suchen->text();
        for (int r = 0; r < list->rowCount(); ++r) shownRows << list->item(r, 0)->text();
        qobject_cast<QDialog*>(&w)->accept();
    });
    // The last argument is the chooser's own index, different from the 0 set on the database
    // above.
    clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Adresse wählen"), QStringLiteral("Adler"), QString(), 1);
    EXPECT_EQ(selected, QStringLiteral("Adler"));
    EXPECT_EQ(afterTyping, QStringLiteral("Mü"));
    // By name, Meier sorts before "Mü" and drops out; Müller, now the first row, is what OK
    // answers without a selection.
    EXPECT_EQ(shownRows, (QStringList{QStringLiteral("Müller"), QStringLiteral("Zorn")}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Müller"));
    // The chooser's index must not leak into the shared object.
    EXPECT_EQ(db->Index(), 0);
}

// Each column is as wide as its header's text, never cut: the text blocks' short name and
// description, with one short block.
TEST(ChooseRecord, ColumnsShowTheirHeadersWhole) {
    clsTLDBPtr db = Common().OpenDatabase(TestDb::WriteDefinition(
        TestEnv::Folder(QStringLiteral("db")), QStringLiteral("Bausteine"), {QStringLiteral("TL1,2"), QStringLiteral("0,4,1,4,1,\"&Text-Kürzel     @@7KUERZEL\""),
                                      QStringLiteral("0,5,1,40,1,\"&Kurzbezeichnung @Kurzbeschreibung@@7BESCHREIBUNG\""),
                                      QStringLiteral("1,99999,1"), QStringLiteral("1,0,0")}));
    ASSERT_TRUE(db);
    // Both values are shorter than their headers, so columns fitted to the contents alone would
    // cut the header text.
    DbTest::Add(db, {QStringLiteral("mfg"), QStringLiteral("Gruß")});
    QStringList cut;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString t = list->horizontalHeaderItem(c)->text();
            // Measured in the header's own font, which may differ from the one used for the cells.
            const int noetig = list->horizontalHeader()->fontMetrics().horizontalAdvance(t);
            // Collects the header texts rather than a flag, so that a failure names the columns
            // that are too narrow.
            if (list->columnWidth(c) < noetig) cut << t;
        }
        qobject_cast<QDialog*>(&w)->reject();
    });
    Common().ChooseRecord(db, QStringLiteral("Nachrichtentexte"), QString(), QString(), 1);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char(',')).toStdString();
}

}  // namespace
