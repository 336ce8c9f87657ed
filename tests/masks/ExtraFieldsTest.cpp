// The extra-field table of a mask: opening, the name rules with their messages, saving into the
// record (and through the mask's save into the database), closing without saving, the offered
// names and a read-only record.
#include "RecordEditorsFixture.h"

#include "lists/frmKettenTab.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ScriptedDialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlTabelle.h"

#include <QComboBox>
#include <QTableWidget>

#include <sqlite3.h>

using namespace MaskTest;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Follows the extra fields through three places: the table window, the record held by the mask,
// and the SQLite file. Give fills the file and has to run before the mask is opened, so that the
// mask starts with those fields. OpenTable edits field 5, which opens the table; its button 1 puts
// the rows into the mask's record, button 0 closes without storing. Only UpdateRecord carries the
// record on into the file, and StoredExtras looks there directly, past the storage classes, so a
// test can tell the two steps apart.
class ExtraFields : public RecordEditors {
protected:
    // The record's extra fields set up and stored before the mask opens.
    void Give(const Pairs& extras) {
        clsTLRecordPtr r = m_db->Record(m_nr);
        // Replaces the whole list, so nothing the record had before is left.
        r->Zusatzfelder() = extras;
        r->Speichern();
    }
    frmKettenTab* OpenTable(IOM& iom) {
        // PropertiesFenster is null while no table is open; callers check the result before using
        // it.
        Edit(iom.Window(), 5);
        return iom.PropertiesFenster();
    }
    // The extra fields stored for the record, read with plain SQLite.
    Pairs StoredExtras() const {
        // A failed open or query ends in an empty list. The tests compare the result with
        // non-empty lists, so such a failure shows up as a mismatch.
        Pairs out;
        sqlite3* db = nullptr;
        const QString file = m_dbd + QStringLiteral("/Daten.sqlite");
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            // The order matters, because the lists are compared element by element.
            const QByteArray sql = QStringLiteral("SELECT name, wert FROM zusatz WHERE satz=%1 ORDER BY pos").arg(m_nr).toUtf8();
            // Each text is copied into a QString before the next step, which makes SQLite's column
            // pointers invalid.
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW)
                    out << qMakePair(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))));
            // Also reached when the prepare failed; finalizing a null statement does nothing.
            sqlite3_finalize(s);
        }
        // Stands outside the branch because SQLite can hand out a handle even when opening fails,
        // and that one has to be closed too.
        sqlite3_close(db);
        return out;
    }
    // The column widths are kept under the name of the mask's window, not one of the table's own.
    QString LayoutKey(IOM& iom) const { return QStringLiteral("DEDovuz\\Forms\\") + iom.Window()->RegistryName(); }
};

