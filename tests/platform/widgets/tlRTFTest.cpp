/*
 * Drives the tlRTF editor through its toolbar, real key clicks and its properties, and checks the
 * text, the RTF and the signals that come out. The fixture shows the editor in an active window,
 * because typed keys and toolbar formatting act on the focused text at its cursor. Add-ins are
 * played by a small recording class that writes into the text box it is handed.
 */
#include "TestEnv.h"

#include "platform/storage/Adresse.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Matches the whole visible text and gives the first hit, or null when no button bears it.
QAction* ToolBarAction(tlRTF& r, const QString& text) {
    for (QAction* a : r.ToolBar()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

class tlRTFTest : public testing::Test {
protected:
    void SetUp() override {
        // The window owns the editor and deletes it with the fixture, so nothing here deletes it.
        editor = new tlRTF(&window);
        window.resize(500, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus only takes effect in an active window, so this wait has to come before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->Editor()->setFocus();
    }
    void Type(const QString& text) { QTest::keyClicks(editor->Editor(), text); }
    void Press(const QString& button) {
        QAction* a = ToolBarAction(*editor, button);
        // A failed assertion here leaves only Press, not the calling test, which goes on with its
        // next line.
        ASSERT_NE(a, nullptr) << button.toStdString();
        a->trigger();
    }
    QWidget window;
    tlRTF* editor = nullptr;
};

TEST_F(tlRTFTest, BoldAndGuillemetsComeBackThroughTextRTFAndLoadUnchanged) {
    Type(QStringLiteral("Sehr geehrte "));
    Press(QStringLiteral("F"));
    Type(QStringLiteral("Frau"));
    Press(QStringLiteral("F"));
    Type(QStringLiteral(" "));
    Press(QStringLiteral("«"));
    Type(QStringLiteral("Muster"));
    Press(QStringLiteral("»"));
    EXPECT_EQ(editor->Text(), QStringLiteral("Sehr geehrte Frau «Muster»"));
    const QString rtf = editor->TextRTF();
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b")));
    // The guillemets are written as hex escapes of their Windows-1252 codes, AB and BB.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'ab")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'bb")));

    tlRTF again;
    again.SetTextRTF(rtf);
    EXPECT_EQ(again.Text(), editor->Text());
    // Saving the loaded text again must give the identical string, so repeated loading and saving
    // does not alter a letter.
    EXPECT_EQ(again.TextRTF(), rtf);
    QTextCursor c(again.Editor()->document());
    // The format read is that of the character before the cursor. "Sehr geehrte " has 13
    // characters, so "Frau" fills 13 to 16 and position 15 reads index 14; "Muster" fills 19 to 24
    // and position 22 reads index 21.
    c.setPosition(15);  // inside "Frau"
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(22);  // inside "Muster"
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(again.RichTextBox()->Text(), again.Text());
}

// Records what the editor does with an add-in: usable decides the answer of Init, Start writes a
// placeholder at the cursor, and Dispose collects the ids in the order they are released.
struct VariableAddIn : iEditAddIn {
    bool usable = true;
    RichTextBox* started = nullptr;
    QList<long> disposed;
    bool Init(long, RichTextBox*, bool) override { return usable; }
    bool Start(long, RichTextBox* box, bool isRtf) override {
        started = box;
        EXPECT_TRUE(isRtf);
        box->SetSelText(QStringLiteral("«Adresse.NAME1»"));
        return false;
    }
    void Dispose(long id) override { disposed << id; }
};

TEST_F(tlRTFTest, AnAddInButtonCallsTheAddInWithTheTextBox) {
    VariableAddIn addIn;
    Type(QStringLiteral("Hallo !"));
    // Position 6 lies between the space and the "!", so the placeholder lands before the
    // exclamation mark.
    editor->SetSelStart(6);
    const long id = editor->AddAddIn(QStringLiteral("Variable einfügen"), 0, QIcon(), &addIn);
    EXPECT_GE(id, 1001);
    // This overload takes its arguments in another order but draws from the same numbering, hence
    // id + 1.
    const long second = editor->AddAddIn(&addIn, QIcon(), 0, QStringLiteral("Textbaustein einfügen"));
    EXPECT_EQ(second, id + 1);
    ASSERT_NE(editor->AddInAction(id), nullptr);
    EXPECT_EQ(editor->AddInAction(second)->toolTip(), QStringLiteral("Textbaustein einfügen"));
    editor->AddInAction(id)->trigger();
    EXPECT_EQ(addIn.started, editor->RichTextBox());
    EXPECT_EQ(editor->Text(), QStringLiteral("Hallo «Adresse.NAME1»!"));

    VariableAddIn refusing;
    refusing.usable = false;
    // An add-in whose Init refuses, or a null one, gets 0 instead of an id.
    EXPECT_EQ(editor->AddAddIn(QStringLiteral("Nein"), 0, QIcon(), &refusing), 0);
    EXPECT_EQ(editor->AddAddIn(QStringLiteral("Nichts"), 0, QIcon(), nullptr), 0);
    editor->ClearAddIns();
    EXPECT_EQ(addIn.disposed, (QList<long>{id, second}));
    EXPECT_EQ(editor->AddInAction(id), nullptr);
}

TEST_F(tlRTFTest, ToolsKeysAndTheLargerEditorRequest) {
    QList<int> commands, keys;
    int bigEdits = 0, changes = 0;
    QObject::connect(editor, &tlRTF::ToolCommand, [&](int id) { commands << id; });
    QObject::connect(editor, &tlRTF::BigEdit, [&] { ++bigEdits; });
    QObject::connect(editor, &tlRTF::Change, [&] { ++changes; });
    QObject::connect(editor, &tlRTF::KeyDown, [&](int& code, int& shift) {
        // Code and shift state are packed into one number: Page Down is 34 and Ctrl is 2, so the
        // last entry is 34 * 10 + 2 = 342.
        keys << code * 10 + shift;
        if (code == 34 && shift == 2) code = 0;
    });
    EXPECT_FALSE(editor->Feature(2));
    editor->SetFeature(2, true);
    editor->SetTool(1, true);
    EXPECT_TRUE(editor->Tool(2));
    ToolBarAction(*editor, QStringLiteral("Speichern"))->trigger();
    ToolBarAction(*editor, QStringLiteral("Editor"))->trigger();
    QTest::keyClick(editor->Editor(), Qt::Key_F9);
    QTest::keyClick(editor->Editor(), Qt::Key_PageDown, Qt::ControlModifier);
    // Only "Speichern" shows up as a tool command. The two BigEdit signals are counted over the
    // "Editor" button, F9 and Ctrl+Page Down, whose code the handler sets to 0.
    EXPECT_EQ(commands, QList<int>{2});
    EXPECT_EQ(bigEdits, 2);
    EXPECT_EQ(keys.last(), 342);
    Type(QStringLiteral("ab"));
    // One signal for each typed character, and none from the buttons and keys before.
    EXPECT_EQ(changes, 2);

    editor->SetDrucker(QStringLiteral("Laserdrucker"));
    EXPECT_EQ(editor->PrinterName(), QStringLiteral("Laserdrucker"));
    // "ab" is already there, so "cde" fills the limit of 5 and "fg" is dropped.
    editor->SetMaxLength(5);
    Type(QStringLiteral("cdefg"));
    EXPECT_EQ(editor->Text(), QStringLiteral("abcde"));
    editor->SetLocked(true);
    Type(QStringLiteral("x"));
    EXPECT_EQ(editor->Text(), QStringLiteral("abcde"));
}

}  // namespace
