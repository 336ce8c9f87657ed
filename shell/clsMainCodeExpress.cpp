// The express bar: the user's own buttons in a strip at the main window's right edge. Closed it
// is 300 twips wide with its title; it opens on hover or click and closes 3 s after the mouse
// last moved over it. Its buttons are stored as button definitions under "ExpressBar".
#include "shell/clsMainCode.h"

#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/ProgItem.h"
#include "platform/base/QtEdge.h"
#include "platform/base/SteadyClock.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsSettings.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"
#include "shell/ButtonDefinition.h"
#include "shell/ButtonStore.h"
#include "shell/clsExpressAction.h"
#include "shell/clsExpressConfig.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QPointer>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {
// Works as a small state machine over m_barWidth, m_isOpen, m_isClosing and m_myTimer. A hover or
// click goes through OpenBar, which sets the full width and hands out the window's timer; its
// timeout leads through MyTimer_Timer and ExpressCloseStep to FinishClose. A width under kClosed
// means that the bar is hidden, and the move and click handlers then return at once. Element 0 of
// cmdExpress is the template, so a user button's index is also its place in ButtonStore, and a
// deletion or swap there is followed by ReloadButtons. InitExpressBar has to come first: it reads
// the settings and connects the timer.
const QString kFree = QStringLiteral("(frei)");
const QString kFreeTip = QStringLiteral("Dieser Button ist nicht konfiguriert");
constexpr long kClosed = 300;
constexpr long kMaxButtons = 255;
constexpr int kCloseDelay = 3000;

QString Setting(const char* name) { return QString::fromLatin1(name); }

// The rest of the click that closed the bar: for the double-click time every mouse press and
// release outside the bar is swallowed, so that a double click's second press does not press
// what the closed bar uncovered.
class ClickRest : public QObject {
public:
    // As a child of the bar the filter goes when the bar does; otherwise the single shot ends it.
    // Qt drops the filter from the application when the object is destroyed, so nothing has to
    // remove it.
    explicit ClickRest(QWidget* bar) : QObject(bar), m_bar(bar) {
        qApp->installEventFilter(this);
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease) return false;
        // An application filter also sees events sent to objects that are no widgets, such as the
        // window object behind a widget. Those pass, as do presses on the bar itself and on its
        // buttons.
        auto* w = qobject_cast<QWidget*>(o);
        return w && m_bar && w != m_bar && !m_bar->isAncestorOf(w);
    }

private:
    QPointer<QWidget> m_bar;
};

// Rounds to whole twips before converting, halves away from zero: 1679.5 becomes 1680 twips.
int PxX(double twips) { return Units::TwipsToPixelsX(static_cast<int>(std::lround(twips))); }
int PxYRounded(double twips) { return Units::TwipsToPixelsY(static_cast<int>(std::lround(twips))); }
using Units::TwX;
using Units::TwY;

// A missing button or an unset property gives 0, which is the template's place and so never a user
// button's.
long Index(const QPushButton* b) { return b ? static_cast<long>(b->property("Index").toLongLong()) : 0; }
long ButtonProgID(const QPushButton* b) { return static_cast<long>(b->property("HelpContextID").toLongLong()); }
QString ButtonArgs(const QPushButton* b) { return b->property("Tag").toString(); }

// Enabled and visible follow the program item's state bits 2 and 1.
void ApplyState(QPushButton* b, const ProgItemPtr& item) {
    b->setEnabled(item->ProgState & ProgItem::Enabled);
    b->setVisible(item->ProgState & ProgItem::Visible);
}
}  // namespace

