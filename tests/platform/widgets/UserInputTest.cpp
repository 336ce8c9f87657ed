// What counts as the user's input, which a run's pass holds back from other windows, the waiting
// notice keeps from the windows behind it and a run's end drops.
#include "TestEnv.h"

#include "platform/base/WorkGuard.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/UserInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(UserInput, CountsWhatComesFromTheUsersHandsAndNothingElse) {
    const struct {
        QEvent::Type type;
        bool input;
    } faelle[] = {
        {QEvent::MouseButtonPress, true},
        {QEvent::MouseButtonRelease, true},
        {QEvent::MouseButtonDblClick, true},
        {QEvent::MouseMove, true},
        {QEvent::KeyPress, true},
        {QEvent::KeyRelease, true},
        {QEvent::ShortcutOverride, true},
        {QEvent::Shortcut, true},
        // Text from a dead key or an input method arrives as this, not as keys.
        {QEvent::InputMethod, true},
        {QEvent::Wheel, true},
        {QEvent::ContextMenu, true},
        {QEvent::TouchBegin, true},
        {QEvent::TouchUpdate, true},
        {QEvent::TouchEnd, true},
        {QEvent::TabletPress, true},
        {QEvent::TabletRelease, true},
        {QEvent::TabletMove, true},
        {QEvent::DragEnter, true},
        {QEvent::DragMove, true},
        {QEvent::Drop, true},
        // A widget's question to the input method, no input.
        {QEvent::InputMethodQuery, false},
        // The pointer over a widget, the window's own state: no input.
        {QEvent::HoverMove, false},
        {QEvent::Enter, false},
        {QEvent::Leave, false},
        {QEvent::Paint, false},
        {QEvent::Timer, false},
        {QEvent::Close, false},
        {QEvent::FocusIn, false},
        {QEvent::WindowActivate, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(IsUserInput(f.type), f.input) << QMetaEnum::fromType<QEvent::Type>().valueToKey(f.type);
}

// Text committed by an input method (a dead key's letter) while a run lets the events pass: the
// field of another window keeps its text, also after the run's end; the field in the run's own
// window takes it.
TEST(UserInput, CountsOnlyPressesAndTheWheelAsTheUserActing) {
    const struct {
        QEvent::Type type;
        bool act;
    } faelle[] = {
        {QEvent::KeyPress, true},
        {QEvent::MouseButtonPress, true},
        {QEvent::MouseButtonDblClick, true},
        {QEvent::Wheel, true},
        // Input, but no act: a moved pointer or a release would bring a shown error back.
        {QEvent::MouseMove, false},
        {QEvent::MouseButtonRelease, false},
        {QEvent::KeyRelease, false},
        {QEvent::ShortcutOverride, false},
        {QEvent::InputMethod, false},
        {QEvent::ContextMenu, false},
        {QEvent::TouchBegin, false},
        {QEvent::DragEnter, false},
        // No input at all.
        {QEvent::HoverMove, false},
        {QEvent::Paint, false},
        {QEvent::Timer, false},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(IsUserAction(f.type), f.act) << QMetaEnum::fromType<QEvent::Type>().valueToKey(f.type);
        if (f.act) {
            EXPECT_TRUE(IsUserInput(f.type)) << "an act that is not input: " << QMetaEnum::fromType<QEvent::Type>().valueToKey(f.type);
        }
    }
}

TEST(UserInput, ARunsPassKeepsInputMethodTextFromOtherWindows) {
    for (const bool eigenes : {false, true}) {
        SCOPED_TRACE(eigenes);
        QWidget lauf, anderes;
        auto* feld = new QLineEdit(eigenes ? &lauf : &anderes);
        auto* layout = new QVBoxLayout(eigenes ? &lauf : &anderes);
        layout->addWidget(feld);
        lauf.show();
        anderes.show();
        {
            WorkGuard::Scope scope;
            RunPulse puls(scope, &lauf);
            QInputMethodEvent* text = new QInputMethodEvent;
            text->setCommitString(QStringLiteral("é"));
            QCoreApplication::postEvent(feld, text);
            QElapsedTimer t;
            t.start();
            // A step of the run long enough for the pulse to let the events pass.
            while (t.elapsed() <= RunPulse::kTaktMs) {
            }
            ASSERT_TRUE(puls.Weiter());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(feld->text(), eigenes ? QStringLiteral("é") : QString());
    }
}
