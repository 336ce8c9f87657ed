// The page controls' callbacks that turn focus, change and click notifications into the
// wizard's owner events, and the calendars' date, leave and focus notifications.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/QtEdge.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

namespace {
// A drop-down list whose index changed in this turn of the event loop: the activation that
// follows for the same user choice raises nothing more.
const char* const kIndexChanged = "IndexChangedNow";
// The tick state a check-list entry had when its list last reported; a change of another item
// property (text, flags) is no tick change.
constexpr int kSeenTickRole = Qt::UserRole + 0x7E1;

// The widget is (part of) the control element index shows now. Controls of a page being left
// still report focus and value changes while the new page's elements are described and built;
// those reach no owner.
bool Live(const frmTLAssistent& w, long index, const QWidget* source) {
    // An index with no element, an element whose Control is null and a null source all count as
    // not live, so the handlers below can call this without checks of their own.
    const clsAssiElement* e = w.Data(index);
    const QWidget* c = e ? e->Control.data() : nullptr;
    // isAncestorOf does not count the widget itself, hence the separate comparison. The ancestor
    // case lets an option button pass when the element's Control is the panel around it.
    return c && source && (c == source || c->isAncestorOf(source));
}
}  // namespace

// Wires one control in two halves, both chosen by the collection name; a TLText gets its focus
// signals from the first and its keys, changes and validation from the second. Call it once per
// widget: the connections are not unique, so a second call would run each handler twice.
void frmTLAssistent::ConnectEvents(QWidget* w, const QString& collection, long index) {
    ConnectControlEvents(w, collection, index);
    ConnectFieldEvents(w, collection, index);
}

