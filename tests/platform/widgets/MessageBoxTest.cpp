/*
 * Message boxes are checked here at two levels. Calls through Common() meet a scripted driver,
 * which hands back answers queued beforehand and records the title and flags it was given.
 * QtDialogDriver opens a real QMessageBox, which blocks the caller in an event loop of its own;
 * those tests therefore start a zero-delay timer before the call, and its lambda finds the active
 * modal box, notes what it shows and clicks a button to end it. What the lambda noted is compared
 * once the call has returned.
 */
#include "MarkupBait.h"
#include "TestEnv.h"

#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/QtDialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MsgBox, GoesThroughTheDialogDriverWithTheDefaultTitle) {
    // The answers are used up in this order, one for each MsgBox call below, so they must be
    // queued before the first call. The second, 6 | 2048, is 2054 and has to come back with both
    // parts intact.
    TestEnv::Dialogs() << 7 << (6 | 2048);
    EXPECT_EQ(Common().MsgBox(QStringLiteral("Speichern?"), 4 + 32), 7);
    EXPECT_EQ(Common().MsgBox(QStringLiteral("Hinweis"), 4 + 64 + 2048, QStringLiteral("Titel")), 6 | 2048);
    const auto& shown = TestEnv::Dialogs().ShownDialogs();
    // This stops the test before shown[1] could be read from a shorter list.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, Env().AppTitle());
    // 4 + 32 arrives as 36: the flags reach the driver unchanged.
    EXPECT_EQ(shown[0].flags, 36);
    EXPECT_EQ(shown[1].title, QStringLiteral("Titel"));
}

// A row of the table: the flags passed in, what the box must then show, what the test does to it
// (clickIndex, tick) and the answer expected. Both indexes count the buttons from left to right,
// starting at 0.
struct BoxCase {
    int flags;
    QMessageBox::Icon icon;
    QStringList buttons;  // in order
    int defaultIndex;
    bool dontShowBox;
    int clickIndex;
    bool tick;
    int answer;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter; without it
// a failing row would be shown as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << "flags " << c.flags; }

class QtMessageBoxTable : public testing::TestWithParam<BoxCase> {};

// The production box: icons, buttons, default button, the "do not show again" box and the answer.
TEST_P(QtMessageBoxTable, ShowsWhatTheFlagsAskAndAnswersWithTheSystemValues) {
    const BoxCase c = GetParam();
    QStringList seenButtons;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int seenDefault = -1;
    bool seenBox = false;
    // This must be queued before driver.MessageBox(), which does not return until a button is
    // clicked. The variables captured by reference outlive the call.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenIcon = box->icon();
        const auto buttons = box->buttons();
        QList<QAbstractButton*> ordered;
        for (QAbstractButton* b : box->findChildren<QPushButton*>())
            if (buttons.contains(b)) ordered << b;
        // The order of findChildren() says nothing about the place on screen, so the buttons are
        // sorted by their x position; the indexes of the row depend on that.
        std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        for (auto* b : ordered) seenButtons << b->text();
        // indexOf() gives -1 when the box has no default button, which matches no row.
        seenDefault = static_cast<int>(ordered.indexOf(box->defaultButton()));
        seenBox = box->checkBox() != nullptr;
        // The tick has to be set before the click, because the click ends the box and fixes the
        // answer.
        if (box->checkBox() && c.tick) box->checkBox()->setChecked(true);
        ordered[c.clickIndex]->click();
    });
    QtDialogDriver driver;
    const int answer = driver.MessageBox({QStringLiteral("Text\rZweite Zeile"), c.flags, QStringLiteral("T"), false});
    EXPECT_EQ(seenIcon, c.icon);
    EXPECT_EQ(seenButtons, c.buttons);
    EXPECT_EQ(seenDefault, c.defaultIndex);
    EXPECT_EQ(seenBox, c.dontShowBox);
    EXPECT_EQ(answer, c.answer);
}

const QStringList kOK{QStringLiteral("OK")};
const QStringList kYesNo{QStringLiteral("&Ja"), QStringLiteral("&Nein")};

// For 4 + 48 + 256 the box is a warning with Ja and Nein and the second button as default;
// clicking index 1 answers 7. A ticked box adds 2048 to the button's value, so 64 + 2048 with OK
// answers 2049, while the row 4 + 256 + 2048 leaves the box unticked and answers a plain 6.
INSTANTIATE_TEST_SUITE_P(
    Flags, QtMessageBoxTable,
    testing::Values(BoxCase{16, QMessageBox::Critical, kOK, 0, false, 0, false, 1},
                    BoxCase{48, QMessageBox::Warning, kOK, 0, false, 0, false, 1},
                    BoxCase{64, QMessageBox::Information, kOK, 0, false, 0, false, 1},
                    BoxCase{4, QMessageBox::NoIcon, kYesNo, 0, false, 0, false, 6},
                    BoxCase{4 + 32, QMessageBox::Question, kYesNo, 0, false, 1, false, 7},
                    BoxCase{4 + 48 + 256, QMessageBox::Warning, kYesNo, 1, false, 1, false, 7},
                    BoxCase{64 + 2048, QMessageBox::Information, kOK, 0, true, 0, true, 1 | 2048},
                    BoxCase{4 + 256 + 2048, QMessageBox::NoIcon, kYesNo, 1, true, 0, false, 6},
                    BoxCase{1, QMessageBox::NoIcon, QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")}, 0, false, 1, false, 2}));

// A record value or a server's text in a message is shown as written: no picture is loaded, and
// a link in it is no link.
TEST(QtMessageBoxText, MarkupInTheTextIsShownAsWritten) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // This is the object name Qt itself gives the text label inside a QMessageBox.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label)) shown = a->text(QAccessible::Name);
        // A click where the link's words stand.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() / 4, label->height() - 4));
        // Whatever the click set off gets its turn here, before the box closes and the bait is
        // checked.
        QApplication::processEvents();
        box->buttons().front()->click();
    });
    QtDialogDriver driver;
    EXPECT_EQ(driver.MessageBox({bait.Text(), 64, QStringLiteral("T"), false}), 1);
    QString expected = bait.Text();
    // The box turns carriage returns into line feeds, so the expected text is converted the same
    // way; the markup in it stays untouched.
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(bait.Touched());
    EXPECT_TRUE(bait.OpenedUrls().isEmpty());
}

TEST(DialogDriver, AScriptedWindowActionAnswersAModalWindow) {
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Probe"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    // The action is handed the window once ExecModal() gets it. Clicking the real button runs the
    // connection to accept(), so the result comes from the dialog itself and not from the script.
    TestEnv::Dialogs() << ScriptedDialogDriver::WindowAction([](QWidget& w) { w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
    EXPECT_EQ(Dialogs().ExecModal(dlg, QStringLiteral("Probe")), QDialog::Accepted);
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().kind, QStringLiteral("Probe"));
}

}  // namespace
