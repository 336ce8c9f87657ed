#include "platform/widgets/controls/TLText.h"

#include "platform/base/GermanNumber.h"
#include "platform/base/QtEdge.h"
#include "platform/base/VirtualKeys.h"
#include "platform/base/clsDates.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Feldform.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/controls/ControlKeys.h"
#include "platform/widgets/controls/DropArgs.h"
#include "platform/widgets/controls/TypedLength.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>


namespace {
constexpr int kDesignWidth = 3180;
// The field the focus is being given back to after it refused to be left.
QPointer<TLText> g_focusReturning;
}  // namespace

TLText::TLText(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_edit(new QLineEdit(this)), m_limit(new TypedLength(m_edit, 0)) {
    m_label->setBuddy(m_edit);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_edit->installEventFilter(this);
    m_edit->setAcceptDrops(true);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    resize(Units::TwipsToPixelsX(kDesignWidth), m_edit->sizeHint().height());
    // A user edit is known here whichever of textEdited and textChanged comes first: the line's
    // modified flag is set by then. An edit that brings back the text shown for the program's
    // value (undo, or the same text typed again) leaves the field unedited.
    connect(m_edit, &QLineEdit::textChanged, this, QtEdge::Slot("TLText", "textChanged", [this] {
        if (m_edit->isModified()) m_edited = m_edit->text() != DisplayText(m_value);
        m_leaveRefused = false;
        m_leaveChecked = false;
        Q_EMIT Change();
    }));
    // After the length limit (connected first), so the text as it stands now.
    connect(m_edit, &QLineEdit::textEdited, this, QtEdge::Slot("TLText", "textEdited", [this] {
        // The case rule letter by letter: the text keeps its length, so the caret its place.
        const QString t = m_edit->text();
        const QString ruled = Form().Schreibweise(t);
        if (ruled != t) {
            const int pos = m_edit->cursorPosition();
            m_edit->setText(ruled);
            m_edit->setCursorPosition(pos);
        }
        m_edited = m_edit->text() != DisplayText(m_value);
    }));
    Relayout();
}

QString TLText::Text() const { return m_edit->text(); }

void TLText::SetText(const QString& text) {
    m_value = text;
    m_edited = false;
    m_leaveRefused = false;
    m_edit->setText(DisplayText(text));
    // Shown from its start: a value wider than the field shows its beginning, not its end.
    m_edit->setCursorPosition(0);
}

void TLText::SetInput(const QString& text) {
    m_edit->setText(text);
    m_edited = true;
}

QString TLText::Value() const {
    if (!m_edited) return m_value;
    QString stored, message;
    return Form().Speichern(m_edit->text(), stored, message) ? stored : m_edit->text();
}

bool TLText::Lesbar(QString& message) const {
    message.clear();
    QString stored;
    return !m_edited || m_edit->isReadOnly() || Form().Speichern(m_edit->text(), stored, message);
}

Feldform TLText::Form() const { return {m_typ, m_subType, m_decimals, m_maxLength, m_textSwitch}; }

QString TLText::DisplayText(const QString& value) const { return Form().Anzeige(value); }

void TLText::SetCaption(const QString& caption) {
    m_caption = caption;
    m_label->setText(caption);
    m_label->setTextFormat(Qt::PlainText);
    Relayout();
}

int TLText::TypingLimit() const { return Form().Eingabelaenge(); }

void TLText::SetTyp(int typ) {
    m_typ = typ;
    m_limit->SetMax(TypingLimit());
    m_edit->setReadOnly(m_locked || m_typ == Special);
    m_edit->setAlignment(m_typ == Whole || m_typ == Decimal ? Qt::AlignRight : Qt::AlignLeft);
}

void TLText::SetSubType(int subType) {
    m_subType = subType;
    m_limit->SetMax(TypingLimit());
}

void TLText::SetMaxLength(int length) {
    m_maxLength = length < 0 ? 0 : length;
    m_limit->SetMax(TypingLimit());
    if (m_autoSize) Relayout();
}

void TLText::SetLocked(bool locked) {
    m_locked = locked;
    m_edit->setReadOnly(m_locked || m_typ == Special);
}

QString TLText::CueText() const { return m_edit->placeholderText(); }
void TLText::SetCueText(const QString& text) { m_edit->setPlaceholderText(text); }

void TLText::SetToolTipText(const QString& text) {
    // The text comes from a definition: shown as written, never as markup.
    const QString tip = clsToolTips::PlainTip(text);
    setToolTip(tip);
    m_edit->setToolTip(tip);
    m_label->setToolTip(tip);
    m_toolTip = text;
}

void TLText::SetDisplayChar(const QString& c) {
    m_displayChar = c.left(1);
    if (m_displayChar.isEmpty()) {
        m_edit->setEchoMode(QLineEdit::Normal);
        m_edit->setStyleSheet(QString());
    } else {
        m_edit->setEchoMode(QLineEdit::Password);
        m_edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                  .arg(m_displayChar.at(0).unicode()));
    }
}