// Picks the signals by collection name and skips a widget whose class does not fit that name. The
// lambdas keep the index given here, so a control that outlives its page still reports its old
// number; the Live test in most of them drops such a late report.
void frmTLAssistent::ConnectControlEvents(QWidget* w, const QString& collection, long index) {
    ConnectDrag(w, collection, index);
    const int i = int(index);
    if (collection == QLatin1String("chkBox")) {
        if (auto* c = qobject_cast<QCheckBox*>(w))
            connect(c, &QCheckBox::stateChanged, this, QtEdge::Slot("frmTLAssistent", "stateChanged", [this, c, index] {
                if (Live(*this, index, c)) RaiseChange(index, m_guard.chkBox);
            }));
    } else if (collection == QLatin1String("cmbBox")) {
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            connect(c, &QComboBox::currentIndexChanged, this, QtEdge::Slot("frmTLAssistent", "currentIndexChanged", [this, c, i] {
                // Qt sends currentIndexChanged before activated for one user choice. The mark set
                // here silences the second signal, and the zero timer removes it once control is
                // back in the event loop. It is set before the Live test, so it also covers
                // changes that are not reported.
                c->setProperty(kIndexChanged, true);
                QTimer::singleShot(0, c, QtEdge::Slot("frmTLAssistent", "singleShot", [c] { c->setProperty(kIndexChanged, false); }));
                if (Live(*this, i, c)) cmbBox_Change(i);
            }));
            connect(c, &QComboBox::activated, this, QtEdge::Slot("frmTLAssistent", "activated", [this, c, i] {
                // Picking the entry that is already current changes no index, so only activated
                // arrives, finds no mark and still reports the choice.
                if (!c->property(kIndexChanged).toBool() && Live(*this, i, c)) cmbBox_Change(i);
            }));
        }
    } else if (collection == QLatin1String("cmbEdit")) {
        if (auto* c = qobject_cast<QComboBox*>(w)) connect(c, &QComboBox::editTextChanged, this, QtEdge::Slot("frmTLAssistent", "cmbEdit_Change", [this, i] { cmbEdit_Change(i); }));
    } else if (collection == QLatin1String("optButton")) {
        if (auto* o = qobject_cast<QRadioButton*>(w))
            connect(o, &QRadioButton::toggled, this, QtEdge::Slot("frmTLAssistent", "toggled", [this, i](bool on) {
                // Moving from option A to option B toggles both. Only the one switched on goes
                // further, so the group reports one change instead of two.
                if (on) optButton_Click(i);
            }));
    } else if (collection == QLatin1String("lstBox")) {
        if (auto* l = qobject_cast<QListWidget*>(w))
            connect(l, &QListWidget::currentRowChanged, this, QtEdge::Slot("frmTLAssistent", "currentRowChanged", [this, l, i] {
                if (Live(*this, i, l)) lstBox_Click(i);
            }));
    } else if (collection == QLatin1String("lstChecked")) {
        if (auto* l = qobject_cast<QListWidget*>(w)) {
            // A row change and a tick change both end in lstChecked_Click, which merges them into
            // one Change when they come from the same mouse click.
            connect(l, &QListWidget::currentRowChanged, this, QtEdge::Slot("frmTLAssistent", "currentRowChanged", [this, l, i] {
                if (Live(*this, i, l)) lstChecked_Click(i);
            }));
            connect(l, &QListWidget::itemChanged, this, QtEdge::Slot("frmTLAssistent", "itemChanged", [this, l, i](QListWidgetItem* item) {
                const int tick = int(item->checkState());
                const QVariant seen = item->data(kSeenTickRole);
                // An entry without a stored state counts as unticked. Ticking it for the first
                // time compares 0 with 2 and goes on; changing only its text compares 0 with 0 and
                // stops here.
                if ((seen.isValid() ? seen.toInt() : int(Qt::Unchecked)) == tick) return;
                // Storing the state is itself an item change and enters this handler again. The
                // nested call finds the stored value equal to the tick and returns, so the store
                // must come before the report.
                item->setData(kSeenTickRole, tick);
                if (Live(*this, i, l)) lstChecked_Click(i);
            }));
        }
    } else if (collection == QLatin1String("txtField")) {
        if (auto* t = qobject_cast<QTextEdit*>(w))
            connect(t, &QTextEdit::textChanged, this, QtEdge::Slot("frmTLAssistent", "textChanged", [this, t, i] {
                if (Live(*this, i, t)) txtField_Change(i);
            }));
    } else if (collection == QLatin1String("txtRTF")) {
        if (auto* r = qobject_cast<tlRTF*>(w)) {
            // No index is captured: txtRTF_Change reports for the element held in m_rtfIndex.
            connect(r, &tlRTF::Change, this, [this] { txtRTF_Change(); });
            connect(r, &tlRTF::GotFocus, this, [this, r] { HighlightFocus(r); });
        }
    } else if (collection == QLatin1String("TLText")) {
        if (auto* t = qobject_cast<TLText*>(w)) {
            // The highlight follows the focus even when the field is no longer live; only the
            // owner's event depends on Live.
            connect(t, &TLText::GotFocus, this, [this, t, index] {
                HighlightFocus(t);
                if (Live(*this, index, t)) RaiseFocus(index, true);
            });
            connect(t, &TLText::LostFocus, this, [this, t, index] {
                if (Live(*this, index, t)) RaiseFocus(index, false);
            });
        }
    } else if (collection == QLatin1String("cmdButton")) {
        if (auto* b = qobject_cast<QPushButton*>(w)) connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "cmdButton_Click", [this, i] { cmdButton_Click(i); }));
    } else if (collection == QLatin1String("Kalender")) {
        if (auto* k = qobject_cast<tlCalendar*>(w)) {
            connect(k, &tlCalendar::DateClick, this, [this, k, i] {
                // Calendar 0 is the pop-up and belongs to no page element, so Live would reject
                // it. Kalender_DateClick finds its target through m_calendarField instead.
                if (i == 0 || Live(*this, i, k)) Kalender_DateClick(i);
            });
            connect(k, &tlCalendar::Verlassen, this, [this, i] { Kalender_Verlassen(i); });
            connect(k, &tlCalendar::LostFocus, this, [this] { Kalender_LostFocus(); });
        }
    } else if (collection == QLatin1String("picBild")) {
        // The signals come from the clsBild object that Bild returns for this number, not from the
        // widget passed in. Without such an object nothing is connected.
        if (clsBild* b = Bild(i)) {
            connect(b, &clsBild::Change, this, [this, index] { PictureChange(index); });
            connect(b, &clsBild::Click, this, [this, index] { PictureClick(index); });
        }
    }
}

