// The progress note of the runtime.
#include "MarkupBait.h"
#include "TestEnv.h"

#include "platform/base/TLError.h"
#include "platform/widgets/clsInfoWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(InfoWindow, ShowsTextCancelAndCloseBoxRaiseAbbruch) {
    clsInfoWindow info;
    // The spy has to exist before the first close attempt, as it counts just the signals raised
    // after it was attached.
    QSignalSpy abbruch(&info, &clsInfoWindow::Abbruch);
    info.SetCaption(QStringLiteral("Programm-Update"));
    info.SetText(QStringLiteral("Es wird geprüft..."));
    info.Show(0);
    ASSERT_TRUE(info.Visible());
    // This pointer serves until info.Close(), after which Window() answers null.
    QWidget* w = info.Window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Programm-Update"));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))->isVisible());
    // Without a cancel button the close box does nothing.
    w->close();
    EXPECT_TRUE(info.Visible());
    EXPECT_EQ(abbruch.count(), 0);

    info.SetAllowCancel(true);
    info.SetText(QStringLiteral("42% von update.zip bereits geladen..."));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblInfo"))->text(), QStringLiteral("42% von update.zip bereits geladen..."));
    w->findChild<QPushButton*>(QStringLiteral("cmdAbbruch"))->click();
    w->close();
    // One signal comes from the button and one from the close box, which counts as a cancel once
    // cancelling is allowed.
    EXPECT_EQ(abbruch.count(), 2);
    EXPECT_TRUE(info.Visible());  // the owner closes the note
    info.Close();
    EXPECT_FALSE(info.Visible());
    EXPECT_EQ(info.Window(), nullptr);
}

// The note names a file that a server named: its text is shown as written.
TEST(InfoWindow, MarkupInTheTextIsShownAsWritten) {
    TestMarkup::MarkupBait bait(TestEnv::Folder(QStringLiteral("markup")));
    const QString text = QStringLiteral("42% von ") + bait.Text();
    clsInfoWindow info;
    info.SetText(text);
    info.Show(0);
    ASSERT_TRUE(info.Visible());
    auto* label = info.Window()->findChild<QLabel*>(QStringLiteral("lblInfo"));
    // Pending events run first, so that work the label put off has had its turn before the bait is
    // asked.
    QApplication::processEvents();
    // The label's text() would give back the string as set, whether or not it is drawn as markup.
    // The accessible name gives the text as presented, so markup that was interpreted would make
    // it differ.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), text);
    EXPECT_FALSE(bait.Touched());
    info.Close();
}

TEST(InfoWindow, ShowRefusesWithError401WhileAModalWindowIsOpen) {
    clsInfoWindow info;
    QDialog modal;
    long error = 0;
    // The timer fires inside the event loop of modal.exec(), so Show() runs while the dialog is
    // open. The error is caught in the lambda because exceptions must not travel through Qt's
    // event loop, and reject() then ends exec().
    QTimer::singleShot(0, &modal, [&] {
        try {
            info.Show();
        } catch (const TLError& e) {
            error = e.Number;
        }
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(error, 401);
    // A refused Show() leaves no half-open window behind.
    EXPECT_FALSE(info.Visible());
}

}  // namespace