// Without the connection made here no timeout reaches MyTimer_Timer, and an open bar would not
// close by itself.
void clsMainCode::InitExpressBar() {
    clsSettings& s = Common().Settings();
    m_expandedWidth = s.GetLong(Setting("ExpressWidth"), 1980);
    m_buttonLines = s.GetLong(Setting("ExpressLines"), 1);
    // A stored value other than 2 falls back to one line, so the menu's switch, 3 - m_buttonLines,
    // gives 2 or 1.
    if (m_buttonLines != 2) m_buttonLines = 1;
    m_alwaysVisible = s.GetBool(Setting("ExpressAlwaysVisible"), false);
    m_animate = s.GetBool(Setting("ExpressAnimate"), true);
    m_autoShow = s.GetBool(Setting("ExpressAutoShow"), true);
    if (m_form && !m_form->cmdExpress.empty()) {
        QPushButton* templ = m_form->cmdExpress[0];
        // The title strip at the left stays free: with the default width the template gets 1980 -
        // 300 = 1680 twips.
        templ->resize(PxX(m_expandedWidth - kClosed), templ->height());
    }
    // The close timer's time is up: the bar closes (MyTimer_Timer does nothing unless a close is
    // pending). A coarse timer may fire up to 5 % early; the bar stays open the whole 3 s.
    if (m_form && m_form->timExpress) {
        m_form->timExpress->setTimerType(Qt::PreciseTimer);
        // Connected once, however often the bar is set up.
        disconnect(m_form->timExpress, &QTimer::timeout, this, nullptr);
        connect(m_form->timExpress, &QTimer::timeout, this, QtEdge::Slot("clsMainCode", "MyTimer_Timer", this, &clsMainCode::MyTimer_Timer));
    }
}

bool clsMainCode::ExpressTimerRunning() const { return m_myTimer && m_myTimer->isActive(); }

void clsMainCode::SetBarWidth(long twips) {
    // The exact twips are kept for the state checks and the resizing, while the widget gets whole
    // pixels and at least one.
    m_barWidth = twips;
    if (m_form && m_form->picExpress) {
        m_form->picExpress->setFixedWidth(qMax(1, PxX(twips)));
        m_form->picExpress->update();
    }
}

// The popup menus need this corner, in twips of the main window, because mouse positions arrive
// relative to the bar or to a button. Without a bar it is the null point.
QPoint clsMainCode::BarOrigin() const {
    if (!m_form || !m_form->picExpress) return QPoint();
    const QPoint p = m_form->picExpress->mapTo(m_form, QPoint(0, 0));
    return QPoint(TwX(p.x()), TwY(p.y()));
}

void clsMainCode::RestartExpressTimer() {
    // A null m_myTimer means that no close is to come, as in the always visible bar, so nothing is
    // started.
    if (!m_myTimer) return;
    m_myTimer->stop();
    m_myTimer->setInterval(kCloseDelay);
    m_myTimer->start();
}

// Only hands out the timer. The caller has to start it with RestartExpressTimer, or the bar stays
// open until something else closes it.
void clsMainCode::OpenBar() {
    m_isOpen = true;
    SetBarWidth(m_expandedWidth);
    if (m_form) m_myTimer = m_form->timExpress;
}

// ---- loading and layout

long clsMainCode::LoadButtons(std::vector<QPushButton*>& buttonArray, const QString& regKey, long maxButtons) {
    if (!m_form || buttonArray.empty()) return 0;
    // The old buttons go first, so that loading starts again at index 1, right behind the
    // template.
    if (&buttonArray == &m_form->cmdExpress) m_form->UnloadExpressButtons();
    const ButtonStore store(regKey);
    long n = store.Count();
    // A stored count is cut to the range from 0 to maxButtons: 300 stored buttons load as 255.
    if (n > maxButtons) n = maxButtons;
    if (n < 0) n = 0;
    for (long i = 1; i <= n; ++i) {
        QPushButton* b = m_form->LoadExpressButton(static_cast<std::size_t>(i));
        if (!b) break;
        // Each button starts out as a free one, so an empty entry in the store leaves a
        // placeholder and the buttons after it keep their indexes.
        b->setText(kFree);
        b->setToolTip(kFreeTip);
        b->setProperty("velinorTip", kFreeTip);
        b->setProperty("HelpContextID", qlonglong(0));
        b->setProperty("Tag", QString());
        b->setEnabled(true);
        b->setVisible(true);
        const QString text = store.Read(i);
        if (text.isEmpty()) continue;
        const ButtonDefinition d = ButtonDefinition::Parse(text);
        b->setText(d.Caption);
        b->setToolTip(clsToolTips::PlainTip(d.Tooltip));
        b->setProperty("velinorTip", d.Tooltip);  // as written, for the configuration
        b->setProperty("HelpContextID", qlonglong(d.ProgID));
        // With no program item for the number, the caption, tip and number still stand, but the
        // button gets no argument string and stays enabled and visible as set above.
        if (ProgItemPtr item = Item(d.ProgID)) {
            b->setProperty("Tag", d.Args);
            ApplyState(b, item);
        }
    }
    return n;
}