// Climbs from the object to the nearest widget that carries a CtrlName property, so an event on a
// list's viewport is credited to the list. The wizard itself ends the climb. Both out parameters
// are optional and stay untouched when the result is null.
QWidget* frmTLAssistent::RegisteredControl(QObject* o, QString* collection, long* index) const {
    for (auto* w = qobject_cast<QWidget*>(o); w && w != this; w = w->parentWidget()) {
        const QString name = w->property("CtrlName").toString();
        if (name.isEmpty()) continue;
        if (collection) *collection = name;
        if (index) *index = w->property("CtrlIndex").toLongLong();
        return w;
    }
    return nullptr;
}

// Watches the controls' events without consuming them: every branch returns false so that the
// control still handles the event, except for drag and drop, where DragEvent decides.
bool frmTLAssistent::ControlEventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return DragEvent(watched, e);
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A pop-up opening or another window taking the focus is no change of the page's focus.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        QString collection;
        long index = 0;
        QWidget* ctrl = RegisteredControl(watched, &collection, &index);
        if (!ctrl) return false;
        const bool gained = e->type() == QEvent::FocusIn;
        if (!gained) {
            // Focus moving between the parts of one control is no loss.
            QWidget* now = QApplication::focusWidget();
            if (now && (now == ctrl || ctrl->isAncestorOf(now))) return false;
        }
        ControlFocus(ctrl, collection, index, gained);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        QString collection;
        long index = 0;
        // Opens a click on this check list with nothing raised yet. Until it is closed,
        // lstChecked_Click lets one Change through for this index, however many row and tick
        // signals the click causes.
        if (RegisteredControl(watched, &collection, &index) && collection == QLatin1String("lstChecked")) m_checkClick = {index, false};
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The release still toggles the tick: the click ends once it has been handled, or at
        // the next key.
        if (m_checkClick.index) QTimer::singleShot(0, this, QtEdge::Slot("frmTLAssistent", "singleShot", [this] { m_checkClick = {}; }));
        return false;
    case QEvent::KeyPress:
        // A key press closes a click that is still open, so changes made from the keyboard are not
        // swallowed as part of it.
        m_checkClick = {};
        return false;
    default:
        return false;
    }
}

// Decides by collection who learns of a focus move: the highlight, the owner or both. TLText is in
// none of the branches because its own GotFocus and LostFocus signals are wired in
// ConnectControlEvents; handling it here as well would report it twice.
void frmTLAssistent::ControlFocus(QWidget* ctrl, const QString& collection, long index, bool gained) {
    static const QStringList highlightOnly = {QStringLiteral("cmbEdit"), QStringLiteral("cmdButton"), QStringLiteral("cmdFunktion"),
                                              QStringLiteral("UpDown"), QStringLiteral("DatenGrid")};
    static const QStringList highlightAndLost = {QStringLiteral("chkBox"), QStringLiteral("cmbBox"), QStringLiteral("lstBox"),
                                                 QStringLiteral("lstChecked")};
    // One control gains the focus once, however many of its parts report it.
    if (gained && m_focusCtrl == ctrl) return;
    // Clearing this on a loss lets the same control report again when it regains the focus. It is
    // updated for every collection, also for those that match no branch below.
    m_focusCtrl = gained ? ctrl : nullptr;
    const bool live = Live(*this, index, ctrl);
    if (highlightAndLost.contains(collection)) {
        // For these collections the owner hears only of the loss; a gain just moves the highlight.
        // A txtField reports both.
        if (gained) HighlightFocus(ctrl);
        else if (live) RaiseFocus(index, false);
    } else if (collection == QLatin1String("txtField")) {
        if (gained) HighlightFocus(ctrl);
        if (live) RaiseFocus(index, gained);
    } else if (gained && highlightOnly.contains(collection)) {
        HighlightFocus(ctrl);
    } else if (gained && collection == QLatin1String("Kalender") && index > 0) {
        HighlightFocus(ctrl);
    } else if (gained && collection == QLatin1String("optButton")) {
        // The option group's frame, not the single option.
        if (QWidget* panel = ctrl->parentWidget()) HighlightFocus(Ctrl(QStringLiteral("frFrame"), panel->property("CtrlIndex").toLongLong()));
    }
}