TEST_F(ExtraFields, NameRulesRefuseWithTheirMessages) {
    IOM iom;
    Open(iom);
    frmKettenTab* k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->property("Owner").value<QObject*>(), &iom);  // the windows list names the controller
    EXPECT_EQ(k->Tabelle()->Zeilen(), 0);  // a record without extra fields
    EXPECT_EQ(k->Tabelle()->TextMatrix(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(k->Tabelle()->TextMatrix(0, 1), QStringLiteral("Inhalt"));
    // The data are given column by column: row 1 becomes "Ziel" with the content "Berlin", row 2
    // stays blank. Row 2 takes each name under test, and row 1 is what "ZIEL" and "ziel" collide
    // with.
    k->Tabelle()->DatenSetzen({{QStringLiteral("Ziel"), QString()}, {QStringLiteral("Berlin"), QString()}});
    const QString chars = QStringLiteral(
        "Ein Feld-Name darf keine Leerzeichen, kein At-Zeichen (wie bei E-Mail-Konten) und keines der Zeichen = . , : | + - * / \\ ? ! "
        "\" % & # ~ ( ) < > [ ] { } enthalten.@Diese Zeichen dienen internen Zwecken. Sie können den Unterstrich _ zur "
        "Gliederung nutzen.");
    const QString letter = QStringLiteral("Ein Feld-Name muss mit einem Buchstaben beginnen.");
    const QString twice = QStringLiteral("Das Zusatzfeld mit diesem Namen existiert bereits.@Jedes Feld kann in einem Datensatz nur "
                                         "einmal vorkommen. Namen, die sich nur in der Groß-/Kleinschreibung unterscheiden, sind gleich.");
    // The typed name is "farbe", but the message quotes "Farbe des Kunden", so the user reads the
    // field's heading and not the name that collided.
    const QString field = QStringLiteral("Das Feld mit diesem Namen ist Bestandteil des Datensatzes.@Zusatzfelder können nicht den "
                                         "gleichen Namen wie ein Feld des Datensatzes haben. Das Feld \"Farbe des Kunden\" benutzt "
                                         "bereits diesen Namen.");
    struct Case {
        const char* name;
        QString message;  // empty: accepted
    };
    // An empty name falls under the letter rule, as it has no first letter. The two accepted names
    // show that an underscore and a digit are allowed after the first character.
    const QList<Case> cases{
        {"Mein Feld", chars}, {"a.b", chars},   {"post@haus", chars},   {"x=1", chars}, {"a{b}", chars},
        {"1Feld", letter},    {"", letter},     {"ZIEL", twice},        {"ziel", twice}, {"farbe", field},
        {"Name", QStringLiteral("Das Feld mit diesem Namen ist Bestandteil des Datensatzes.@Zusatzfelder können nicht den gleichen "
                                "Namen wie ein Feld des Datensatzes haben. Das Feld \"Name\" benutzt bereits diesen Namen.")},
        {"Lieblings_Farbe", QString()},         {"Ort2", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        k->Tabelle()->SetTextMatrix(2, 0, QString::fromUtf8(c.name));
        const auto before = TestEnv::Dialogs().ShownDialogs().size();
        bool okay = true;
        long spalte = 1;
        // An answer is queued only where a message is expected, so that none is left over for the
        // next case.
        if (!c.message.isEmpty()) TestEnv::Dialogs() << MB::IdOK;
        // The handler answers through its reference arguments: spalte goes in as 1, the content
        // column, and comes back as 0 when the name is refused.
        Q_EMIT k->Bearbeiten(2, okay, spalte);  // the edit goes on to the content
        // Stays true even for a refused name: the edit is not cancelled but sent to the other
        // column.
        EXPECT_TRUE(okay);
        EXPECT_EQ(spalte, c.message.isEmpty() ? 1 : 0);  // a refused name keeps the name column
        // Has to stop the test on a mismatch, since the checks below read the last dialog shown.
        ASSERT_EQ(TestEnv::Dialogs().ShownDialogs().size(), before + (c.message.isEmpty() ? 0 : 1));
        if (c.message.isEmpty()) continue;
        const auto& shown = TestEnv::Dialogs().ShownDialogs().back();
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.title, QStringLiteral("Zusatzfelder"));
        EXPECT_EQ(shown.flags, 48);
        // Editing the name column itself is always allowed: the name is typed or corrected there.
        spalte = 0;
        Q_EMIT k->Bearbeiten(2, okay, spalte);
        EXPECT_TRUE(okay);
        EXPECT_EQ(spalte, 0);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), before + 1);
    }
}

TEST_F(ExtraFields, RefusedNameKeepsTheUserInTheNameColumn) {
    IOM iom;
    Open(iom);
    frmKettenTab* k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    tlTabelle* tab = k->Tabelle();
    // From here the rules are driven by real key presses, which also covers what the table does
    // with the handler's answer.
    QTest::keyClick(tab->Table(), Qt::Key_Down);  // a new row, its name column edited
    ASSERT_NE(tab->EditBox(), nullptr);
    tab->EditBox()->setText(QStringLiteral("1x"));
    // Tab to the content: refused, back in the name column.
    TestEnv::Dialogs() << MB::IdOK;
    QTest::keyClick(tab->EditBox(), Qt::Key_Tab);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, QStringLiteral("Ein Feld-Name muss mit einem Buchstaben beginnen."));
    // The edit box is fetched again after each key, so the test does not depend on one editor
    // object surviving a change of column.
    ASSERT_NE(tab->EditBox(), nullptr);
    EXPECT_EQ(tab->EditBox()->text(), QStringLiteral("1x"));
    // F10 on the refused name: one message, the row stays in the name column.
    const auto shown = TestEnv::Dialogs().ShownDialogs().size();
    TestEnv::Dialogs() << MB::IdOK;
    QTest::keyClick(tab->EditBox(), Qt::Key_F10);
    // Exactly one more: leaving the cell and saving the row must not each raise the message.
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), shown + 1);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Zusatzfelder"));
    ASSERT_TRUE(tab->EditMode());
    ASSERT_NE(tab->EditBox(), nullptr);
    // Corrected: on to the content, and the row is saved.
    tab->EditBox()->setText(QStringLiteral("Farbe_X"));
    QTest::keyClick(tab->EditBox(), Qt::Key_Tab);
    ASSERT_NE(tab->EditBox(), nullptr);
    tab->EditBox()->setText(QStringLiteral("rot"));
    QTest::keyClick(tab->EditBox(), Qt::Key_F10);
    // F10 ends the editing of the row this time; the record gets the pair only through button 1
    // below.
    EXPECT_FALSE(tab->EditMode());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), shown + 1);
    k->cmdButtons_Click(1);
    Settle();
    EXPECT_EQ(iom.Record()->Zusatzfelder(), (Pairs{{QStringLiteral("Farbe_X"), QStringLiteral("rot")}}));
}