void clsMainCode::UnloadButtons() {
    if (m_form) m_form->UnloadExpressButtons();
}

// Loads first and lays out afterwards, because LayoutButtons places only the buttons already in
// cmdExpress.
void clsMainCode::ReloadButtons() {
    if (!m_form) return;
    LoadButtons(m_form->cmdExpress, QStringLiteral("ExpressBar"), kMaxButtons);
    LayoutButtons(m_buttonLines);
}

void clsMainCode::LayoutButtons(long lines) {
    if (!m_form || m_form->cmdExpress.empty()) return;
    m_buttonLines = lines;
    // The row height comes from a sample text in the template's font, so the buttons share one
    // height whatever their captions.
    const long row = Common().TextHeight(QStringLiteral("Abbrechen Abf"), m_form->cmdExpress[0]->font());
    const long h = lines * row + TLStart::BorderWidth;
    long top = 0;
    for (std::size_t i = 1; i < m_form->cmdExpress.size(); ++i) {
        QPushButton* b = m_form->cmdExpress[i];
        // The tops add up in twips and are converted for each button alone, so pixel rounding does
        // not pile up down the bar. With h = 460 the tops are 0, 460 and 920.
        b->setGeometry(b->x(), PxYRounded(top), b->width(), PxYRounded(h));
        top += h;
    }
    (void)Common().Settings().SetLong(Setting("ExpressLines"), lines);
}

// ---- the mouse over the bar

void clsMainCode::ExpressMouseMove(QPushButton* thisButton, int button, int shift, double x, double y) {
    if (!thisButton) return;
    // A button reports positions relative to itself. Adding its place gives bar coordinates, so
    // the hover and resize rules work the same over a button as beside it.
    MyExpressBar_MouseMove(button, shift, x + TwX(thisButton->x()), y + TwY(thisButton->y()));
}

void clsMainCode::MyExpressBar_MouseMove(int, int, double x, double y) {
    if (!m_form || !m_form->picExpress || m_barWidth < kClosed) return;
    // m_inMove turns away a move that arrives while another is still being handled.
    if (m_inMove || m_isClosing || !TLStart::AppActive) {
        // Only a change of y counts as movement. The bar sits at the right edge, so while it
        // narrows, x changes even under a resting pointer.
        if (m_isClosing && y != m_lastY) m_movedWhileClosing = true;
        m_lastY = y;
        return;
    }
    m_inMove = true;
    const double now = SteadyClock::Now();
    if (!(m_hoverTime > 0)) m_hoverTime = now;
    if (m_isOpen && x < 150) m_form->picExpress->setCursor(Qt::SizeHorCursor);
    else m_form->picExpress->unsetCursor();

    if (m_isResizing) {
        // The right edge stands still, so dragging left makes x smaller and the bar wider. Grabbed
        // at 50 with a width of 1980, a move to x = -450 gives 50 + 1980 + 450 = 2480. SetBarWidth
        // keeps the result in m_barWidth, from which the next move counts on.
        long w = std::lround(m_dragStartX + m_barWidth - x);
        if (w < 1000) w = 1000;
        SetBarWidth(w);
        for (std::size_t i = 0; i < m_form->cmdExpress.size(); ++i) {
            QPushButton* b = m_form->cmdExpress[i];
            // The template at index 0 is resized along with the others, and qMax keeps a button
            // placed beyond the new width from getting a negative one.
            b->resize(qMax(0, PxX(w - TwX(b->x()))), b->height());
        }
    } else if (!m_alwaysVisible) {
        // One stray move does not open the bar. After a move at 10.00, one at 10.05 does nothing
        // and one at 10.15 opens it. If the next move comes only at 13.00, the gap is over 2, so
        // the bar stays closed and the hover starts anew from there.
        if (!m_isOpen && m_autoShow && now - m_hoverTime > 0.1) {
            if (now - m_hoverTime < 2) OpenBar();
            m_hoverTime = now;
        }
        if (m_isOpen && m_myTimer) RestartExpressTimer();
    }
    // No path between setting and clearing the flag may return early, or the bar would ignore
    // moves from then on.
    m_inMove = false;
    m_lastY = y;
}

