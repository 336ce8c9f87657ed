// Wiring of the fields' own callbacks: entry-field keys and changes, spin buttons, rich-text
// keys, the check list's menu, list tooltips and label clicks.
#include "wizard/frmTLAssistent.h"

#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/ControlKeys.h"
#include "platform/widgets/controls/DropArgs.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlRTF.h"
#include "wizard/RichTextKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

#include <functional>

namespace {

// An application-wide filter that hands Ctrl+Tab and Ctrl+Shift+Tab to the window first.
class CtrlTabGate : public QObject {
public:
    // The decision is passed in as a function, so the gate knows only the key combination. The
    // function's result becomes the filter's result: true swallows the key, false lets it travel
    // on.
    CtrlTabGate(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handle)
        : QObject(parent), m_handle(std::move(handle)) {}

protected:
    // A filter on the application object sees an event before the receiver and the receiver's own
    // filters do, which is what puts the window ahead of Qt's tab handling.
    bool eventFilter(QObject* watched, QEvent* e) override {
        return QtEdge::Call("CtrlTabGate", "eventFilter", false, [&]() -> bool {
            if (e->type() != QEvent::KeyPress) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            // Qt reports Shift+Tab as Key_Backtab, so both keys must be tested to catch
            // Ctrl+Shift+Tab.
            if ((ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) || !(ke->modifiers() & Qt::ControlModifier))
                return false;
            return m_handle(watched, ke);
    
        });
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> m_handle;
};

}  // namespace

// Creates the gate once, owned by the wizard, and installs it on every call. Repeated calls are
// harmless because Qt removes an installed filter before adding it again, so the key is never
// handled twice.
void frmTLAssistent::InstallCtrlTabGate() {
    if (!m_ctrlTabGate) {
        m_ctrlTabGate = new CtrlTabGate(this, [this](QObject* watched, QKeyEvent* ke) {
            QWidget* focus = QApplication::focusWidget();
            // The application filter sees the same key for every object it is delivered to,
            // parents included. Accepting only the delivery to the focus widget handles it once,
            // and the ancestor test leaves other windows alone.
            if (!m_loaded || !focus || watched != focus || !isAncestorOf(focus)) return false;
            QString collection;
            long index = 0;
            if (!RegisteredControl(focus, &collection, &index) || collection != QLatin1String("txtField")) return false;
            // The window's key preview first, as for every key, then the box's own keys.
            int keyCode = ControlKeys::KeyCode(*ke);
            int shift = ControlKeys::Shift(*ke);
            // Form_KeyDown takes the code by reference and can set it to 0 to consume the key; the
            // box then gets nothing. The key is swallowed either way, so it never moves the focus
            // by itself.
            Form_KeyDown(keyCode, shift);
            if (keyCode != 0) FieldKeyDown(focus, keyCode, shift);
            return true;
        });
    }
    // Installing again puts the gate in front of filters installed since.
    qApp->installEventFilter(m_ctrlTabGate);
}

void frmTLAssistent::ConnectFieldEvents(QWidget* w, const QString& collection, long index) {
    if (collection == QLatin1String("TLText")) {
        if (auto* t = qobject_cast<TLText*>(w)) {
            // Key code and shift state are references all the way through: TLText_KeyDown sets the
            // code to 0 when it has stepped the number, and the field sees that.
            connect(t, &TLText::KeyDown, this, [this, index](int& keyCode, int& shift) { TLText_KeyDown(index, keyCode, shift); });
            connect(t, &TLText::FKey, this, [this, index](int fKeyNumber) { TLText_FKey(index, fKeyNumber); });
            connect(t, &TLText::Change, this, [this, index] { TLText_Change(index); });
            connect(t, &TLText::Validate, this, [this, index](bool& cancel) { TLText_Validate(index, cancel); });
        }
    } else if (collection == QLatin1String("UpDown")) {
        // Text and spin value write to each other, and two flags break the circle. If the spin
        // goes from 4 to 5, UpDown_Change writes "5" with m_spinWriting set, so TLText_Change
        // leaves the spin alone but still validates and raises the change.
        if (auto* spin = qobject_cast<QScrollBar*>(w)) connect(spin, &QScrollBar::valueChanged, this, QtEdge::Slot("frmTLAssistent", "UpDown_Change", [this, index] { UpDown_Change(index); }));
    } else if (collection == QLatin1String("txtRTF")) {
        // The editor's tool commands are the owner's business of other windows: ignored here.
        if (auto* r = qobject_cast<tlRTF*>(w)) connect(r, &tlRTF::BigEdit, this, [this, r] { OpenLargerEditor(r); });
    } else if (collection == QLatin1String("txtField")) {
        InstallCtrlTabGate();
    } else if (collection == QLatin1String("lstBox") || collection == QLatin1String("lstChecked")) {
        // Tooltips follow the mouse without a button held.
        if (auto* l = qobject_cast<QListWidget*>(w)) l->viewport()->setMouseTracking(true);
    }
}

// The type test comes first so that the many other events skip the climb through the parents.
// Controls with an index below 1 are not page elements and are passed over.
bool frmTLAssistent::FieldEventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::FocusIn)
        return false;
    QString collection;
    long index = 0;
    QWidget* ctrl = RegisteredControl(watched, &collection, &index);
    if (!ctrl || index < 1) return false;

    if (type == QEvent::FocusIn) {
        // Each entry into a text box moves the gate to the front again, ahead of application
        // filters installed since the last time.
        if (collection == QLatin1String("txtField")) InstallCtrlTabGate();
        return false;
    }

    if (type == QEvent::ShortcutOverride) {
        // The rich-text box's own keys come to it as key presses, not as shortcuts of the
        // window, the main window or the MDI area (Ctrl+S, Ctrl+Tab, ...).
        if (collection != QLatin1String("txtField") || watched != QApplication::focusWidget()) return false;
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (RichTextKeys::ForKey(ControlKeys::KeyCode(*ke), ControlKeys::Shift(*ke)) == RichTextKeys::Action::None)
            return false;
        // Accepting the override tells Qt to deliver the key as a normal key press instead of
        // triggering a shortcut; returning true keeps the box from judging the override again.
        e->accept();
        return true;
    }

    const auto* me = static_cast<QMouseEvent*>(e);
    if (auto* list = qobject_cast<QListWidget*>(ctrl); list && watched == list->viewport()) {
        // Mouse positions are relative to the viewport, while the handlers expect them relative to
        // the list. With a frame one pixel wide, viewport point (0, 0) becomes (1, 1).
        const QPoint p = list->viewport()->mapTo(list, me->position().toPoint());
        if (type == QEvent::MouseMove) {
            List_MouseMove(list, DropArgs::Buttons(me->buttons()), p.x(), p.y());
        } else if (type == QEvent::MouseButtonRelease && collection == QLatin1String("lstChecked")) {
            // On a release, buttons() no longer contains the button that was let go, so button()
            // is passed here, unlike in the move case.
            lstChecked_MouseUp(index, DropArgs::Buttons(me->button()), VirtualKeys::ShiftState(me->modifiers()),
                               float(Units::PixelsToTwipsX(p.x())), float(Units::PixelsToTwipsY(p.y())));
        }
        return false;
    }
    // The label keeps receiving the mouse while the button is held, so a release can arrive from
    // outside it. The rectangle test makes pressing, dragging away and letting go no click.
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && collection == QLatin1String("lblLabel") &&
        watched == ctrl && ctrl->rect().contains(me->position().toPoint())) {
        lblLabel_Click(index);
        return false;
    }
    // The double click may land on the box's viewport, so the registered control is handed on, not
    // the watched object. Returning true withholds the event from the box.
    if (type == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton && collection == QLatin1String("txtField")) {
        OpenLargerEditor(ctrl);
        return true;
    }
    return false;
}

// The last stage for a key the gate caught, after Form_KeyDown has left it standing. A widget that
// is not part of a numbered txtField leaves key code and shift state unchanged.
void frmTLAssistent::FieldKeyDown(QWidget* focus, int& keyCode, int& shift) {
    QString collection;
    long index = 0;
    QWidget* ctrl = RegisteredControl(focus, &collection, &index);
    if (!ctrl || index < 1 || collection != QLatin1String("txtField")) return;
    if (auto* box = qobject_cast<QTextEdit*>(ctrl)) txtField_KeyDown(index, box, keyCode, shift);
}