void TLText::SetAutoSize(bool on) {
    m_autoSize = on;
    Relayout();
}

int TLText::SelStart() const {
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

void TLText::SetSelStart(int pos) {
    m_edit->deselect();
    m_edit->setCursorPosition(qBound(0, pos, int(m_edit->text().size())));
}

int TLText::SelLength() const { return m_edit->hasSelectedText() ? int(m_edit->selectedText().size()) : 0; }

void TLText::SetSelLength(int length) {
    const int start = SelStart();
    m_edit->setSelection(start, qBound(0, length, int(m_edit->text().size()) - start));
}

QString TLText::SelText() const { return m_edit->selectedText(); }

void TLText::SetSelText(const QString& text) { m_edit->insert(text); }

int TLText::Left() const { return Units::PixelsToTwipsX(x()); }
int TLText::Top() const { return Units::PixelsToTwipsY(y()); }
int TLText::Width() const { return Units::PixelsToTwipsX(width()); }
int TLText::Height() const { return Units::PixelsToTwipsY(height()); }
void TLText::SetLeft(int twips) { move(Units::TwipsToPixelsX(twips), y()); }
void TLText::SetTop(int twips) { move(x(), Units::TwipsToPixelsY(twips)); }
void TLText::SetWidth(int twips) {
    resize(Units::TwipsToPixelsX(twips), height());
    Relayout();
}
void TLText::SetHeight(int twips) {
    resize(width(), Units::TwipsToPixelsY(twips));
    Relayout();
}

void TLText::Move(int left, int top, int width, int height) {
    setGeometry(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(top),
                width < 0 ? this->width() : Units::TwipsToPixelsX(width),
                height < 0 ? this->height() : Units::TwipsToPixelsY(height));
    Relayout();
}

void TLText::SetTitleWidth(int twips) {
    m_titleWidth = twips < 0 ? 0 : twips;
    Relayout();
}

int TLText::InhaltWidth() const { return qMax(0, Width() - m_titleWidth); }

void TLText::SetInhaltWidth(int twips) {
    resize(Units::TwipsToPixelsX(m_titleWidth + twips), height());
    Relayout();
}

int TLText::RightEdge() const { return Left() + Width(); }

int TLText::PopupTop() const { return Units::PixelsToTwipsY(y() + height()); }

void TLText::SetFocus() { m_edit->setFocus(Qt::OtherFocusReason); }

int TLText::PreferredEntryPixels() const {
    const QFontMetrics fm(m_edit->font());
    const int chars = m_maxLength > 0 ? m_maxLength : 10;
    return fm.horizontalAdvance(QLatin1Char('0')) * chars + fm.horizontalAdvance(QLatin1Char('W')) + 8;
}

void TLText::Relayout() {
    const int titlePx = Units::TwipsToPixelsX(m_titleWidth);
    if (m_autoSize) {
        const int w = titlePx + PreferredEntryPixels();
        if (w != width()) resize(w, height());
    }
    m_label->setGeometry(0, 0, titlePx, height());
    m_label->setVisible(titlePx > 0);
    m_edit->setGeometry(titlePx, 0, qMax(0, width() - titlePx), height());
}

void TLText::resizeEvent(QResizeEvent*) {
    QtEdge::Call("TLText", "resizeEvent", [&] {
        Relayout();
    });
}

void TLText::changeEvent(QEvent* event) {
    QtEdge::Call("TLText", "changeEvent", [&] {
        if (event->type() == QEvent::FontChange) {
            m_label->setFont(font());
            m_edit->setFont(font());
            Relayout();
        }
        QWidget::changeEvent(event);
    });
}

bool TLText::AcceptsChar(QChar c) const {
    if (m_subType == 1 && m_typ == Date) return c.isDigit() || c == QLatin1Char(':');
    switch (m_typ) {
    case Phone:
        return c.isDigit() || QStringLiteral(" +-/()").contains(c);
    case Whole:
    case Decimal:
        // Every character of a German number, also in a whole-number field: the field's reader
        // takes "5,0" and "1.000" as whole numbers and refuses "5,5" with a message, where a
        // comma dropped here would have turned 5,0 into 50 without a word.
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char(',') || c == QLatin1Char('.');
    case Date:
        return c.isDigit() || c == QLatin1Char('.');
    default:
        return true;
    }
}

bool TLText::HandleKey(QKeyEvent& e) {
    int keyCode = ControlKeys::KeyCode(e);
    int shift = ControlKeys::Shift(e);
    if (keyCode != 0) {
        Q_EMIT KeyDown(keyCode, shift);
        if (keyCode == 0) return true;
        if (keyCode >= 0x70 && keyCode <= 0x7B) Q_EMIT FKey(keyCode - 0x6F);
    }
    const QString text = e.text();
    if (text.size() == 1 && text.at(0).isPrint() && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        int ascii = text.at(0).unicode();
        Q_EMIT KeyPress(ascii);
        if (ascii == 0) return true;
        const QChar c(ascii);
        if (!m_edit->isReadOnly() && !AcceptsChar(c)) return true;
        if (c != text.at(0)) {
            m_edit->insert(QString(c));
            return true;
        }
    }
    return false;
}

bool TLText::CheckOnLeave() {
    // Only what the user typed is checked and tidied; a value the program put in stays as it is.
    if (!m_edited || m_edit->isReadOnly()) return true;
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty()) return true;
    QString message, stored;
    if (m_typ == Date || m_typ == Whole || m_typ == Decimal) {
        if (Form().Speichern(t, stored, message)) {
            if (m_typ == Date) {
                // In the display form, a date always with the full year, so that the user sees
                // which century was read.
                m_edit->setText(Form().Anzeige(stored));
            } else {
                double v = 0;
                GermanNumber::Read(t, v);
                if ((m_min != 0 || m_max != 0) && m_max >= m_min && (v < m_min || v > m_max))
                    message = QStringLiteral("Der Wert muss zwischen %1 und %2 liegen.").arg(m_min).arg(m_max);
                else
                    m_edit->setText(Form().Anzeige(stored));
            }
        }
    } else if (m_typ != Special) {
        // A text longer than the field (a paste is kept whole) is refused, not cut.
        Form().Speichern(m_edit->text(), stored, message);
    }
    if (message.isEmpty()) return true;
    const QString title = Common().StripAccel(m_caption).trimmed().remove(QRegularExpression(QStringLiteral(":$")));
    Common().MsgBox(message, 48, title);
    return false;
}