void clsMainCode::MyExpressBar_Click() {
    if (m_barWidth < kClosed) return;
    if (!m_isOpen) {
        OpenBar();
        RestartExpressTimer();
    } else if (!m_alwaysVisible && !m_isClosing) {
        // A click closes at once, animated when so set; the rest of that click goes nowhere
        // (the close swallows it).
        if (!m_myTimer && m_form) m_myTimer = m_form->timExpress;
        // MyTimer_Timer returns at once without m_myTimer, which is why the timer is set just
        // before.
        MyTimer_Timer();
    }
}

void clsMainCode::MyExpressBar_MouseUp(int button, int, double, double) {
    if (button != 1 || !m_isResizing) return;
    m_isResizing = false;
    // The press that began the drag stopped the timer. In the always visible bar there is none,
    // and the bar just stays.
    if (m_myTimer) m_myTimer->start();
    // Only the end of the drag makes the width the one to open to; until then it lives in
    // m_barWidth alone.
    m_expandedWidth = m_barWidth;
    (void)Common().Settings().SetLong(Setting("ExpressWidth"), m_expandedWidth);
}

// ---- closing

std::vector<long> clsMainCode::ExpressCloseWidths(long width) {
    std::vector<long> out;
    // Cut down to full hundreds: 1980 becomes 1900, the step is 1600 / -15 = -106, and the list
    // runs 1900, 1794 and so on down to 310, sixteen widths. The exact 300 is left to FinishClose.
    const long w = (width / 100) * 100;
    // Widths from 300 to 399 end up here and give an empty list, so the bar closes without
    // animation.
    if (w == kClosed) return out;
    const long step = (w - kClosed) / -15;  // C++ division truncates toward zero
    // A step of zero would keep the loop below from ever ending.
    if (step == 0) return out;
    // A start under 300 gives a positive step and the list grows instead: from 0 it climbs by 20
    // up to 300.
    for (long x = w; step < 0 ? x >= kClosed : x <= kClosed; x += step) out.push_back(x);
    return out;
}

void clsMainCode::MyTimer_Timer() {
    if (!m_myTimer) return;
    // Whether the bar closes on a click or by itself while the pointer rests, a click at this
    // moment meant the bar and must not press what the closing bar uncovers.
    if (m_form && m_form->picExpress) new ClickRest(m_form->picExpress);
    m_isClosing = true;
    m_isOpen = false;
    m_myTimer->stop();
    // With the timer given back, a late timeout finds nothing to do until the bar has been opened
    // again.
    m_myTimer = nullptr;
    m_closeWidths = m_animate ? ExpressCloseWidths(m_barWidth) : std::vector<long>();
    m_closeStep = 0;
    if (m_closeWidths.empty()) {
        FinishClose();
        return;
    }
    // Each width stays at least 0.05 s; a move over the bar stops the close.
    if (!m_closeStepTimer) {
        m_closeStepTimer = new QTimer(this);
        m_closeStepTimer->setInterval(50);
        connect(m_closeStepTimer, &QTimer::timeout, this, QtEdge::Slot("clsMainCode", "ExpressCloseStep", this, &clsMainCode::ExpressCloseStep));
    }
    ExpressCloseStep();
    // The first step may already have finished the close. Starting the timer then would leave it
    // running with nothing to stop it.
    if (m_isClosing) m_closeStepTimer->start();
}

