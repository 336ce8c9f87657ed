// The runtime's text window and large text editor (clsCommon::EditText, clsCommon::BigEdit).
#include "TestEnv.h"
#include "platform/widgets/DruckTestSupport.h"

#include "platform/storage/Adresse.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/frmBigEdit.h"
#include "platform/widgets/iEditAddIn.h"
#include "platform/widgets/rtf/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so this may only be used in scripts that answer EditText or BigEdit,
// whose window is a frmBigEdit.
frmBigEdit& Editor(QWidget& w) { return static_cast<frmBigEdit&>(w); }

// Moves the caret to the end first, so the text lands there whatever start position the caller
// gave. The caret then stands behind the typed text, which is what selStart reports after OK.
void TypeAtEnd(frmBigEdit& f, const QString& text) {
    f.Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.Editor(), text);
}

TEST(EditText, OkTakesTheTextAndCaretOverCancelKeepsBoth) {
    for (const bool ok : {true, false}) {
        QString seen;
        // The script is queued before the call because EditText does not return until the window
        // is answered. The script runs inside that call, so the locals it captures by reference
        // are still alive.
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
            frmBigEdit& f = Editor(w);
            seen = f.TextBox()->Text();
            EXPECT_EQ(f.SelStart(), 6);
            EXPECT_FALSE(f.PrintAction()->isVisible());  // the text window has no print button
            TypeAtEnd(f, QStringLiteral(" Welt"));
            (ok ? f.cmdOK() : f.cmdAbbrechen())->click();
        });
        QString text = QStringLiteral("Zeile\r\nHallo");
        long selStart = 6;
        EXPECT_EQ(Common().EditText(QStringLiteral("Vermerk"), text, selStart, false, 0, nullptr), ok);
        EXPECT_EQ(seen, QStringLiteral("Zeile\r\nHallo"));
        EXPECT_EQ(text, ok ? QStringLiteral("Zeile\r\nHallo Welt") : QStringLiteral("Zeile\r\nHallo"));
        // A line break counts as one position although the text holds CR LF. Position 6 is
        // therefore the start of "Hallo" (5 for "Zeile", 1 for the break), and the end after
        // typing is 6 + 5 + 5 = 16, while the string itself has 17 characters. Cancel leaves the
        // caller's 6.
        EXPECT_EQ(selStart, ok ? 16 : 6);
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("EditText"));
        EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().title, QStringLiteral("Vermerk"));
    }
}

// OK without a change gives the text back exactly as it came: non-breaking spaces, LF line
// ends and an RTF document the editor would write differently.
TEST(EditText, OkWithoutAChangeGivesTheTextBackExactly) {
    const QString plain = QStringLiteral("Erste Zeile\nNicht\u00A0trennen\nDritte");
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0 {\\b Fett}\\~fest\\par }");
    for (const bool isRtf : {false, true}) {
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
            frmBigEdit& f = Editor(w);
            f.Editor()->setFocus();
            f.Editor()->moveCursor(QTextCursor::End);
            // A caret key reaches the editor but changes nothing, so input alone must not count as
            // a change.
            QTest::keyClick(f.Editor(), Qt::Key_Left);
            f.cmdOK()->click();
        });
        // A fresh copy for each pass, since EditText writes its result into the variable it is
        // given.
        QString text = isRtf ? rtf : plain;
        long selStart = 0;
        EXPECT_TRUE(Common().EditText(QStringLiteral("Vermerk"), text, selStart, isRtf, 0, nullptr));
        EXPECT_EQ(text, isRtf ? rtf : plain);
    }
    // Typed and undone again (Ctrl+Z): the text the editor got is what comes back.
    for (const bool isRtf : {false, true}) {
        TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
            frmBigEdit& f = Editor(w);
            f.Editor()->setFocus();
            TypeAtEnd(f, QStringLiteral("!"));
            // Undo has to take back the typed character completely; the comparison after the call
            // is exact, so a text merely written out anew by the editor would fail it, in RTF
            // above all.
            QTest::keyClick(f.Editor(), Qt::Key_Z, Qt::ControlModifier);
            f.cmdOK()->click();
        });
        QString text = isRtf ? rtf : plain;
        long selStart = 0;
        EXPECT_TRUE(Common().EditText(QStringLiteral("Vermerk"), text, selStart, isRtf, 0, nullptr));
        EXPECT_EQ(text, isRtf ? rtf : plain);
    }
    // A change is taken, with CR LF line ends and the non-breaking spaces kept.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        TypeAtEnd(Editor(w), QStringLiteral("!"));
        Editor(w).cmdOK()->click();
    });
    QString text = plain;
    long selStart = 0;
    EXPECT_TRUE(Common().EditText(QStringLiteral("Vermerk"), text, selStart, false, 0, nullptr));
    // Once the text is changed, the LF line ends it came with are not restored: both breaks come
    // back as CR LF, unlike in the unchanged passes above.
    EXPECT_EQ(text, QStringLiteral("Erste Zeile\r\nNicht\u00A0trennen\r\nDritte!"));
}