TEST_F(ExtraFields, SaveReplacesTheExtraFieldsAndTheMaskSaveStoresThem) {
    // "LEER" holds two blanks: it is stored like any other field, but the table treats it as
    // empty.
    Give({{QStringLiteral("ALT"), QStringLiteral("x")}, {QStringLiteral("LEER"), QStringLiteral("  ")}});
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    // The field's text shows whether the record has extra fields: "PROPS" with some, "props" with
    // none, as at the end of this test.
    EXPECT_EQ(w->IO(5)->Text(), QStringLiteral("PROPS"));
    std::vector<long> changes;
    QObject::connect(&iom, &IOM::Change, [&](long i) { changes.push_back(i); });
    frmKettenTab* k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Ueberschrift(), w->Caption() + QStringLiteral(": Extras"));
    EXPECT_EQ(k->Tabelle()->Tastenhinweis(), QStringLiteral("Pfeil unten=Neue Zeile, F2=Ändern, Strg+Entf=Löschen, F10=Speichern und Ende"));
    // The mask is locked while its table is open and released when the table closes.
    EXPECT_FALSE(w->isEnabled());
    // The blank value is not shown.
    ASSERT_EQ(k->Tabelle()->Zeilen(), 1);
    EXPECT_EQ(k->Tabelle()->TextMatrix(1, 0), QStringLiteral("ALT"));
    k->Tabelle()->Table()->setColumnWidth(1, 200);
    // Saving takes over exactly these rows: "LEER", which the table never showed, is gone
    // afterwards, while "OHNE" is kept with an empty value.
    k->Tabelle()->DatenSetzen({{QStringLiteral("ALT"), QStringLiteral("FARBE_2"), QStringLiteral("OHNE")},
                               {QStringLiteral("y"), QStringLiteral("blau"), QString()}});
    // Set again after the new data, so that the width is 200 on closing whatever loading them did
    // to the columns.
    k->Tabelle()->Table()->setColumnWidth(1, 200);
    k->cmdButtons_Click(1);
    Settle();
    EXPECT_EQ(iom.PropertiesFenster(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    // One save reports one change, for field 5, however many rows were altered.
    EXPECT_EQ(changes, std::vector<long>{5});
    EXPECT_EQ(w->IO(5)->Text(), QStringLiteral("PROPS"));
    const Pairs expected{{QStringLiteral("ALT"), QStringLiteral("y")},
                         {QStringLiteral("FARBE_2"), QStringLiteral("blau")},
                         {QStringLiteral("OHNE"), QString()}};
    EXPECT_EQ(iom.Record()->Zusatzfelder(), expected);
    // Widths are stored in twips: 200 pixels at 15 twips each give 3000. The value names count
    // from 1, so "Spalte2" is the table's column 1.
    EXPECT_EQ(Common().RegRead(RegRoot::CurrentUser, LayoutKey(iom), QStringLiteral("Spalte2")), QStringLiteral("3000"));
    // Stored only by the mask's save.
    EXPECT_EQ(StoredExtras(), (Pairs{{QStringLiteral("ALT"), QStringLiteral("x")}, {QStringLiteral("LEER"), QStringLiteral("  ")}}));
    ASSERT_TRUE(iom.UpdateRecord());
    EXPECT_EQ(StoredExtras(), expected);
    EXPECT_EQ(Common().OpenDatabase(Path())->Record(m_nr)->Zusatzfelder(), expected);
    // The empty value is not shown the next time; saving without rows leaves none.
    k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    // Three fields are stored, but "OHNE" is empty, which leaves "ALT" and "FARBE_2".
    EXPECT_EQ(k->Tabelle()->Zeilen(), 2);
    k->Tabelle()->DatenSetzen({});
    k->cmdButtons_Click(1);
    Settle();
    EXPECT_TRUE(iom.Record()->Zusatzfelder().isEmpty());
    EXPECT_EQ(w->IO(5)->Text(), QStringLiteral("props"));
}

TEST_F(ExtraFields, ClosingWithoutSavingStoresNothingAndCancelKeepsTheTable) {
    Give({{QStringLiteral("ALT"), QStringLiteral("x")}});
    IOM iom;
    Open(iom);
    frmIOM* w = iom.Window();
    std::vector<long> changes;
    QObject::connect(&iom, &IOM::Change, [&](long i) { changes.push_back(i); });
    // Unchanged, button 0: nothing stored, the layout still written, the mask enabled.
    frmKettenTab* k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_EQ(iom.PropertiesFenster(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    // The layout is written on every way of closing tried here, not only on saving.
    EXPECT_FALSE(Common().RegRead(RegRoot::CurrentUser, LayoutKey(iom), QStringLiteral("Spalte1")).isEmpty());
    // Changed: Cancel keeps the table open, No closes it without storing.
    k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    k->Tabelle()->DatenSetzen({{QStringLiteral("NEU")}, {QStringLiteral("z")}});
    // Marks the table as changed, which makes button 0 ask before it closes.
    k->Tabelle()->SetGeaendert(true);
    TestEnv::Dialogs() << MB::IdCancel;
    k->cmdButtons_Click(0);
    Settle();
    // Still the same window, so the second click below can use the old pointer.
    EXPECT_EQ(iom.PropertiesFenster(), k);
    EXPECT_FALSE(w->isEnabled());
    TestEnv::Dialogs() << MB::IdNo;
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_EQ(iom.PropertiesFenster(), nullptr);
    // Covers both rounds, the unchanged close and the one answered with No: neither reports a
    // change to the mask.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(iom.Record()->Zusatzfelder(), (Pairs{{QStringLiteral("ALT"), QStringLiteral("x")}}));
}

TEST_F(ExtraFields, AtMostFiftyNamesAreOfferedAndAReadOnlyRecordStoresNothing) {
    // Another record uses 55 extra fields: the database knows 55 names.
    clsTLRecordPtr other = m_db->NeuerRecord();
    // The numbers are padded to two digits, F01 to F55, so sorting by name and by number gives the
    // same order.
    for (int i = 1; i <= 55; ++i) other->ZusatzfeldSetzen(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("v"));
    other->Speichern();
    // The names are collected across the database; the record edited below has no extra fields of
    // its own.
    ASSERT_EQ(m_db->ZusatzfeldListe()->Anzahl(), 55);
    {
        // The inner block ends this mask before Give changes the record and the second mask opens
        // it.
        IOM iom;
        Open(iom);
        frmKettenTab* k = OpenTable(iom);
        ASSERT_NE(k, nullptr);
        QTest::keyClick(k->Tabelle()->Table(), Qt::Key_Down);  // a new row, edited in the name column
        auto* combo = k->Tabelle()->Table()->findChild<QComboBox*>();  // the name column's list
        ASSERT_NE(combo, nullptr);
        // The list is cut after 50 of the 55 names, so F51 to F55 are not offered.
        EXPECT_EQ(combo->count(), 50);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("F01"));
        EXPECT_EQ(combo->itemText(49), QStringLiteral("F50"));
        EXPECT_TRUE(combo->isEditable());  // other names may be typed
        // Leaves the new row first; no answer is queued, so closing the table is expected not to
        // ask.
        QTest::keyClick(k->Tabelle()->EditBox(), Qt::Key_Escape);
        k->cmdButtons_Click(0);
        Settle();
    }
    // Gives the record something to show, so that the last check can tell an untouched list from
    // an empty one.
    Give({{QStringLiteral("ALT"), QStringLiteral("x")}});
    IOM iom;
    Open(iom, true);
    frmKettenTab* k = OpenTable(iom);
    ASSERT_NE(k, nullptr);
    // The mask's read-only state has to reach both the window and the table in it.
    EXPECT_TRUE(k->ReadOnly());
    EXPECT_FALSE(k->Tabelle()->Editierbar());
    k->cmdButtons_Click(0);
    Settle();
    EXPECT_EQ(iom.PropertiesFenster(), nullptr);
    EXPECT_EQ(iom.Record()->Zusatzfelder(), (Pairs{{QStringLiteral("ALT"), QStringLiteral("x")}}));
    EXPECT_TRUE(iom.Window()->isEnabled());
}

}  // namespace