void clsMainCode::ExpressCloseStep() {
    if (!m_isClosing) return;
    // Sixteen widths take sixteen calls; the next one finds the list used up and finishes.
    if (m_movedWhileClosing || m_closeStep >= m_closeWidths.size()) {
        FinishClose();
        return;
    }
    SetBarWidth(m_closeWidths[m_closeStep++]);
}

void clsMainCode::FinishClose() {
    if (m_closeStepTimer) m_closeStepTimer->stop();
    // An animated close took its time: the uncovered area is guarded from its end on.
    if (!m_closeWidths.empty() && m_form && m_form->picExpress) new ClickRest(m_form->picExpress);
    // Cleared only after the check above, which tells an animated close from an immediate one by
    // this list.
    m_closeWidths.clear();
    m_closeStep = 0;
    SetBarWidth(kClosed);
    // Has to be reset before the move below is replayed, because MyExpressBar_MouseMove only takes
    // notes while the bar is closing.
    m_isClosing = false;
    if (m_movedWhileClosing) {
        // The moves during the close were only noted. This one stands in for them, so that the
        // hover is judged again for the closed bar.
        MyExpressBar_MouseMove(0, 0, kClosed, 0);
        m_movedWhileClosing = false;
    }
}

// ---- presses and menus

void clsMainCode::MyExpressBar_MouseDown(int button, int shift, double x, double y) {
    if (!m_form || !m_form->picExpress) return;
    if (button == 1) {
        // The left 150 twips of the open bar are the resize grip, the same range in which the move
        // handler shows the resize cursor.
        if (m_isOpen && m_barWidth >= kClosed && x < 150) {
            // The bar must not close in the middle of a drag; MyExpressBar_MouseUp starts the
            // timer again.
            if (m_myTimer) m_myTimer->stop();
            m_isResizing = true;
            m_dragStartX = std::lround(x);
        }
        return;
    }
    if (button != 2) return;
    Q_UNUSED(shift);
    MainPop = true;
    // The close waits while the menu is open and is started again at the end, if there is still a
    // timer by then.
    if (m_myTimer) m_myTimer->stop();
    const auto tick = [](bool on) { return on ? QStringLiteral("#111") : QString(); };
    const bool shown = m_barWidth >= kClosed;
    // A new button needs the bar's buttons loaded and no wizard open.
    const bool canAdd = shown && !m_expressConfig;
    // The order of the entries is tied to the case numbers below, and the separator counts: it is
    // entry 6, so the new function is case 7.
    const QStringList entries{
        shown ? QStringLiteral("&Ausblenden@Sie können die Expressleiste ausblenden, um mehr Arbeitsfläche zu haben")
              : QStringLiteral("&Einblenden@Die Expressleiste bietet Ihnen die Möglichkeit, eigene Funktionen auf Knopfdruck zu definieren"),
        tick(m_autoShow) + QStringLiteral("&Automatisch@Die Expressleiste wird durch eine Mausbewegung aktiviert"),
        tick(m_alwaysVisible) + QStringLiteral("Immer &sichtbar@Die Expressleiste bleibt eingeblendet"),
        tick(m_animate) + QStringLiteral("A&nimieren@Die Expressleiste wird langsam ausgeblendet"),
        tick(m_buttonLines != 1) + QStringLiteral("&Zweizeilig@Hier stellen Sie die Höhe der Schaltflächen ein"),
        QStringLiteral("-"),
        (canAdd ? QString() : QStringLiteral("#100")) + QStringLiteral("&Neue Funktion@Richten Sie eine neue Express-Funktion ein")};
    const QPoint at = BarOrigin();
    QString choice = QStringLiteral("x");
    const long r = TLStart::ShowPopUpMenue(std::lround(at.x() + x), std::lround(at.y() + y), entries.size(), choice, entries);
    MainPop = false;
    QPointer<frmMain> form = m_form;
    switch (r) {
    case 1: StdVerteiler(78, nullptr); break;
    case 2:
        m_autoShow = !m_autoShow;
        (void)Common().Settings().SetBool(Setting("ExpressAutoShow"), m_autoShow);
        break;
    case 3:
        m_alwaysVisible = !m_alwaysVisible;
        if (m_alwaysVisible) {
            if (m_myTimer) m_myTimer->stop();
            // Without a timer a pending close is dropped and later moves start none.
            m_myTimer = nullptr;
            m_isOpen = true;
            SetBarWidth(m_expandedWidth);
        } else {
            SetBarWidth(Common().Settings().GetLong(Setting("ExpressWidth"), 1980));
            // The bar keeps its full width but counts as closed and has no timer. The next click,
            // or a hover if that opens the bar, runs OpenBar and so starts the countdown to the
            // close.
            m_isOpen = false;
        }
        (void)Common().Settings().SetBool(Setting("ExpressAlwaysVisible"), m_alwaysVisible);
        break;
    case 4:
        m_animate = !m_animate;
        (void)Common().Settings().SetBool(Setting("ExpressAnimate"), m_animate);
        break;
    // Switches between 1 and 2: 3 - 1 = 2 and 3 - 2 = 1. LayoutButtons also stores the choice.
    case 5: LayoutButtons(3 - m_buttonLines); break;
    case 7: {
        if (!canAdd || !form) break;
        // The size includes the template, so with four buttons it is 5, which is just the index of
        // the fifth. The limit check therefore takes one off.
        const std::size_t next = form->cmdExpress.size();
        if (long(next) - 1 >= kMaxButtons) break;
        QPushButton* b = form->LoadExpressButton(next);
        if (!b) break;
        b->show();
        LayoutButtons(m_buttonLines);
        // Not kept, the new button holds for this run (the registry has told the user).
        (void)ButtonStore(QStringLiteral("ExpressBar")).SetCount(long(form->cmdExpress.size()) - 1);
        // The wizard comes last, when the button has its place and is counted. Leaving the wizard
        // without a result does not remove the button.
        ConfigButton(b);
        break;
    }
    default: break;
    }
    // The choice may have hidden the bar, which clears m_myTimer, or ended the main window that
    // the timer comes from, so both are checked.
    if (m_myTimer && form) m_myTimer->start();
}