TEST(EditText, RichTextComesBackAsRtfWithItsFormats) {
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        frmBigEdit& f = Editor(w);
        // A failed ASSERT here leaves only the script, not the test around it; the test goes on
        // with whatever EditText returns.
        ASSERT_TRUE(f.IsRtf());
        TypeAtEnd(f, QStringLiteral(" und mehr"));
        f.cmdOK()->click();
    });
    QString text = QStringLiteral("{\\rtf1\\ansi {\\b Fett}\\par }");
    long selStart = 0;
    ASSERT_TRUE(Common().EditText(QString(), text, selStart, true, 0, nullptr));
    ASSERT_TRUE(text.startsWith(QStringLiteral("{\\rtf")));
    // The RTF is loaded into a second box and compared by text and format, because the editor may
    // write the same content with other control words than the source had.
    RichTextBox back;
    back.SetTextRTF(text);
    // Trimmed because the paragraph end in the RTF can leave a line break behind the text.
    EXPECT_EQ(back.Text().trimmed(), QStringLiteral("Fett und mehr"));
    EXPECT_EQ(back.Document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

TEST(EditText, DisplayOnlyShowsTheTextAndNeverTakesItOver) {
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        frmBigEdit& f = Editor(w);
        EXPECT_TRUE(f.Editor()->isReadOnly());
        EXPECT_FALSE(f.cmdOK()->isVisible());
        EXPECT_EQ(f.cmdAbbrechen()->text(), QStringLiteral("Schließen"));
        f.cmdAbbrechen()->click();
    });
    QString text = QStringLiteral("{\\rtf1\\ansi Neu in dieser Version\\par }");
    // Kept for the comparison after both calls: neither closing the window nor an accepted answer
    // may touch the text in display mode, which the 2 in the calls selects.
    const QString before = text;
    long selStart = 0;
    EXPECT_FALSE(Common().EditText(QStringLiteral("Update-Informationen"), text, selStart, true, 2, nullptr));
    // Even a script that answers OK gets nothing back.
    TestEnv::Dialogs() << QDialog::Accepted;
    EXPECT_FALSE(Common().EditText(QString(), text, selStart, true, 2, nullptr));
    EXPECT_EQ(text, before);
    EXPECT_EQ(selStart, 0);
}

// The editor is confirmed from the keyboard as a record mask is: F10 takes the text over,
// Ctrl+Tab leaves the text for the buttons without typing a tab, and Return there presses OK,
// which carries the access key O.
TEST(EditText, ConfirmedFromTheKeyboard) {
    enum class Weg { F10, CtrlTabReturn };
    for (const bool isRtf : {false, true}) {
        for (const Weg weg : {Weg::F10, Weg::CtrlTabReturn}) {
            TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
                frmBigEdit& f = Editor(w);
                f.Editor()->setFocus();
                TypeAtEnd(f, QStringLiteral(" Welt"));
                EXPECT_EQ(QKeySequence::mnemonic(f.cmdOK()->text()), QKeySequence(Qt::ALT | Qt::Key_O));
                EXPECT_TRUE(f.cmdOK()->isDefault());
                switch (weg) {
                case Weg::F10: QTest::keyClick(f.Editor(), Qt::Key_F10); break;
                case Weg::CtrlTabReturn: {
                    // Ctrl+Tab is sent to the editor, but Return must go to whatever holds the
                    // focus afterwards, as it would for a user. If no widget has the focus, the
                    // key goes to the OK button instead.
                    QTest::keyClick(f.Editor(), Qt::Key_Tab, Qt::ControlModifier);
                    QWidget* fokus = QApplication::focusWidget();
                    EXPECT_NE(fokus, f.Editor());
                    EXPECT_FALSE(f.Editor()->toPlainText().contains(QLatin1Char('\t')));
                    QTest::keyClick(fokus ? fokus : f.cmdOK(), Qt::Key_Return);
                    break;
                }
                }
                // Nothing answered: the script's end would leave the window open.
                if (f.isVisible()) f.cmdAbbrechen()->click();
            });
            QString text = QStringLiteral("Hallo");
            long selStart = 0;
            EXPECT_TRUE(Common().EditText(QStringLiteral("Vermerk"), text, selStart, isRtf, 0, nullptr)) << int(weg) << isRtf;
            // Plain text can be compared exactly. RTF comes back with its control words around it,
            // so only the typed result is looked for, and it must stand there in one piece.
            if (!isRtf) EXPECT_EQ(text, QStringLiteral("Hallo Welt")) << int(weg);
            else EXPECT_TRUE(text.contains(QStringLiteral("Hallo Welt"))) << int(weg);
        }
    }
}

