/*
 * Turns one stored definition into a push button in the column and carries out its clicks and menu
 * commands. Init writes the program ID and argument string onto the control as properties; ProgID,
 * Args and the click handler read them from there, so a changed configuration takes effect without
 * a new object. Mouse moves and right presses come in through the event filter, clicks and state
 * changes through signals. Moving or deleting the button gives up the control first and then lets
 * the column rebuild itself from its store.
 */
#include "shell/clsExtraButton.h"

#include "core/TLStart.h"
#include "platform/base/ProgItem.h"
#include "platform/base/QtEdge.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/WordWrapButton.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/ButtonDefinition.h"
#include "shell/clsExpressAction.h"
#include "shell/clsExtraButtons.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"

#include <QMouseEvent>

namespace {
// Null without a shell host or when its main window is not a frmMain. Init then leaves the button
// enabled and visible and follows no state changes.
clsMainCode* MainCode() {
    IShellHost* host = TLStart::ShellHost();
    auto* main = host ? qobject_cast<frmMain*>(host->MainWindow()) : nullptr;
    return main ? &main->Code() : nullptr;
}
}  // namespace

clsExtraButton::clsExtraButton(QObject* parent) : QObject(parent) {}

clsExtraButton::~clsExtraButton() { GiveUpControl(); }

// A second call does nothing, because the empty name marks the control as given up. The destructor
// can therefore call it after a menu command already has.
void clsExtraButton::GiveUpControl() {
    if (m_controlName.isEmpty()) return;
    m_controlName.clear();
    if (!m_button) return;
    // The control may be inside its own event (its menu started the rebuild): it leaves the
    // window's controls at once and is deleted afterwards.
    m_button->removeEventFilter(this);
    m_button->disconnect(this);
    // The old control lives on until its deferred deletion. Without its name, findChild in Init
    // cannot pick it up for the rebuilt button with the same index.
    m_button->setObjectName(QString());
    m_button->hide();
    m_button->deleteLater();
    m_button = nullptr;
}

void clsExtraButton::SetHeight(long h) {
    if (h >= 1 && h <= 3) m_height = h;
}

// Read from the control each time, so it follows a new configuration. After GiveUpControl it is 0,
// while Index keeps its value.
long clsExtraButton::ProgID() const { return m_button ? long(m_button->property("HelpContextID").toLongLong()) : 0; }
QString clsExtraButton::Args() const { return m_button ? m_button->property("Tag").toString() : QString(); }

bool clsExtraButton::Init(clsExtraButtons* buttonCollection, QWidget* frm, QWidget* container, long index,
                          QWidget* nachControl, const QString& information, bool canConfigure) {
    m_collection = buttonCollection;
    m_frm = frm;
    m_canConfigure = canConfigure;
    m_index = index;
    m_controlName = QStringLiteral("btnExtra") + QString::number(index);
    if (!frm || !container) return false;

    // A button of this name already on the window is taken over; otherwise a new one is made in
    // the container.
    QPushButton* b = frm->findChild<QPushButton*>(m_controlName);
    if (!b) b = new WordWrapButton(container);
    b->setObjectName(m_controlName);
    m_button = b;

    const ButtonDefinition d = ButtonDefinition::ParseWithHeight(information);
    m_height = d.Height;
    const QFont font = Common().RtmFont(4);
    b->setFont(font);
    const long row = Common().TextHeight(QStringLiteral("A"), font);
    // Each button starts 60 twips below the previous one. At 15 twips per pixel, a predecessor at
    // y 40 with height 20 ends at 900 twips, so this one starts at 960 twips, or 64 pixels.
    const long top = nachControl ? Units::PixelsToTwipsY(nachControl->y() + nachControl->height()) + 60 : 0;
    // Height() is used rather than m_height, because the stored value may lie outside 1 to 3. With
    // height 2, a text row of 195 and a border of 60 the button is 450 twips high.
    b->setGeometry(0, Units::TwipsToPixelsY(int(top)), container->contentsRect().width(),
                   Units::TwipsToPixelsY(int(Height() * row + TLStart::BorderWidth)));
    // A click on the button leaves the focus in the field the user was working in.
    b->setFocusPolicy(Qt::NoFocus);
    // Without tracking Qt reports moves only while a mouse button is held, and TheButton_MouseMove
    // could not note the focused field before a click.
    b->setMouseTracking(true);
    b->setText(d.Caption);
    b->setToolTip(clsToolTips::PlainTip(d.Tooltip));
    b->setProperty("velinorTip", d.Tooltip);  // as written, for the configuration
    b->setProperty("HelpContextID", qlonglong(d.ProgID));
    b->setProperty("Tag", d.Args);
    b->setEnabled(true);
    b->setVisible(true);
    // An ID without a program item keeps the button enabled and visible.
    clsMainCode* main = MainCode();
    if (main && main->ProgItems()) {
        if (ProgItemPtr item = main->Item(d.ProgID)) {
            b->setEnabled(item->ProgState & ProgItem::Enabled);
            b->setVisible(item->ProgState & ProgItem::Visible);
        }
    }
    b->installEventFilter(this);
    connect(b, &QPushButton::clicked, this, QtEdge::Slot("clsExtraButton", "TheButton_Click", this, &clsExtraButton::TheButton_Click));
    m_mainCode = main;
    if (main) connect(main, &clsMainCode::ProgIDState, this, &clsExtraButton::MainCode_ProgIDState);
    return true;
}

