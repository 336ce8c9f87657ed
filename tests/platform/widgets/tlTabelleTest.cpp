/*
 * Exercises the tlTabelle grid as its owner sees it: columns come from TLIO descriptions, data
 * goes in, keys move the row into and out of edit mode, and signals let the owner check, change or
 * refuse each step. The fixture sets columns before data and logs EditON, EditOFF and Speichern,
 * so a test can compare the order of a whole editing session. Message boxes are answered from a
 * queue in TestEnv that has to be filled before the key that raises them.
 */
#include "TestEnv.h"

#include "platform/base/Registry.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlTabelle.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds one column description. Typ is 1 unless given; the fixture's "Summe" gets 1 | 8 = 9 and
// is the column that editing passes over.
std::shared_ptr<TLIO> Column(const QString& caption, long laenge, long typ = 1) {
    auto f = std::make_shared<TLIO>();
    f->Caption = caption;
    f->Laenge = laenge;
    f->Typ = typ;
    return f;
}

class tlTabelleTest : public testing::Test {
protected:
    void SetUp() override {
        // 15 units per pixel in both directions; the stored column width in the layout test is
        // computed from this.
        Units::SetFactors(15, 15);
        table = new tlTabelle(&window);
        window.resize(500, 300);
        table->resize(500, 300);
        ASSERT_TRUE(table->FelderSetzen({Column(QStringLiteral("&Datum"), 10), Column(QStringLiteral("Betrag"), 8),
                                         Column(QStringLiteral("Summe"), 8, 1 | 8)}));
        // The data is given by column, not by row: row 1 reads "01.01.2026", "10", "10".
        table->DatenSetzen({{QStringLiteral("01.01.2026"), QStringLiteral("02.01.2026")},
                            {QStringLiteral("10"), QStringLiteral("20")},
                            {QStringLiteral("10"), QStringLiteral("30")}});
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        table->Table()->setFocus();
        // Connected after columns and data are set, so the log holds only what the test itself
        // causes.
        QObject::connect(table, &tlTabelle::EditON, [this](long p) { log << QStringLiteral("ON %1").arg(p); });
        QObject::connect(table, &tlTabelle::EditOFF,
                         [this](long p, bool m) { log << QStringLiteral("OFF %1 %2").arg(p).arg(m ? "true" : "false"); });
        QObject::connect(table, &tlTabelle::Speichern,
                         [this](long n, bool c) { log << QStringLiteral("Speichern %1 %2").arg(n).arg(c ? "true" : "false"); });
    }
    // Sends the key where a user's would go: to a focused combo box first, then to the open edit
    // box, else to the table.
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* target = table->EditBox() ? static_cast<QWidget*>(table->EditBox()) : table->Table();
        if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget())) target = combo;
        QTest::keyClick(target, k, m);
    }
    QWidget window;
    tlTabelle* table = nullptr;
    QStringList log;
};

TEST_F(tlTabelleTest, ColumnsRowsFromOneAndTheTitleRow) {
    EXPECT_EQ(table->Zeilen(), 2);
    // Row 0 is the title row, shown without the caption's "&"; data rows count from 1 and columns
    // from 0. Daten() is by column, so at(1) is the whole "Betrag" column.
    EXPECT_EQ(table->TextMatrix(0, 0), QStringLiteral("Datum"));
    EXPECT_EQ(table->TextMatrix(2, 1), QStringLiteral("20"));
    table->SetTextMatrix(2, 1, QStringLiteral("25"));
    EXPECT_EQ(table->Daten().at(1), (QStringList{QStringLiteral("10"), QStringLiteral("25")}));
    EXPECT_EQ(table->AktuelleZeile(), 1);
    // Setting a cell from code does not count as a change by the user.
    EXPECT_FALSE(table->Geaendert());

    EXPECT_FALSE(table->FelderSetzen({}));
    // One null entry refuses the whole list, even with a valid column before it.
    EXPECT_FALSE(table->FelderSetzen({Column(QStringLiteral("A"), 5), nullptr}));
    EXPECT_EQ(table->Table()->columnCount(), 3);  // a refusal changes nothing
}