// A provider with two add-ins: one inserts a variable at the caret, the other refuses the box.
class Provider : public iBigeditAddin {
public:
    // Notes the id of each call, so the test can compare which add-in was set up, started and
    // disposed. Init accepts as soon as it is given a box; Start writes through SetSelText, which
    // puts the variable where the caret stands.
    class Insert : public iEditAddIn {
    public:
        bool Init(long id, RichTextBox* box, bool) override {
            inits << id;
            return box != nullptr;
        }
        bool Start(long id, RichTextBox* box, bool isRtf) override {
            starts << id;
            rtf = isRtf;
            box->SetSelText(QStringLiteral("«Adresse.NAME1»"));
            return false;
        }
        void Dispose(long id) override { disposed << id; }
        QList<long> inits, starts, disposed;
        bool rtf = false;
    };
    // Turns the box down in Init. It counts Dispose calls because an add-in that was refused must
    // not be disposed either.
    class Refuse : public iEditAddIn {
    public:
        bool Init(long, RichTextBox*, bool) override { return false; }
        bool Start(long, RichTextBox*, bool) override { return false; }
        void Dispose(long) override { ++disposed; }
        int disposed = 0;
    };
    long Count() override { return 2; }
    bool AddIn(long index, QString& tip, int& style, long& position, QIcon&, iEditAddIn*& addIn) override {
        // The window presets both values before it asks: style 0 and a position equal to the
        // index. An add-in that leaves them alone gets these.
        EXPECT_EQ(style, 0);
        EXPECT_EQ(position, index);
        tip = index == 1 ? QStringLiteral("Variablen einfügen") : QStringLiteral("Nein");
        // The cast gives both branches the same pointer type, without which the conditional would
        // not compile. The add-ins are members of the provider, so the provider must outlive the
        // window that calls them.
        addIn = index == 1 ? static_cast<iEditAddIn*>(&insert) : &refuse;
        return true;
    }
    // An index that was never given an id answers 0, the default of QMap::value.
    long AddInID(long index) const override { return ids.value(index); }
    void SetAddInID(long index, long id) override { ids[index] = id; }
    Insert insert;
    Refuse refuse;
    QMap<long, long> ids;
};