void clsMainCode::ExpressMouseDown(QPushButton* thisButton, int button, int shift, double x, double y) {
    // Only a plain right press on the open bar brings up the button's menu; with a shift state
    // other than 0 nothing happens.
    if (!m_form || !thisButton || button != 2 || shift != 0 || !m_isOpen) return;
    MainPop = true;
    if (m_myTimer) m_myTimer->stop();
    // k counts from 1 like the places in the store, and n leaves out the template.
    const long k = Index(thisButton);
    const long n = long(m_form->cmdExpress.size()) - 1;
    // While a button's wizard is open the buttons keep their places.
    const QString fixed = m_expressConfig ? QStringLiteral("#100") : QString();
    const QStringList entries{Common().RtmText(113),          QStringLiteral("&Konfigurieren"),
                              QStringLiteral("-"),            fixed + Common().RtmText(108),
                              fixed + QStringLiteral("Nach &oben"), fixed + QStringLiteral("Nach &unten")};
    const QPoint at = BarOrigin();
    QString choice = QStringLiteral("x");
    const long r = TLStart::ShowPopUpMenue(std::lround(at.x() + TwX(thisButton->x()) + x),
                                           std::lround(at.y() + TwY(thisButton->y()) + y), 1, choice, entries);
    MainPop = false;
    QPointer<QPushButton> b(thisButton);
    ButtonStore store(QStringLiteral("ExpressBar"));
    switch (r) {
    case 1:
        if (b) ExpressClick(ButtonProgID(b), ButtonArgs(b));
        break;
    case 2:
        if (b) ConfigButton(b);
        break;
    case 4: {
        // The wizard finds its button again by m_configIndex, and a deletion would move another
        // button to that index.
        if (!b || m_expressConfig) break;
        const QString prompt = QStringLiteral("Express-Funktion \"") + Common().StripAccel(b->text()) + QStringLiteral("\" jetzt löschen?");
        if (Common().MsgBox(prompt, MB::YesNo | MB::Question, Common().StripAccel(Common().RtmText(108))) != MB::IdYes) break;
        // The bar shows what is stored: a button not removed stays.
        if (store.RemoveAt(k, n)) ReloadButtons();
        break;
    }
    case 5:
        // The first button has nothing above it to change places with, as the last one has nothing
        // below it.
        if (m_expressConfig || k < 2) break;
        if (store.Swap(k, k - 1)) ReloadButtons();
        break;
    case 6:
        if (m_expressConfig || k >= n) break;
        if (store.Swap(k, k + 1)) ReloadButtons();
        break;
    default: break;
    }
    if (m_myTimer) m_myTimer->start();
}