bool TLText::LeaveCheck() {
    if (m_validating) return false;  // a check under way holds the field
    m_validating = true;
    m_leftUnchecked = false;
    bool cancel = !CheckOnLeave();
    if (!cancel) Q_EMIT Validate(cancel);
    m_validating = false;
    m_leaveRefused = cancel;
    m_leaveChecked = !cancel && m_edit->hasFocus();
    return !cancel;
}

bool TLText::WindowGoing() const {
    // The nearest hidden one of the entry part and its containers: a window, or a child window
    // of the main window (its frame or what the frame holds), goes; any other is a page.
    for (const QWidget* w = m_edit; w; w = w->parentWidget()) {
        if (w->isHidden())
            return w->isWindow() || qobject_cast<const QMdiSubWindow*>(w) || qobject_cast<const QMdiSubWindow*>(w->parentWidget());
        if (w->isWindow()) break;
    }
    return true;
}

TLText* TLText::RefusedIn(const QWidget* container, const QWidget* focus) {
    if (!container) return nullptr;
    const QList<TLText*> fields = container->findChildren<TLText*>();
    for (TLText* t : fields)
        if (t->LeaveRefused()) return t;
    for (TLText* t : fields)
        if ((focus && t->Entry() == focus) || t->m_leftUnchecked) return t->LeaveCheck() ? nullptr : t;
    return nullptr;
}

