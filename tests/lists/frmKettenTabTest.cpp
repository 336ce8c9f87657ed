// The chain table window around the real chain table control: the save and close rules, the
// keys while a row is being edited, added buttons and the owner's answer to Bearbeiten.
#include "lists/frmKettenTab.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/tlTabelle.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the chain table window through its buttons and keys and compares the signals it raises
// with expected strings. A fixture fills the window with two columns and two rows and records each
// ButtonClick as text, so a test reads what was raised and in what order from one list. Answers to
// the save question are queued in the scripted dialogs before the step that asks it. Table cells
// are set by zero-based row, while TextMatrix counts data rows from 1.
std::shared_ptr<TLIO> Column(const QString& caption) {
    auto f = std::make_shared<TLIO>();
    f->Caption = caption;
    f->Laenge = 20;
    f->Typ = 1;
    return f;
}

// The connected lambda holds this, so a fixture has to stay where it was built; moving one would
// leave the handler writing to the old object.
struct KettenTabWindow {
    std::unique_ptr<frmKettenTab> w = std::make_unique<frmKettenTab>();
    std::vector<QString> events;
    KettenTabWindow() {
        w->Load();
        w->Tabelle()->FelderSetzen({Column(QStringLiteral("Name")), Column(QStringLiteral("Wert"))});
        w->Tabelle()->DatenSetzen({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("1"), QStringLiteral("2")}});
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Tabelle()->Table()->setFocus();
        // OK and Changed are read from the window while the signal is being raised, so the text
        // shows the state an owner's handler would see. "0 0 OK=0 Changed=1" is button 0, ok
        // false, nothing saved, changes still pending.
        QObject::connect(w.get(), &frmKettenTab::ButtonClick, [this](long i, bool ok) {
            events.push_back(QStringLiteral("%1 %2 OK=%3 Changed=%4").arg(i).arg(ok).arg(w->OK).arg(w->Changed));
        });
    }
    // The ASSERT leaves only this helper when F2 opens no edit box; the calling test runs on, so
    // its later checks fail too.
    void Edit() {
        w->Tabelle()->Table()->setCurrentCell(0, 0);
        QTest::keyClick(w->Tabelle()->Table(), Qt::Key_F2);
        ASSERT_TRUE(w->Tabelle()->EditMode());
        w->Tabelle()->EditBox()->setText(QStringLiteral("neu"));
    }
};

// Each case: the set-up, the button, the answer to the save question (0 = none asked) and the
// events raised.
TEST(frmKettenTab, SaveAndCloseRules) {
    // Answering No still raises the event, with ok false, while Cancel raises none. With immer
    // set, a changed table closes as saved without a question.
    struct Case {
        const char* name;
        bool changed, readOnly, immer, editing, formSchliessen;
        long button;
        int answer;
        std::vector<QString> events;
        bool stillEditing;
    } cases[] = {
        {"save first time", false, false, false, false, false, 1, 0, {"1 1 OK=1 Changed=1"}, false},
        {"close unchanged", false, false, false, false, false, 0, 0, {"0 1 OK=0 Changed=0"}, false},
        {"close changed yes", true, false, false, false, false, 0, MB::IdYes, {"0 1 OK=1 Changed=1"}, false},
        {"close changed no", true, false, false, false, false, 0, MB::IdNo, {"0 0 OK=0 Changed=1"}, false},
        {"close changed cancel", true, false, false, false, false, 0, MB::IdCancel, {}, false},
        {"close changed always", true, false, true, false, false, 0, 0, {"0 1 OK=1 Changed=1"}, false},
        {"close read-only", true, true, false, false, false, 0, 0, {"0 1 OK=0 Changed=0"}, false},
        {"save while editing", false, false, false, true, false, 1, 0, {}, false},
        {"close while editing", false, false, false, true, false, 0, 0, {}, false},
        {"close while editing, owner closing", false, false, false, true, true, 0, 0, {"0 1 OK=0 Changed=0"}, false},
    };
    for (const Case& c : cases) {
        // Drops the dialogs of the previous case, as the count below expects exactly one or none
        // for this case alone.
        TestEnv::Dialogs().Clear();
        KettenTabWindow win;
        win.w->SetReadOnly(c.readOnly);
        win.w->SetImmerSpeichern(c.immer);
        // Without this flag a close during an edit only ends the edit and raises nothing; with it
        // the same click also goes on to close.
        win.w->FormSchliessen = c.formSchliessen;
        win.w->Tabelle()->SetGeaendert(c.changed);
        if (c.editing) win.Edit();
        if (c.answer) TestEnv::Dialogs() << c.answer;
        win.w->cmdButtons_Click(c.button);
        EXPECT_EQ(win.events, c.events) << c.name;
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].text, QStringLiteral("Wollen Sie die Änderungen speichern?"));
            EXPECT_EQ(TestEnv::Dialogs().ShownDialogs()[0].flags, 35);
        }
        EXPECT_FALSE(win.w->Tabelle()->EditMode()) << c.name;
        if (c.editing) {
            // Save sent F10 (the row kept its text); close sent Esc (the edit was discarded).
            EXPECT_EQ(win.w->Tabelle()->TextMatrix(1, 0), c.button == 1 ? QStringLiteral("neu") : QStringLiteral("a")) << c.name;
        }
    }
}

