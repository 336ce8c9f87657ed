// The rich-text boxes' keys: the key table, the "^" jumps and the keys as a user presses them in
// an offscreen wizard, where Qt would otherwise move the focus, select all or switch windows.
#include "WizardFixture.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/ITextBlockStore.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/frmChooseTextBlock.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/RichTextKeys.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

using RichTextKeys::Action;

// Key codes are plain numbers or letters, 9 being Tab. The modifiers must fit the row as a whole:
// Ctrl+A opens a quote, Ctrl+Shift+A selects all, and Ctrl+Alt+E does nothing although Ctrl+E
// centres.
TEST(RichTextKeys, KeyTable) {
    // Single bits that are combined with "|", so Ctrl+Shift is 3.
    constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
    struct Case {
        int keyCode, shift;
        Action action;
    } const cases[] = {
        {9, 0, Action::InsertTab},         {9, kCtrl, Action::NextMark},      {9, kShift, Action::PreviousMark},
        {9, kCtrl | kShift, Action::Swallow}, {'F', kCtrl | kShift, Action::Bold}, {'K', kCtrl | kShift, Action::Italic},
        {'U', kCtrl | kShift, Action::Underline}, {'A', kCtrl | kShift, Action::SelectAll},
        {'A', kCtrl, Action::OpenQuote},   {'S', kCtrl, Action::CloseQuote},  {'E', kCtrl, Action::AlignCenter},
        {'L', kCtrl, Action::AlignLeft},   {'R', kCtrl, Action::AlignLeft},   // R aligns left too
        {113, kAlt, Action::TextBlock},    {114, kShift, Action::Expand},     // F2, F3 with any shift
        {'A', 0, Action::None},            {'F', kCtrl, Action::None},        {'S', kCtrl | kShift, Action::None},
        {'E', kCtrl | kAlt, Action::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichTextKeys::ForKey(c.keyCode, c.shift), c.action) << c.keyCode << " shift " << c.shift;
}

// A jump lands just after the "^", not on it. In "a^b^c" the marks are at 1 and 3, so the possible
// targets are 2 and 4. From caret 4 the backward jump skips the mark directly to its left and
// gives 2; otherwise repeated presses would stay where they are.
TEST(RichTextKeys, MarkJumps) {
    // An empty optional means that there is no target, which differs from a jump to position 0.
    const std::optional<int> none;
    struct Case {
        const char* text;
        int caret;
        std::optional<int> next, previous;
    } const cases[] = {
        {"a^b^c", 0, 2, none},
        {"a^b^c", 2, 4, none},   // right after a "^": Shift+Tab passes it over
        {"a^b^c", 4, none, 2},   // to the "^" before
        {"a^b^c", 5, none, 4},
        {"ab^c", 2, 3, none},    // just before a "^"
        {"^a^b", 0, none, none}, // a text beginning with "^": Ctrl+Tab at the start stays
        {"^a^b", 1, 3, none},
        {"^abc", 4, none, 1},
        {"abc", 1, none, none},
        {"", 0, none, none},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(RichTextKeys::NextMark(text, c.caret), c.next) << c.text << " @" << c.caret;
        EXPECT_EQ(RichTextKeys::PreviousMark(text, c.caret), c.previous) << c.text << " @" << c.caret;
    }
}

// Serves both ways to a block: F3 asks for an abbreviation directly, F2 lets the user choose one
// in a dialog.
class GreetingBlocks : public ITextBlockStore {
public:
    QString Find(const QString& abbreviation, bool& found) override {
        found = abbreviation.compare(QStringLiteral("mfg"), Qt::CaseInsensitive) == 0;
        return found ? QStringLiteral("Mit freundlichen\rGrüßen") : QString();
    }
    // The two lists belong together by index, so they must have the same length.
    void List(QStringList& abbreviations, QStringList& descriptions) override {
        abbreviations = {QStringLiteral("mfg")};
        descriptions = {QStringLiteral("Grußformel")};
    }
};

// Gives each test a page with one memo field. A test that needs other elements replaces
// owner.describe before it calls Show, since the description is read when the page loads.
class RichTextBoxTest : public WizardTest {
protected:
    void SetUp() override {
        // The base class has to run first: it creates the wizard and connects the owner whose
        // description is set next.
        WizardTest::SetUp();
        owner.describe = [](frmTLAssistent& w, long) {
            w.SetElemente(1);
            w.Data(1)->Typ = atMemo;
            w.Data(1)->Caption = QStringLiteral("Notiz");
        };
    }
    // Fetches the control of element 1 and also gives it the focus, so calling it again moves the
    // focus back there. Returns null if the control is missing or is no QTextEdit; callers check
    // that before they send keys.
    QTextEdit* Box() {
        auto* box = qobject_cast<QTextEdit*>(wizard->Ctrl(QStringLiteral("txtField"), 1));
        if (box) {
            // QApplication::focusWidget() only reports a widget of the active window, so the
            // window is activated before the focus is set.
            box->activateWindow();
            box->setFocus();
        }
        return box;
    }
    // Replaces the whole text and places the caret without a selection. textCursor() returns a
    // copy, so the moved cursor has to be set back on the box.
    static void Start(QTextEdit* box, const QString& text, int caret) {
        box->setPlainText(text);
        QTextCursor c = box->textCursor();
        c.setPosition(caret);
        box->setTextCursor(c);
    }
    static int Caret(QTextEdit* box) { return box->textCursor().position(); }
};

// The steps build on each other in one box: the quote step replaces the text of the Tab step, and
// the format steps work on the quoted text.
TEST_F(RichTextBoxTest, KeysThatQtWouldTakeEditTheBox) {
    wizard->Show();
    QTextEdit* box = Box();
    ASSERT_TRUE(box);
    // Stops here if the box has no focus, since the later focus checks would then say nothing
    // about the keys.
    ASSERT_EQ(QApplication::focusWidget(), box);

    Start(box, QStringLiteral("ab"), 1);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("a\tb"));
    EXPECT_EQ(QApplication::focusWidget(), box);  // the focus stays

    // With everything selected, the opening quote replaces the old "a\tb"; the typed word and the
    // closing quote then follow at the caret.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("Zitat"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("«Zitat»"));

    // Ctrl+Shift+A selects the whole text, Ctrl+Shift+F makes it bold and back.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("«Zitat»"));
    // The selection from the step before is still in place, so both presses act on the whole text
    // and the second one takes the bold off again.
    QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->textCursor().charFormat().fontWeight(), QFont::Bold);
    QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->textCursor().charFormat().fontWeight(), QFont::Normal);

    // Ctrl+E centres, Ctrl+R aligns left exactly as Ctrl+L.
    for (const Qt::Key key : {Qt::Key_R, Qt::Key_L}) {
        // Centring again in each round makes the left alignment provably the work of the key under
        // test and not a leftover of the round before.
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(box->alignment(), Qt::AlignHCenter);
        QTest::keyClick(box, key, Qt::ControlModifier);
        EXPECT_EQ(box->alignment(), Qt::AlignLeft) << key;
    }

    // The "^" jumps.
    Start(box, QStringLiteral("^Name ^Ort ^Datum"), 0);
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Caret(box), 0);  // not to the first "^"
    Start(box, QStringLiteral("^Name ^Ort ^Datum"), 1);
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    // The second "^" is at index 6, so the caret goes to 7.
    EXPECT_EQ(Caret(box), 7);
    Start(box, QStringLiteral("^Name ^Ort ^Datum"), 12);
    // Qt reports Shift+Tab as Key_Backtab, so the test sends that key. Caret 12 is right after the
    // third "^", which is passed over in favour of the second.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Caret(box), 7);
    // The jumps only move the caret; no tab character may get into the text.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("^Name ^Ort ^Datum"));
    EXPECT_EQ(QApplication::focusWidget(), box);
}