bool TLText::HandleDrag(QEvent* event) {
    const bool over = isSignalConnected(QMetaMethod::fromSignal(&TLText::OLEDragOver));
    const bool drop = isSignalConnected(QMetaMethod::fromSignal(&TLText::OLEDragDrop));
    if (!over && !drop) return false;  // the entry part's own text drag and drop
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        int effect = DropArgs::Effect(e->proposedAction()), button = DropArgs::Buttons(e->buttons()),
            shift = VirtualKeys::ShiftState(e->modifiers());
        float x = float(Units::PixelsToTwipsX(e->position().toPoint().x()));
        float y = float(Units::PixelsToTwipsY(e->position().toPoint().y()));
        int state = event->type() == QEvent::DragEnter ? 0 : 2;
        Q_EMIT OLEDragOver(e->mimeData(), effect, button, shift, x, y, state);
        DropArgs::Answer(*e, effect);
        return true;
    }
    case QEvent::DragLeave: {
        int effect = 0, button = 0, shift = 0, state = 1;
        float x = 0, y = 0;
        Q_EMIT OLEDragOver(nullptr, effect, button, shift, x, y, state);
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        int effect = DropArgs::Effect(e->proposedAction()), button = DropArgs::Buttons(e->buttons()),
            shift = VirtualKeys::ShiftState(e->modifiers());
        float x = float(Units::PixelsToTwipsX(e->position().toPoint().x()));
        float y = float(Units::PixelsToTwipsY(e->position().toPoint().y()));
        Q_EMIT OLEDragDrop(e->mimeData(), effect, button, shift, x, y);
        e->setDropAction(DropArgs::Action(effect));
        e->accept();
        return true;
    }
    default:
        return false;
    }
}

void TLText::SelectOnFocus() {
    if (!m_selectPending) return;
    m_selectPending = false;
    if (m_edit->hasFocus()) m_edit->selectAll();
}

bool TLText::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("TLText", "eventFilter", false, [&]() -> bool {
        if (watched != m_edit) return QWidget::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key typed before the selection on focus ran replaces the text as if it had run.
            SelectOnFocus();
            return HandleKey(*static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            // After the events of the focus (a mouse press places the cursor), or at the first key
            // typed ahead, whichever comes first: only once, so no later key is selected away.
            m_selectPending = m_autoSelect;
            if (m_autoSelect) QTimer::singleShot(0, m_edit, QtEdge::Slot("TLText", "singleShot", [this] { SelectOnFocus(); }));
            m_leaveChecked = false;
            m_leftUnchecked = false;
            // Also when the focus comes back after the field refused to be left: the control it
            // went to meanwhile has told its owner of its focus, so the owner hears where it is now.
            Q_EMIT GotFocus();
            break;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A pop-up or another window taking the focus is no leaving of the field, nor is its
            // window going away (hidden or closed, by cancel or after a save): what it holds
            // is dropped or was checked by the save. A page of a window that stays, turned away
            // with the focus in the field, is a leaving.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_validating) break;
            if (!m_edit->isVisible() && WindowGoing()) break;
            // The focus going back to a field that refused to be left: this field had it only on
            // the way and was never the user's to leave. Checked, a text it cannot take either
            // would refuse in turn and the two would pull the focus to and fro for ever.
            if (g_focusReturning && g_focusReturning != this) {
                Q_EMIT LostFocus();
                break;
            }
            // A control that throws away what the fields hold (a cancel button, its property
            // CausesValidation false) pressed with the mouse takes the focus without the checks:
            // a message would take its click. Should the window stay, the next button that acts
            // on the field checks it. Tab onto it checks as usual.
            if (const QWidget* to = QApplication::focusWidget(); reason == Qt::MouseFocusReason && to && to != m_edit) {
                const QVariant causes = to->property("CausesValidation");
                if (causes.isValid() && !causes.toBool()) {
                    m_leftUnchecked = true;
                    Q_EMIT LostFocus();
                    break;
                }
            }
            // Checked just now by the container hiding it, with the text as it stands.
            const bool cancel = m_leaveChecked ? false : !LeaveCheck();
            m_leaveChecked = false;
            if (cancel) {
                if (m_edit->isVisible())
                    QTimer::singleShot(0, m_edit, QtEdge::Slot("TLText", "singleShot", [this] {
                        // Only to a field still in sight: one whose page or window went meanwhile
                        // would hold the keys typed next out of sight.
                        if (!m_edit->isVisible() || !m_edit->isEnabled()) return;
                        g_focusReturning = this;
                        m_edit->setFocus(Qt::OtherFocusReason);
                        g_focusReturning = nullptr;
                    }));
            } else {
                Q_EMIT LostFocus();
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return HandleDrag(event);
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    });
}