// ---- configuring and running a button

void clsMainCode::ConfigButton(QPushButton* thisButton) {
    // One wizard at a time, because m_configIndex can remember only one button.
    if (m_expressConfig || !thisButton) return;
    auto* config = new clsExpressConfig(this);
    m_expressConfig = config;
    ArgDictPtr definition = ConvertToDict(ButtonArgs(thisButton), false);
    m_configIndex = Index(thisButton);
    config->SetTooltipLength(100);
    QString caption = thisButton->text();
    // Both captions stand for a button not set up yet, so the wizard starts with an empty caption
    // and tip instead of the placeholder texts.
    if (caption == kFree || caption == QLatin1String("X")) {
        caption.clear();
        thisButton->setToolTip(QString());
        thisButton->setProperty("velinorTip", QString());
    }
    // Connected before Go, so that no result of the wizard is missed.
    connect(config, &clsExpressConfig::AssiReady, this, &clsMainCode::ExpressConfig_AssiReady);
    connect(config, &clsExpressConfig::AssiTerminate, this, &clsMainCode::ExpressConfig_AssiTerminate);
    config->Go(QStringLiteral("Express-Button ") + QString::number(m_configIndex), caption, thisButton->property("velinorTip").toString(), -1,
               ButtonProgID(thisButton), definition, true, nullptr);
}

void clsMainCode::ExpressConfig_AssiReady(const QString& caption, const QString& tooltip, long height, long progID,
                                          ArgDictPtr& definition) {
    // The button is looked up by index and not by a kept pointer, because the bar may have been
    // unloaded or reloaded since. An index outside the bar drops the result.
    if (!m_form || m_configIndex < 1 || m_configIndex >= long(m_form->cmdExpress.size())) return;
    QPushButton* b = m_form->cmdExpress[std::size_t(m_configIndex)];
    // The argument string stays with its function; a new function starts without one.
    const QString args = progID == ButtonProgID(b) ? ButtonArgs(b) : (definition ? Common().DictToArgs(*definition) : QString());
    b->setText(caption);
    b->setToolTip(clsToolTips::PlainTip(tooltip));
    b->setProperty("velinorTip", tooltip);
    b->setProperty("HelpContextID", qlonglong(progID));
    b->setProperty("Tag", args);
    if (ProgItemPtr item = Item(progID)) ApplyState(b, item);
    ButtonDefinition d;
    // A height under 1, such as the -1 that ConfigButton passes in, is stored as 0.
    d.Height = height >= 1 ? height : 0;
    d.Caption = caption;
    d.Tooltip = tooltip;
    d.ProgID = progID;
    d.Args = args;
    // Not kept, the button keeps its new look for this run (the registry has told the user).
    (void)ButtonStore(QStringLiteral("ExpressBar")).Write(m_configIndex, d.Format());
}