// Enter breaks the line in an editable multi-line text element and moves on from every other
// control, a read-only text element included.
TEST_F(RichTextBoxTest, EnterBreaksTheLineInAnEditableTextAndMovesOnElsewhere) {
    // Replaces the single memo from SetUp with four elements, so that Enter in the read-only third
    // one has an entry field to move on to.
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(4);
        w.Data(1)->Typ = atMemo;
        w.Data(2)->Typ = atRTF;
        w.Data(2)->Height = 600;
        w.Data(3)->Typ = atInfo;
        w.Data(3)->Result = QStringLiteral("Hinweis");
        w.Data(4)->Typ = atEdit;
    };
    wizard->Show();
    QTextEdit* memo = Box();
    ASSERT_TRUE(memo);
    Start(memo, QStringLiteral("ab"), 1);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // The editor of the atRTF element is reached through the wizard's RTF control and not through
    // Box(), which only knows element 1.
    QTextEdit* rtf = wizard->RTF()->Editor();
    rtf->setFocus();
    QTest::keyClicks(rtf, QStringLiteral("xy"));
    QTest::keyClick(rtf, Qt::Key_Return);
    QTest::keyClicks(rtf, QStringLiteral("z"));
    EXPECT_EQ(rtf->toPlainText(), QStringLiteral("xy\nz"));
    EXPECT_EQ(QApplication::focusWidget(), rtf);

    auto* info = qobject_cast<QTextEdit*>(wizard->Ctrl(QStringLiteral("txtField"), 3));
    ASSERT_TRUE(info);
    info->setFocus();
    // A read-only text must be able to take the focus at all, otherwise the Enter below would
    // prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), info);
    QTest::keyClick(info, Qt::Key_Return);
    EXPECT_EQ(info->toPlainText(), QStringLiteral("Hinweis"));
    // The focus may sit on a widget inside the element's control, so the test asks for the
    // ancestor instead of comparing pointers.
    EXPECT_TRUE(wizard->Data(4)->Control->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(RichTextBoxTest, TextBlocksAndPostalCodes) {
    Common().SetTextBlockStore(std::make_shared<GreetingBlocks>());
    wizard->Show();
    QTextEdit* box = Box();
    ASSERT_TRUE(box);

    // F2: the chosen block at the caret, its lines as paragraphs.
    Start(box, QStringLiteral("Gruß: "), 6);
    // The answer is queued before the key is sent, because the dialog is opened and closed while
    // keyClick is still running. The cast relies on F2 opening this dialog class; its kind is
    // checked further down.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        auto& dlg = static_cast<frmChooseTextBlock&>(w);
        QTest::keyClicks(dlg.txtSuchen(), QStringLiteral("mfg"));
        dlg.cmdOK()->click();
    });
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Gruß: Mit freundlichen\nGrüßen"));
    // toPlainText() writes "\n" for a soft line break as well as for a new paragraph, so only the
    // block count shows that two paragraphs were made.
    EXPECT_EQ(box->document()->blockCount(), 2);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("ChooseTextBlock"));

    // Cancelled: nothing changes.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    // The queued Cancel is used up by this key press. The unchanged text shows that neither the
    // block nor the key itself left anything behind.
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Gruß: Mit freundlichen\nGrüßen"));

    // F3: abbreviation and postal code before the caret.
    Start(box, QStringLiteral("Ende mfg"), 8);
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Ende Mit freundlichen\nGrüßen"));
    Start(box, QStringLiteral("in 10115"), 8);
    // The caret is at the end of "10115", and the expanded text keeps the code and adds the town.
    QTest::keyClick(box, Qt::Key_F3);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("in 10115 Berlin"));
    // Removes the store from the shared Common() object so that later tests start without one.
    Common().SetTextBlockStore(nullptr);
}

