// The record chooser of the common services.
#include "DbTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTableWidget>

namespace {

// Saves five customers in an order that is not alphabetical, so record numbers follow the saving:
// Becker 1, Adler 2, Meier 3, Müller 4, Zorn 5. Field 2 is "Ort " plus the name. The tests below
// rely on both, one through the filter "Ort M" and one through the search "#5".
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
    db->SetIndex(1);
    QStringList shownRows;
    // The answer must be queued before ChooseRecord is called, because the call returns only when
    // its dialog has been closed.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        for (int r = 0; r < list->rowCount(); ++r) shownRows << list->item(r, 0)->text();
        // Row 1 is Müller, while the start text "Mei" leads to Meier in row 0. Taking the second
        // row shows that OK answers the selected row and not the nearest match.
        list->selectRow(1);
        qobject_cast<QDialog*>(&w)->accept();
    });
    clsTLRecordPtr r = Common().ChooseRecord(db, QStringLiteral("Kunde wählen"), QStringLiteral("Mei"));
    EXPECT_EQ(shownRows, (QStringList{QStringLiteral("Meier"), QStringLiteral("Müller"), QStringLiteral("Zorn")}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Müller"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("ChooseRecord"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Kunde wählen"));

    // One Cancel is queued for two calls. It answers the first; the call without a database has no
    // answer waiting and must still give nullptr.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    EXPECT_EQ(Common().ChooseRecord(db, QString(), QString()), nullptr);
    EXPECT_EQ(Common().ChooseRecord(nullptr, QString()), nullptr);
}

TEST(ChooseRecord, InPathSortsByTheKeyFieldAndFilters) {
    clsTLDBPtr db = Filled();
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        EXPECT_EQ(list->rowCount(), 2);  // the filter keeps "Ort M..." only
        EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Meier"));
        qobject_cast<QDialog*>(&w)->accept();
    });
    // The path is given with its ".DBD" here. Of the five values in field 2 the filter "Ort M"
    // leaves "Ort Meier" and "Ort Müller", and since the script accepts without selecting a row,
    // the first of them is the answer.
    clsTLRecordPtr r = Common().ChooseRecordInPath(db->Pfad() + QStringLiteral(".DBD"), 2, QStringLiteral("Ort"),
                                                   QString(), QString(), QStringLiteral("Ort M"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Feld(1), QStringLiteral("Meier"));
    // A search by record number.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        // Zorn was the fifth record saved, so "#5" has to find it although no name or town
        // contains that text.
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
        // The label is found through its buddy, which is also what makes its access key move the
        // focus to the search field.
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->buddy() == suchen) shownText = l->text();
        // A shortcut reaches only an active window, so the dialog is shown and activated and the
        // events are processed before the key is sent. The focus starts in the list; otherwise the
        // search field could have it without Alt+S having done anything.
        w.show();
        QApplication::setActiveWindow(&w);
        list->setFocus();
        QApplication::processEvents();
        QTest::keyClick(list, Qt::Key_S, Qt::AltModifier);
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
    // The two records pair a value that changes with one that does not: "15122026" becomes
    // 15.12.2026 but "1945" stays, and "1.500" becomes 1500 but "7" stays.
    DbTest::Add(db, {QStringLiteral("Adler"), QStringLiteral("Kiel"), QStringLiteral("15122026"), QStringLiteral("16:22"), QStringLiteral("7")});
    DbTest::Add(db, {QStringLiteral("Bär"), QStringLiteral("Bonn"), QStringLiteral("1945"), QStringLiteral("16:22:55"), QStringLiteral("1.500")});
    db->SetIndex(0);
    QStringList shown;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        for (int r = 0; r < list->rowCount(); ++r) {
            QStringList cells;
            // A cell without an item counts as empty text, so the later columns keep their place
            // in the joined row.
            for (int c = 0; c < list->columnCount(); ++c) cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
            shown << cells.join(QLatin1Char('|'));
        }
        qobject_cast<QDialog*>(&w)->reject();
    });
    Common().ChooseRecord(db, QStringLiteral("Brief laden"));
    // Cells are joined with "|" and rows with "/", so one comparison covers values, row order and
    // the number of columns: a sixth column would add another "|".
    EXPECT_EQ(shown.join(QLatin1Char('/')).toStdString(), "Adler|Kiel|15.12.2026|16:22|7/Bär|Bonn|1945|16:22:55|1500");
}

}  // namespace