// The single gate for most Change events. The guard belongs to the caller's kind of control and is
// held while the owner's handler runs: if that handler sets another check box, the nested call
// returns at once, while a change in a list box still passes under its own guard. Nothing is
// raised while a page is being built.
void frmTLAssistent::RaiseChange(long index, bool& guard) {
    const clsAssiElement* e = Data(index);
    if (!e || !e->RaiseEvents) return;
    if (guard || m_building) return;
    guard = true;
    Q_EMIT Change(m_pageNr, index);
    guard = false;
}

// Needs no guard like RaiseChange has, but follows the same two conditions: the element must want
// events and no page may be under construction.
void frmTLAssistent::RaiseFocus(long index, bool gained) {
    const clsAssiElement* e = Data(index);
    if (!e || !e->RaiseEvents || m_building) return;
    if (gained) Q_EMIT GotFocus(m_pageNr, index);
    else Q_EMIT LostFocus(m_pageNr, index);
}

// Accepts null, so callers can pass the result of Ctrl straight in.
void frmTLAssistent::HighlightFocus(QWidget* w) {
    if (m_focusHighlight && w) m_focusHighlight->FocusOn(w);
}

// ---- change and click callbacks

void frmTLAssistent::cmbBox_Change(int index) { RaiseChange(index, m_guard.cmbBox); }

// Typing in an editable combo box only runs the validator; no Change goes to the owner from here.
void frmTLAssistent::cmbEdit_Change(int index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub cmbEdit_Change(Index As Integer)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}});
    Procedure(kModule, QStringLiteral("cmbEdit_Change")).Run({{50000, [&] {
        if (m_validator) m_validator->Pruefen(Ctrl(QStringLiteral("cmbEdit"), index));
    }}});
}

// The index is that of the single option, not of an element. The element number is read from the
// enclosing picframe panel, so all options of a group report the same element and share one guard.
void frmTLAssistent::optButton_Click(int index) {
    QWidget* option = Ctrl(QStringLiteral("optButton"), index);
    QWidget* panel = option ? option->parentWidget() : nullptr;
    if (!panel || panel->property("CtrlName").toString() != QLatin1String("picframe")) return;
    const long element = panel->property("CtrlIndex").toLongLong();
    if (Live(*this, element, option)) RaiseChange(element, m_guard.optButton);
}

void frmTLAssistent::lstBox_Click(int index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub lstBox_Click(Index As Integer)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}});
    Procedure(kModule, QStringLiteral("lstBox_Click")).Run({
        // Paper-bin lists lie above the elements and raise nothing.
        {50000, [&] {
             // A plain return would end only this step's lambda and not the procedure, whose next
             // step would then treat the index as an element number.
             if (index > m_elementCount) Procedure::Leave();
         }},
        {50010, [&] {
             const clsAssiElement* e = Data(index);
             // A choice in a printer element's list refills the paper bins and raises no Change
             // here; other lists report to the owner.
             if (e && e->Typ == atPrinter) FillPaperBins(index);
             else RaiseChange(index, m_guard.lstBox);
         }},
    });
}

// Example: row 1 is current and the user clicks the tick box of row 3. The row change arrives
// first and raises Change; the tick toggled by the release then finds raised set and returns.
// Outside such a click each call raises its own Change. The flag is set before raising, so a
// nested call during the owner's handler is also held back.
void frmTLAssistent::lstChecked_Click(int index) {
    if (index > m_elementCount) return;
    if (m_checkClick.index == index) {
        if (m_checkClick.raised) return;
        m_checkClick.raised = true;
    }
    RaiseChange(index, m_guard.lstChecked);
}