void clsMainCode::ExpressConfig_AssiTerminate() {
    // The wizard is still inside its own event: it goes once that has returned.
    if (m_expressConfig) m_expressConfig->deleteLater();
    // Cleared at once, so that another wizard can start although the old one is deleted only
    // later.
    m_expressConfig = nullptr;
}

void clsMainCode::ExpressClick(long progID, const QString& args) {
    if (m_isClosing) return;
    if (m_myTimer) m_myTimer->stop();
    // The bar shuts without animation before the function starts; an always visible one stays
    // open.
    if (!m_alwaysVisible) {
        m_isOpen = false;
        SetBarWidth(kClosed);
    }
    clsExpressAction().Go(progID, ConvertToDict(args, true));
}

// ---- drawing

void clsMainCode::MyExpressBar_Paint(QPainter& p) {
    if (!m_form || !m_form->picExpress) return;
    QWidget* bar = m_form->picExpress;
    p.fillRect(bar->rect(), bar->palette().color(QPalette::Window));
    if (m_barWidth < kClosed) return;
    // The strip is as wide as the closed bar: at 15 twips a pixel, 300 / 15 = 20 pixels.
    const int strip = kClosed / Units::TPPX();
    const int height = bar->height();
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 255));
    p.fillRect(QRect(0, 0, strip, height), g);

    // The title runs upward from the foot of the strip, 260 twips high.
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(qMax(1, 260 / Units::TPPY()));
    p.save();
    p.setFont(f);
    const int ascent = QFontMetrics(f).ascent();
    const int foot = height - PxYRounded(60);
    const int e = QFontMetrics(bar->font()).horizontalAdvance(QLatin1Char('E'));
    // After the move to the foot and the quarter turn, x runs up the strip and y runs to the
    // right, so the ascent as y puts the tops of the letters at the left edge.
    p.translate(0, foot);
    p.rotate(-90);
    p.setPen(Qt::white);
    p.drawText(0, ascent, QStringLiteral("Expressfunktionen"));
    p.setPen(QColor(255, 215, 0));
    // Painted in gold over the white title, shifted along it by the width of an E.
    p.drawText(e, ascent, QStringLiteral("xp"));
    p.restore();
}

// ---- showing and hiding the whole bar

void clsMainCode::ShowExpressBar(bool show) {
    if (!m_form || !m_form->picExpress) return;
    if (m_alwaysVisible) {
        SetBarWidth(m_expandedWidth);
        m_isOpen = true;
    } else {
        SetBarWidth(kClosed);
        m_isOpen = false;
    }
    long state = 7;
    if (show) {
        ReloadButtons();
    } else {
        // A button's wizard goes with the bar.
        if (m_expressConfig) m_expressConfig->Close();
        // One pixel wide is under kClosed, and that is how the other methods tell a hidden bar
        // from a closed one.
        SetBarWidth(Units::TPPX());
        m_isOpen = false;
        if (m_myTimer) m_myTimer->stop();
        m_myTimer = nullptr;
        // A close still running has to end here, or its next step would widen the hidden bar
        // again.
        if (m_isClosing) {
            if (m_closeStepTimer) m_closeStepTimer->stop();
            m_isClosing = false;
            m_movedWhileClosing = false;
        }
        UnloadButtons();
        state = 3;
    }
    // Comes after the loading, so that freshly loaded buttons with this number get the state too.
    // Both 7 and 3 leave them enabled and visible.
    SetProgIDState(78, state);
    (void)Common().Settings().SetBool(Setting("ShowExpressBar"), show);
}