// The first save reports Changed=1 although no cell was touched; the second reports 0.
TEST(frmKettenTab, SecondSaveReportsTheTablesFlag) {
    KettenTabWindow win;
    win.w->cmdButtons_Click(1);
    win.w->cmdButtons_Click(1);
    EXPECT_EQ(win.events, (std::vector<QString>{"1 1 OK=1 Changed=1", "1 1 OK=1 Changed=0"}));
}

TEST(frmKettenTab, KeysGoToTheRowWhileItIsEdited) {
    KettenTabWindow win;
    win.Edit();
    QTest::keyClick(win.w->Tabelle()->EditBox(), Qt::Key_F10);
    EXPECT_TRUE(win.events.empty());
    EXPECT_FALSE(win.w->Tabelle()->EditMode());
    EXPECT_EQ(win.w->Tabelle()->TextMatrix(1, 0), QStringLiteral("neu"));
    // With the edit over, the same key now reaches the window and counts as button 1.
    QTest::keyClick(win.w->Tabelle()->Table(), Qt::Key_F10);
    ASSERT_EQ(win.events.size(), 1u);
    EXPECT_TRUE(win.events[0].startsWith(QStringLiteral("1 1")));
    // The kept text "neu" makes Escape ask whether to save, so the answer must be waiting before
    // the key is sent.
    TestEnv::Dialogs() << MB::IdNo;
    QTest::keyClick(win.w->Tabelle()->Table(), Qt::Key_Escape);
    ASSERT_EQ(win.events.size(), 2u);
    EXPECT_EQ(win.events[1], QStringLiteral("0 0 OK=0 Changed=1"));
}

TEST(frmKettenTab, OwnerRefusesTheEdit) {
    KettenTabWindow win;
    long asked = 0;
    QObject::connect(win.w.get(), &frmKettenTab::Bearbeiten, [&](long pointer, bool& okay, long&) {
        asked = pointer;
        // Clearing okay through the reference is what keeps the row out of edit mode.
        okay = false;
    });
    win.w->Tabelle()->Table()->setCurrentCell(1, 0);
    QTest::keyClick(win.w->Tabelle()->Table(), Qt::Key_F2);
    // The owner gets a row number counted from 1: table row 1 arrives as 2.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(win.w->Tabelle()->EditMode());
}

TEST(frmKettenTab, AddedButtonsReportTheirIdOrIndex) {
    KettenTabWindow win;
    std::vector<long> commands;
    // The sign carries ok: 55 means ok was false, -55 would mean true.
    QObject::connect(win.w.get(), &frmKettenTab::Command, [&](long id, bool ok) { commands.push_back(ok ? -id : id); });
    win.w->AddButton(QStringLiteral("Mit"), QString(), 55);
    win.w->AddButton(QStringLiteral("Ohne"), QString(), 0);
    win.w->cmdButtons(2)->click();
    win.w->cmdButtons(3)->click();
    EXPECT_EQ(commands, std::vector<long>{55});
    // The button with id 55 raises Command and no ButtonClick; the one with id 0 reports its index
    // 3 through ButtonClick instead.
    EXPECT_EQ(win.events, (std::vector<QString>{"3 0 OK=0 Changed=0"}));
    for (long i = 0; i < 4; ++i) EXPECT_TRUE(win.w->rect().contains(win.w->cmdButtons(i)->geometry())) << i;
}

TEST(frmKettenTab, ReadOnlyHidesSaveAndMovesTheTableUp) {
    KettenTabWindow win;
    win.w->SetReadOnly(true);
    // isHidden tells that the button itself was hidden, whatever the state of its parent window.
    EXPECT_TRUE(win.w->cmdButtons(1)->isHidden());
    EXPECT_EQ(win.w->cmdButtons(0)->toolTip(), QStringLiteral("Fenster schließen"));
    EXPECT_FALSE(win.w->Tabelle()->Editierbar());
    EXPECT_EQ(win.w->Tabelle()->y(), Units::TwipsToPixelsY(60));
}

}  // namespace