TEST_F(tlTabelleTest, TypingEditsTheRowAndF10SavesAfterTheOwnersCheck) {
    QStringList cells;
    long refuse = 1;
    QObject::connect(table, &tlTabelle::EnterCell, [&](long p, long s, QString&) { cells << QStringLiteral("in %1/%2").arg(p).arg(s); });
    QObject::connect(table, &tlTabelle::LeaveCell, [&](long p, long s, QString& text) {
        cells << QStringLiteral("out %1/%2 %3").arg(p).arg(s).arg(text);
        // The text comes by reference, so what the owner leaves in it is what gets stored: " 5" is
        // logged with its space and saved as "5".
        if (s == 1) text = text.trimmed();
    });
    QObject::connect(table, &tlTabelle::Pruefen, [&](long, long& fehler, QString& meldung) {
        fehler = refuse;
        if (refuse) meldung = QStringLiteral("Betrag fehlt.");
        // Only the first check fails; the second F10 meets a 0 and passes.
        refuse = 0;
    });
    // The opening key is also the first character: "0" and then "3.01.2026" give "03.01.2026".
    QTest::keyClicks(table->Table(), QStringLiteral("0"));  // the first key opens the edit box
    ASSERT_TRUE(table->EditMode());
    ASSERT_NE(table->EditBox(), nullptr);
    QTest::keyClicks(table->EditBox(), QStringLiteral("3.01.2026"));
    Key(Qt::Key_Tab);
    QTest::keyClicks(table->EditBox(), QStringLiteral(" 5"));
    TestEnv::Dialogs() << 1;
    Key(Qt::Key_F10);
    EXPECT_TRUE(table->EditMode());  // refused: still editing, the message was shown
    ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), 1u);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Betrag fehlt."));
    Key(Qt::Key_F10);
    EXPECT_FALSE(table->EditMode());
    EXPECT_EQ(table->TextMatrix(1, 0), QStringLiteral("03.01.2026"));
    EXPECT_EQ(table->TextMatrix(1, 1), QStringLiteral("5"));
    EXPECT_TRUE(table->Geaendert());
    // The refused F10 leaves no trace in the log. The number in Speichern matches the row count,
    // not the edited row: row 1 was edited and 2 is reported.
    EXPECT_EQ(log, (QStringList{"ON 1", "OFF 1 true", "Speichern 2 true"}));
    EXPECT_EQ(cells.first(), QStringLiteral("in 1/0"));
    EXPECT_TRUE(cells.contains(QStringLiteral("out 1/1  5")));
    EXPECT_FALSE(cells.join(QLatin1Char(',')).contains(QStringLiteral("/2")));  // the read-only column is skipped
}

TEST_F(tlTabelleTest, EscThrowsTheRowsChangesAwayAndNewRowsComeWithDown) {
    QTest::keyClicks(table->Table(), QStringLiteral("x"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(table->EditMode());
    EXPECT_EQ(table->TextMatrix(1, 0), QStringLiteral("01.01.2026"));

    // Ctrl+Down moves from row 1 to row 2, the last one; only from there does a plain Down append
    // a row.
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(table->AktuelleZeile(), 2);
    Key(Qt::Key_Down);  // below the last row: a new row in edit mode
    EXPECT_EQ(table->Zeilen(), 3);
    EXPECT_TRUE(table->EditMode());
    Key(Qt::Key_Escape);  // a new row thrown away disappears
    EXPECT_EQ(table->Zeilen(), 2);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down);
    QTest::keyClicks(table->EditBox(), QStringLiteral("04.01.2026"));
    Key(Qt::Key_F10);
    EXPECT_EQ(table->Zeilen(), 3);
    EXPECT_EQ(table->TextMatrix(3, 0), QStringLiteral("04.01.2026"));
    // Speichern follows only the accepted edit; the two thrown away end with EditOFF and false.
    EXPECT_EQ(log, (QStringList{"ON 1", "OFF 1 false", "ON 3", "OFF 3 false", "ON 3", "OFF 3 true", "Speichern 3 true"}));
}

TEST_F(tlTabelleTest, OutsideEditModeEnterEscFunctionKeysAndDeletion) {
    int weiter = 0, abbrechen = 0;
    QList<long> funktionen;
    QObject::connect(table, &tlTabelle::Weiter, [&] { ++weiter; });
    QObject::connect(table, &tlTabelle::Abbrechen, [&](long, long) { ++abbrechen; });
    QObject::connect(table, &tlTabelle::Funktion, [&](long&, long& pointer, long f, bool&) {
        funktionen << f;
        // The row pointer comes by reference, so the owner's 2 moves the table to row 2.
        pointer = 2;
    });
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    Key(Qt::Key_F5);
    EXPECT_EQ(weiter, 1);
    EXPECT_EQ(abbrechen, 1);
    EXPECT_EQ(funktionen, QList<long>{5});
    EXPECT_EQ(table->AktuelleZeile(), 2);

    // Two deletions, two answers: 7 declines and both rows stay, 6 agrees and one is left.
    TestEnv::Dialogs() << 7 << 6;
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table->Zeilen(), 2);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table->Zeilen(), 1);
    EXPECT_TRUE(table->Geaendert());

    table->SetEditierbar(false);
    QTest::keyClicks(table->Table(), QStringLiteral("x"));
    EXPECT_FALSE(table->EditMode());
}