TEST_F(RichTextBoxTest, DoubleClickAndTheEditorButtonOpenTheLargerEditor) {
    owner.describe = [](frmTLAssistent& w, long) {
        w.SetElemente(2);
        w.Data(1)->Typ = atMemo;
        w.Data(1)->Caption = QStringLiteral("Notiz");
        w.Data(2)->Typ = atRTF;
    };
    wizard->Show();
    QTextEdit* box = Box();
    tlRTF* rtf = wizard->RTF();
    ASSERT_TRUE(box && rtf);
    box->setPlainText(QStringLiteral("alt"));
    rtf->SetText(QStringLiteral("RTF alt"));
    QStringList seen;
    // Builds one scripted answer: it notes the text the editor opened with, writes the new text
    // and confirms. The list is captured by reference and therefore has to live until the last
    // dialog has closed; the text pointer is copied and points to a string literal.
    const auto answer = [&](const char* text) {
        return ScriptedDialogDriver::WindowAction([&seen, text](QWidget& w) {
            auto& f = static_cast<frmBigEdit&>(w);
            seen << f.TextBox()->Text();
            f.Editor()->setPlainText(QString::fromUtf8(text));
            f.cmdOK()->click();
        });
    };
    TestEnv::Dialogs() << answer("neu");
    // A QTextEdit receives its mouse events through the viewport, so the double click goes there
    // and not to the box.
    QTest::mouseDClick(box->viewport(), Qt::LeftButton);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("neu"));

    TestEnv::Dialogs() << answer("RTF neu");
    rtf->BigEditAction()->trigger();
    EXPECT_EQ(rtf->Text(), QStringLiteral("RTF neu"));

    // The larger editor must open with the current text of its own field, in the order in which
    // the two were opened.
    EXPECT_EQ(seen, (QStringList{"alt", "RTF alt"}));
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    // The exact count guards the index access below and also shows that neither action opened a
    // second dialog.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, QStringLiteral("EditText"));
    EXPECT_EQ(shown[1].kind, QStringLiteral("EditText"));
}