TEST(BigEdit, AddInButtonsWorkAtTheCaretAndAreDisposedWithTheWindow) {
    Provider provider;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([&](QWidget& w) {
        frmBigEdit& f = Editor(w);
        ASSERT_EQ(f.AddInIds().size(), 1);  // the refusing add-in has no button
        const long id = f.AddInIds().front();
        EXPECT_EQ(provider.AddInID(1), id);  // told before Init
        EXPECT_EQ(provider.insert.inits, QList<long>{id});
        QAction* button = f.AddInAction(id);
        EXPECT_EQ(button->toolTip(), QStringLiteral("Variablen einfügen"));
        EXPECT_FALSE(f.VariablesButton()->isVisibleTo(&f));  // no variables offered
        QTextCursor c = f.Editor()->textCursor();
        // Position 4 is the end of "Für ". The call starts with the caret at 0, so the variable
        // lands behind the blank only if the button uses the caret as it stands at the click.
        c.setPosition(4);
        f.Editor()->setTextCursor(c);
        button->trigger();
        EXPECT_EQ(provider.insert.starts, QList<long>{id});
        f.cmdOK()->click();
    });
    QString text = QStringLiteral("Für ");
    long selStart = 0;
    ASSERT_TRUE(Common().BigEdit(QStringLiteral("Vermerke"), text, selStart, false, QString(), 0, {}, 0, &provider));
    EXPECT_EQ(text, QStringLiteral("Für «Adresse.NAME1»"));
    // The caret ends behind the inserted variable: 4 characters of "Für " and 15 of the variable
    // make 19, the length of the text.
    EXPECT_EQ(selStart, text.size());
    EXPECT_FALSE(provider.insert.rtf);
    // Both lists hold the one id, so the add-in was disposed exactly once, and under the id it was
    // started with.
    EXPECT_EQ(provider.insert.disposed, provider.insert.starts);
    EXPECT_EQ(provider.refuse.disposed, 0);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("BigEdit"));

    // Display only: the add-in buttons cannot change the text.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        frmBigEdit& f = Editor(w);
        // The accepted add-in keeps its button in display mode, so there is an id to look up here;
        // the button is only disabled.
        EXPECT_FALSE(f.AddInAction(f.AddInIds().front())->isEnabled());
        f.reject();
    });
    EXPECT_FALSE(Common().BigEdit(QString(), text, selStart, true, QString(), 0, {}, 2, &provider));
}

TEST(BigEdit, VariablesGoInAtTheCaretAndTheLargerEditorButtonIsGone) {
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        frmBigEdit& f = Editor(w);
        EXPECT_FALSE(f.findChild<tlRTF*>()->BigEditAction()->isVisible());
        ASSERT_TRUE(f.VariablesButton()->isVisibleTo(&f));
        const QList<QAction*> items = f.VariablesButton()->menu()->actions();
        // One menu entry for each variable in the list, in the order given, so the second entry
        // inserts «T».
        ASSERT_EQ(items.size(), 2);
        f.Editor()->moveCursor(QTextCursor::End);
        items[1]->trigger();
        f.cmdOK()->click();
    });
    QString text = QStringLiteral("Stand: ");
    long selStart = 0;
    ASSERT_TRUE(Common().BigEdit(QStringLiteral("Test"), text, selStart, true, QString(), 10080,
                                 {QStringLiteral("«D»"), QStringLiteral("«T»")}, 0, nullptr));
    // Read back through a box, as the result is RTF and the variable's quotation marks may be
    // written there as escapes.
    RichTextBox back;
    back.SetTextRTF(text);
    EXPECT_EQ(back.Text().trimmed(), QStringLiteral("Stand: «T»"));
}

TEST(BigEdit, ThePrintButtonPrintsTheTextOnTheGivenPrinter) {
    // The recorder takes the print jobs so that the test can read them, and must exist before the
    // button in the script is triggered.
    DruckTest::Recorder recorder;
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) {
        frmBigEdit& f = Editor(w);
        ASSERT_TRUE(f.PrintAction()->isVisible());
        EXPECT_EQ(f.PrinterName(), QStringLiteral("Fax"));
        f.PrintAction()->trigger();
        // Printing does not depend on OK: the window is cancelled afterwards, BigEdit answers
        // false, and the job has still been printed.
        f.reject();
    });
    QString lines;
    for (int i = 1; i <= 120; ++i) lines += QStringLiteral("Zeile %1\r\n").arg(i);
    QString text = lines;
    long selStart = 0;
    EXPECT_FALSE(Common().BigEdit(QStringLiteral("Notiz"), text, selStart, false, QStringLiteral("Fax"), 0, {}, 0, nullptr));
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    const PrintJob& job = recorder.Jobs().front();
    EXPECT_EQ(job.settings.printer, QStringLiteral("Fax"));
    EXPECT_EQ(job.settings.docName, QStringLiteral("Notiz"));
    ASSERT_GE(job.pages.size(), 2u);  // 120 lines run on over the pages
    QString printed;
    for (const PrintPage& p : job.pages)
        for (const PrintOp& op : p.ops) printed += op.text + QLatin1Char('\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("Zeile 1\n")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Zeile 120")));
    EXPECT_EQ(text, lines);  // cancelled: unchanged
}

}  // namespace