TEST_F(tlTabelleTest, BearbeitenCanRefuseOrMoveTheColumnAndF3ReachesTheOwner) {
    bool allow = false;
    QList<long> fkeys;
    QObject::connect(table, &tlTabelle::Bearbeiten, [&](long, bool& okay, long& spalte) {
        okay = allow;
        // The column comes by reference too: typing starts in column 0, but the edit box opens in
        // column 1 and receives the "7". The "x" refused earlier is not kept.
        spalte = 1;
    });
    // Row, column and key in one number: row 1, column 1 and F3 give 100 + 10 + 3 = 113.
    QObject::connect(table, &tlTabelle::FTaste, [&](long p, long s, long f) { fkeys << p * 100 + s * 10 + f; });
    QTest::keyClicks(table->Table(), QStringLiteral("x"));
    EXPECT_FALSE(table->EditMode());
    allow = true;
    QTest::keyClicks(table->Table(), QStringLiteral("7"));
    ASSERT_TRUE(table->EditMode());
    EXPECT_EQ(table->EditBox()->text(), QStringLiteral("7"));
    Key(Qt::Key_F3);
    EXPECT_EQ(fkeys, QList<long>{113});
    table->EditBox()->setText(QStringLiteral("Gefunden"));
    Key(Qt::Key_F10);
    EXPECT_EQ(table->TextMatrix(1, 1), QStringLiteral("Gefunden"));
}

TEST_F(tlTabelleTest, PickListsAndTheColumnLayout) {
    // The separator at the end adds no empty entry, so the list has two. The combo box stays
    // editable and a text outside the list can be saved.
    table->AuswahlListen({256}, {QStringLiteral("Privat|Dienstlich|")});
    QTest::keyClick(table->Table(), Qt::Key_F2);
    auto* combo = table->Table()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(combo->isEditable());
    ASSERT_NE(table->EditBox(), nullptr);
    table->EditBox()->setText(QStringLiteral("Sonstiges"));
    // Sent straight to the edit box, since Key() would prefer a focused combo box.
    QTest::keyClick(table->EditBox(), Qt::Key_F10);
    EXPECT_EQ(table->TextMatrix(1, 0), QStringLiteral("Sonstiges"));

    const QString key = QStringLiteral("DEDovuz\\Forms\\Kette");
    table->Table()->setColumnWidth(1, 100);
    table->LayoutSpeichern(key);
    // Value names count columns from 1, so column 1 is "Spalte2"; 100 pixels * 15 = 1500.
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("Spalte2")), QStringLiteral("1500"));
    // A different width in between shows that the 100 read afterwards comes from the stored
    // layout.
    table->Table()->setColumnWidth(1, 50);
    table->LayoutLaden(key);
    EXPECT_EQ(table->Table()->columnWidth(1), 100);
    table->SetTastenhinweis(QStringLiteral("F10=Speichern und Ende"));
    EXPECT_EQ(table->Tastenhinweis(), QStringLiteral("F10=Speichern und Ende"));
}

}  // namespace