void frmTLAssistent::txtField_Change(int index) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub txtField_Change(Index As Integer)"),
                                  {{QStringLiteral("Index"), std::int16_t(index)}});
    Procedure(kModule, QStringLiteral("txtField_Change")).Run({{50000, [&] {
        if (index > 0) RaiseChange(index, m_guard.txtField);
    }}});
}

void frmTLAssistent::txtRTF_Change() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub txtRTF_Change()"));
    Procedure(kModule, QStringLiteral("txtRTF_Change")).Run({{50000, [&] { RaiseChange(m_rtfIndex, m_guard.txtRTF); }}});
}

// The result is built before the owner's handler runs and taken back with SetResult afterwards,
// the same frame TLText_FKey uses; the order matters because the handler works between the two.
void frmTLAssistent::cmdButton_Click(int index) {
    BuildResult();
    long element = 0;
    if (QWidget* button = Ctrl(QStringLiteral("cmdButton"), index)) {
        // Button numbers and element numbers differ, so the element is found by comparing its
        // Control with the button. The search stops at the first hit. If none matches, the click
        // still goes out with element 0.
        for (long i = 1; i <= m_elementCount && element == 0; ++i)
            if (const clsAssiElement* e = Data(i); e && e->Typ == atButton && e->Control == button) element = i;
    }
    Q_EMIT ControlClick(m_pageNr, element);
    SetResult();
}

// The argument is the picture's number; BildIndex gives the element number the owner knows. Unlike
// RaiseChange, this path uses neither a guard nor the building flag.
void frmTLAssistent::PictureChange(long n) {
    const clsBild* b = Bild(int(n));
    const clsAssiElement* e = b ? Data(b->BildIndex()) : nullptr;
    if (e && e->RaiseEvents) Q_EMIT Change(m_pageNr, b->BildIndex());
}

void frmTLAssistent::PictureClick(long n) {
    const clsBild* b = Bild(int(n));
    const clsAssiElement* e = b ? Data(b->BildIndex()) : nullptr;
    if (e && e->RaiseEvents) Q_EMIT ControlClick(m_pageNr, b->BildIndex());
}

// ---- calendars

void frmTLAssistent::Kalender_DateClick(int index) {
    // A calendar that is itself a page element. The local flag only satisfies the parameter and
    // holds nothing back between calls; RaiseEvents and the building flag still count.
    if (index >= 1) {
        bool unguarded = false;
        RaiseChange(index, unguarded);
        return;
    }
    // The pop-up calendar writes into the date field it was opened for, once it is armed.
    const long field = m_calendarField;
    if (field <= 0) return;
    if (m_calendarArmed) {
        auto* cal = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), 0));
        if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), field)); t && cal) {
            // The field's own change notification stays quiet: the choice raises its one Change below.
            const bool was = m_guard.TLText;
            m_guard.TLText = true;
            t->SetInput(cal->Value());
            // Putting the former value back, instead of false, keeps a guard that an outer TLText
            // change may already hold.
            m_guard.TLText = was;
        }
    }
    const clsAssiElement* e = Data(field);
    if (e && e->RaiseEvents) Q_EMIT Change(m_pageNr, field);
}

void frmTLAssistent::Kalender_Verlassen(int index) {
    // Returns the focus to the date field the pop-up was opened for. This relies on
    // m_calendarField still being set, as Kalender_LostFocus resets it to 0.
    if (index == 0 && m_calendarField > 0) Common().SafeSetFocus(Ctrl(QStringLiteral("TLText"), m_calendarField));
}

// Closes the pop-up: detaches its data, hides frame 0 and forgets the date field. With
// m_calendarField at 0, a later DateClick or Verlassen of calendar 0 does nothing.
void frmTLAssistent::Kalender_LostFocus() {
    if (auto* cal = qobject_cast<tlCalendar*>(Ctrl(QStringLiteral("Kalender"), 0))) cal->SetCalendarData(nullptr);
    if (QWidget* frame0 = Ctrl(QStringLiteral("frFrame"), 0)) frame0->hide();
    m_calendarField = 0;
}