// Runs the wizard as an MDI child, where the area could take Ctrl+Tab and the main window Ctrl+S
// before the box sees them.
TEST_F(RichTextBoxTest, TheBoxWinsOverTheMdiAreaAndTheMainWindowsShortcuts) {
    MdiMain main;
    // The main window is registered before the wizard is shown; the check of the wizard's parent
    // below confirms that it opened as a child in the area.
    SubClass::AttachForm(&main);
    main.resize(1000, 800);
    // A shortcut of the main window on a key the box uses itself.
    int saved = 0;
    QAction* save = main.addAction(QStringLiteral("Speichern"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(save, &QAction::triggered, [&] { ++saved; });
    main.show();
    // A second child gives Ctrl+Tab a window it could switch to; without it the check of the
    // active window could not fail.
    QMdiSubWindow* other = main.area->addSubWindow(new QWidget);
    other->show();
    wizard->Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(wizard->parentWidget());
    ASSERT_TRUE(sub);
    QTextEdit* box = Box();
    ASSERT_TRUE(box);
    ASSERT_EQ(QApplication::focusWidget(), box);

    Start(box, QStringLiteral("a ^b ^c"), 0);
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    // The first "^" is at index 2, so a caret at 3 proves that the box handled Ctrl+Tab itself.
    EXPECT_EQ(Caret(box), 3);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    // Both quotes go in at caret 3, between the "^" and the "b". The closing one is there only if
    // Ctrl+S reached the box, and the counter must then still be 0.
    EXPECT_EQ(box->toPlainText(), QStringLiteral("a ^«»b ^c"));
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(main.area->activeSubWindow(), sub);
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The wizard is a child widget of the subwindow, which belongs to the local main window. It is
    // destroyed here, before that window goes at the end of the test, because Qt would otherwise
    // delete an object that the unique_ptr still owns.
    wizard.reset();
    // Carries out pending deleteLater() calls while the main window still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