// The ID is compared at the time of the signal, so a button that has been given another function
// follows that function's state.
void clsExtraButton::MainCode_ProgIDState(long progID, long state) {
    if (!m_button || progID != ProgID()) return;
    m_button->setEnabled(state & ProgItem::Enabled);
    m_button->setVisible(state & ProgItem::Visible);
}

void clsExtraButton::TheButton_Click() {
    if (!m_button) return;
    // The focus goes back to the remembered field before the function starts.
    if (m_collection) Common().SafeSetFocus(m_collection->LastActiveControl());
    clsExpressAction().Go(ProgID(), TLStart::ArgsToDict(Args(), true));
}

void clsExtraButton::TheButton_MouseMove() {
    if (m_collection) m_collection->RememberActiveControl();
}

void clsExtraButton::TheButton_MouseDown(int button, int, double x, double y) {
    if (!m_canConfigure || button != 2 || !m_button || !m_collection) return;
    // The column can be destroyed while the menu is open, so it is held in a guarded pointer and
    // tested afterwards.
    const QPointer<clsExtraButtons> column = m_collection;
    QWidget* container = m_button->parentWidget();
    // While a wizard is open the buttons keep their places.
    const QString fixed = column->Configuring() ? QStringLiteral("#100") : QString();
    const QStringList entries{Common().RtmText(113),
                              QStringLiteral("&Konfigurieren"),
                              fixed + QStringLiteral("&Zurücksetzen"),
                              QStringLiteral("-"),
                              fixed + Common().RtmText(108),
                              fixed + QStringLiteral("Nach &oben"),
                              fixed + QStringLiteral("Nach &unten")};
    const QPoint at = container ? container->pos() + m_button->pos() : m_button->pos();
    QString choice;
    const long r = TLStart::ShowPopUpMenue(long(Units::PixelsToTwipsX(at.x()) + x), long(Units::PixelsToTwipsY(at.y()) + y),
                                           1, choice, entries);
    if (!column) return;
    // Asked again, because a wizard may have opened or closed while the menu was showing.
    const bool fixedNow = column->Configuring();
    // The result is the position in entries counted from 1. The separator takes number 4, so
    // deleting is 5.
    switch (r) {
    case 1: TheButton_Click(); break;
    case 2: column->ConfigThisButton(this); break;
    case 3:
        if (!fixedNow && column->AskReset(this)) m_controlName.clear();
        break;
    case 5: {
        if (fixedNow || !m_button) break;
        const QString prompt =
            QStringLiteral("Express-Funktion \"") + Common().StripAccel(m_button->text()) + QStringLiteral("\" jetzt löschen?");
        if (Common().MsgBox(prompt, MB::YesNo | MB::Question, Common().StripAccel(Common().RtmText(108))) != MB::IdYes) break;
        // The index outlives this call; Remove reads it to find the stored definition.
        GiveUpControl();
        column->Remove(this);
        break;
    }
    case 6:
        // Tested before the control is given up: Reorder turns down the first button going up and
        // rebuilds nothing, which would leave the column without this control.
        if (fixedNow || m_index < 2) break;
        GiveUpControl();
        column->Reorder(m_index, true);
        break;
    case 7:
        if (fixedNow || m_index >= column->Count()) break;
        GiveUpControl();
        column->Reorder(m_index, false);
        break;
    default: break;
    }
}

// A right press is consumed here and does not reach the button; moves and other presses pass on to
// it.
bool clsExtraButton::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("clsExtraButton", "eventFilter", false, [&]() -> bool {
        if (watched != m_button) return false;
        if (e->type() == QEvent::MouseMove) {
            TheButton_MouseMove();
        } else if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::RightButton) {
                // Bit mask of the held keys: Shift 1, Ctrl 2, Alt 4, so Shift with Ctrl gives 3.
                const int shift = (me->modifiers() & Qt::ShiftModifier ? 1 : 0) | (me->modifiers() & Qt::ControlModifier ? 2 : 0) |
                                  (me->modifiers() & Qt::AltModifier ? 4 : 0);
                TheButton_MouseDown(2, shift, me->position().x() * Units::TPPX(), me->position().y() * Units::TPPY());
                return true;
            }
        }
        return false;
    });
}
