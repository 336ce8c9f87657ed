/*
 * Combines a caption label and a line edit into one entry field that checks its content by type.
 * Keys pass through eventFilter to HandleKey, where receivers can change or swallow them before
 * AcceptsChar filters single characters. When the focus leaves, CheckOnLeave tests the whole text
 * and writes it in its standard form, then Validate may still refuse, and a refusal brings the
 * focus back. Sizes are given in twips and converted to pixels, and Relayout divides the width
 * between label and entry part after each change of size.
 */
#include "platform/controls/TLText.h"

#include "platform/Units.h"
#include "platform/controls/ControlKeys.h"
#include "platform/controls/DropArgs.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsDates.h"
#include "platform/winapi/VirtualKeys.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kDesignWidth = 3180;

// Takes comma and point alike as the decimal sign: "1,5" gives 1.5. Thousands separators are not
// removed, so "1.234,5" turns into "1.234.5" and fails.
bool ReadNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}
}  // namespace

TLText::TLText(QWidget* parent) : QWidget(parent), m_label(new QLabel(this)), m_edit(new QLineEdit(this)) {
    m_label->setBuddy(m_edit);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_edit->installEventFilter(this);
    m_edit->setAcceptDrops(true);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    resize(Units::TwipsToPixelsX(kDesignWidth), m_edit->sizeHint().height());
    connect(m_edit, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
    // textEdited comes only from the user's editing, so the setText inside does not call this
    // handler again. It does move the cursor to the end, which is why the position is put back.
    // The comparison with Whole relies on the order of the type values.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_textSwitch && m_typ < Whole && t != t.toUpper()) {
            const int pos = m_edit->cursorPosition();
            m_edit->setText(t.toUpper());
            m_edit->setCursorPosition(pos);
        }
    });
    Relayout();
}

QString TLText::Text() const { return m_edit->text(); }

void TLText::SetText(const QString& text) {
    // A date longer than a short date field takes is written with the field's year form rather
    // than cut off (which would turn "24.12.2026" into the year 2020).
    if (m_typ == Date && m_subType != 1 && m_maxLength > 0 && text.trimmed().size() > m_maxLength) {
        const QDate d = clsDates::Parse(text.trimmed());
        if (d.isValid()) {
            m_edit->setText(DateText(d));
            return;
        }
    }
    m_edit->setText(text);
}

// At a maximum length of 8, 24 December 2026 becomes "24.12.26". A length of 0 means no limit and
// gives the four-digit year.
QString TLText::DateText(const QDate& d) const {
    // Fields shorter than ten characters hold the year with two digits.
    return d.toString(m_maxLength > 0 && m_maxLength < 10 ? QStringLiteral("dd.MM.yy") : QStringLiteral("dd.MM.yyyy"));
}

void TLText::SetCaption(const QString& caption) {
    m_caption = caption;
    m_label->setText(caption);
    m_label->setTextFormat(Qt::PlainText);
    Relayout();
}

void TLText::SetTyp(int typ) {
    m_typ = typ;
    // Two conditions make the field read-only, so SetTyp and SetLocked both work out the state
    // from both; setting only one would undo the other.
    m_edit->setReadOnly(m_locked || m_typ == Special);
    m_edit->setAlignment(m_typ == Whole || m_typ == Decimal ? Qt::AlignRight : Qt::AlignLeft);
}

void TLText::SetMaxLength(int length) {
    m_maxLength = length < 0 ? 0 : length;
    // 0 stands for no limit of its own, and the line edit then gets its usual maximum of 32767.
    m_edit->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
    if (m_autoSize) Relayout();
}

void TLText::SetLocked(bool locked) {
    m_locked = locked;
    m_edit->setReadOnly(m_locked || m_typ == Special);
}

QString TLText::CueText() const { return m_edit->placeholderText(); }
void TLText::SetCueText(const QString& text) { m_edit->setPlaceholderText(text); }

void TLText::SetToolTipText(const QString& text) {
    setToolTip(text);
    m_edit->setToolTip(text);
    m_label->setToolTip(text);
}

void TLText::SetDisplayChar(const QString& c) {
    m_displayChar = c.left(1);
    if (m_displayChar.isEmpty()) {
        m_edit->setEchoMode(QLineEdit::Normal);
        m_edit->setStyleSheet(QString());
    } else {
        m_edit->setEchoMode(QLineEdit::Password);
        // The style property wants the character's Unicode number, so "*" is passed as 42.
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

// Clears the selection, so the start has to be set before the length.
void TLText::SetSelStart(int pos) {
    m_edit->deselect();
    m_edit->setCursorPosition(qBound(0, pos, int(m_edit->text().size())));
}

int TLText::SelLength() const { return m_edit->hasSelectedText() ? int(m_edit->selectedText().size()) : 0; }

// Selects from the current start and stops at the end of the text: with 10 characters, start 7 and
// length 5, three are selected.
void TLText::SetSelLength(int length) {
    const int start = SelStart();
    m_edit->setSelection(start, qBound(0, length, int(m_edit->text().size()) - start));
}

QString TLText::SelText() const { return m_edit->selectedText(); }

// Replaces the selected text, or inserts at the cursor when nothing is selected.
void TLText::SetSelText(const QString& text) { m_edit->insert(text); }

int TLText::Left() const { return Units::PixelsToTwipsX(x()); }
int TLText::Top() const { return Units::PixelsToTwipsY(y()); }
int TLText::Width() const { return Units::PixelsToTwipsX(width()); }
int TLText::Height() const { return Units::PixelsToTwipsY(height()); }
void TLText::SetLeft(int twips) { move(Units::TwipsToPixelsX(twips), y()); }
void TLText::SetTop(int twips) { move(x(), Units::TwipsToPixelsY(twips)); }
// While m_autoSize is on, Relayout puts the width back to the preferred one, so a width set here
// lasts only without it.
void TLText::SetWidth(int twips) {
    resize(Units::TwipsToPixelsX(twips), height());
    Relayout();
}
void TLText::SetHeight(int twips) {
    resize(width(), Units::TwipsToPixelsY(twips));
    Relayout();
}

// A negative width or height keeps the present one.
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

// The width left beside the title: 3000 twips with a title of 1200 leave 1800. A title wider than
// the control gives 0.
int TLText::InhaltWidth() const { return qMax(0, Width() - m_titleWidth); }

void TLText::SetInhaltWidth(int twips) {
    resize(Units::TwipsToPixelsX(m_titleWidth + twips), height());
    Relayout();
}

int TLText::RightEdge() const { return Left() + Width(); }

int TLText::PopupTop() const { return Units::PixelsToTwipsY(y() + height()); }

void TLText::SetFocus() { m_edit->setFocus(Qt::OtherFocusReason); }

// Room for the maximum number of zeros, or ten without a limit, plus one W and 8 pixels. If a zero
// is 7 pixels wide and a W 11, a length of 5 needs 35 + 11 + 8 = 54.
int TLText::PreferredEntryPixels() const {
    const QFontMetrics fm(m_edit->font());
    const int chars = m_maxLength > 0 ? m_maxLength : 10;
    return fm.horizontalAdvance(QLatin1Char('0')) * chars + fm.horizontalAdvance(QLatin1Char('W')) + 8;
}

void TLText::Relayout() {
    const int titlePx = Units::TwipsToPixelsX(m_titleWidth);
    if (m_autoSize) {
        const int w = titlePx + PreferredEntryPixels();
        // Resizing can lead back here through resizeEvent. The comparison ends that, because the
        // width already fits the second time.
        if (w != width()) resize(w, height());
    }
    m_label->setGeometry(0, 0, titlePx, height());
    m_label->setVisible(titlePx > 0);
    m_edit->setGeometry(titlePx, 0, qMax(0, width() - titlePx), height());
}

void TLText::resizeEvent(QResizeEvent*) { Relayout(); }

void TLText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_label->setFont(font());
        m_edit->setFont(font());
        Relayout();
    }
    QWidget::changeEvent(event);
}

// Judges a character by itself, not its place in the text: "1-2" can be typed in a number field
// and is refused only by CheckOnLeave. A decimal sign passes only if the field has decimals.
bool TLText::AcceptsChar(QChar c) const {
    if (m_subType == 1 && m_typ == Date) return c.isDigit() || c == QLatin1Char(':');
    switch (m_typ) {
    case Phone:
        return c.isDigit() || QStringLiteral(" +-/()").contains(c);
    case Whole:
        return c.isDigit() || c == QLatin1Char('-');
    case Decimal:
        return c.isDigit() || c == QLatin1Char('-') || ((c == QLatin1Char(',') || c == QLatin1Char('.')) && m_decimals > 0);
    case Date:
        return c.isDigit() || c == QLatin1Char('.');
    default:
        return true;
    }
}

// Returns true when the key is used up and must not reach the line edit. A receiver swallows a key
// by setting the code to 0.
bool TLText::HandleKey(QKeyEvent& e) {
    int keyCode = ControlKeys::KeyCode(e);
    int shift = ControlKeys::Shift(e);
    if (keyCode != 0) {
        Q_EMIT KeyDown(keyCode, shift);
        if (keyCode == 0) return true;
        // The codes 0x70 to 0x7B become 1 to 12, as 0x70 - 0x6F is 1.
        if (keyCode >= 0x70 && keyCode <= 0x7B) Q_EMIT FKey(keyCode - 0x6F);
    }
    const QString text = e.text();
    if (text.size() == 1 && text.at(0).isPrint() && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        int ascii = text.at(0).unicode();
        Q_EMIT KeyPress(ascii);
        if (ascii == 0) return true;
        const QChar c(ascii);
        if (!m_edit->isReadOnly() && !AcceptsChar(c)) return true;
        // A receiver put another character in place of the typed one, so that one is inserted here
        // and the original key is held back.
        if (c != text.at(0)) {
            m_edit->insert(QString(c));
            return true;
        }
    }
    return false;
}

// Returns false after telling the user what is wrong. Empty and read-only fields pass unchecked,
// so a required entry has to be enforced through Validate.
bool TLText::CheckOnLeave() {
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty() || m_edit->isReadOnly()) return true;
    QString message;
    if (m_typ == Date && m_subType == 1) {
        const QTime time = clsDates::ParseTime(t);
        if (time.isValid()) m_edit->setText(time.toString(QStringLiteral("HH:mm")));
        else message = QStringLiteral("Bitte geben Sie eine gültige Uhrzeit ein (SS:MM).");
    } else if (m_typ == Date) {
        const QDate d = clsDates::Parse(t);
        if (d.isValid()) m_edit->setText(DateText(d));
        else message = QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
    } else if (m_typ == Whole || m_typ == Decimal) {
        double v = 0;
        // "3,0" passes as a whole number because only its value counts; "3,5" does not.
        if (!ReadNumber(t, v) || (m_typ == Whole && v != std::floor(v))) {
            // Limits of 0 and 0 mean that no range is set. Then "1,5" in a field with two decimals
            // is rewritten as "1,50".
            message = QStringLiteral("Bitte geben Sie eine Zahl ein.");
        } else if ((m_min != 0 || m_max != 0) && m_max >= m_min && (v < m_min || v > m_max)) {
            message = QStringLiteral("Der Wert muss zwischen %1 und %2 liegen.").arg(m_min).arg(m_max);
        } else if (m_typ == Decimal && m_decimals > 0) {
            m_edit->setText(QString::number(v, 'f', m_decimals).replace(QLatin1Char('.'), QLatin1Char(',')));
        }
    }
    if (message.isEmpty()) return true;
    const QString title = Common().StripAccel(m_caption).trimmed().remove(QRegularExpression(QStringLiteral(":$")));
    Common().MsgBox(message, 48, title);
    return false;
}

// Only a connected receiver takes drags away from the line edit. The coordinates handed on are
// twips from the corner of the entry part, not of the whole control.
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
        // The state is 0 on entering, 2 while moving over the field and 1 on leaving.
        int state = event->type() == QEvent::DragEnter ? 0 : 2;
        Q_EMIT OLEDragOver(e->mimeData(), effect, button, shift, x, y, state);
        DropArgs::Answer(*e, effect);
        return true;
    }
    case QEvent::DragLeave: {
        int effect = 0, button = 0, shift = 0, state = 1;
        float x = 0, y = 0;
        // There is no data on leaving, so receivers must expect a null pointer with state 1.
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

bool TLText::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return HandleKey(*static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        // Waits until the current event is done, so that a mouse click which brought the focus
        // does not undo the selection at once.
        if (m_autoSelect) QTimer::singleShot(0, m_edit, [e = m_edit] { if (e->hasFocus()) e->selectAll(); });
        // The field never reported LostFocus when the leaving was refused, so its return is not
        // reported as GotFocus either.
        if (m_refocusing) {
            m_refocusing = false;
        } else {
            Q_EMIT GotFocus();
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A pop-up or another window taking the focus is no leaving of the field.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_validating) break;
        // The message box or a Validate receiver can move the focus again; while this is set, such
        // a FocusOut starts no second check.
        m_validating = true;
        bool cancel = !CheckOnLeave();
        // Comes after CheckOnLeave, so receivers already see the text in its standard form.
        if (!cancel) Q_EMIT Validate(cancel);
        m_validating = false;
        if (cancel) {
            m_refocusing = true;
            // The focus change is still under way here, so the focus is fetched back only
            // afterwards.
            QTimer::singleShot(0, m_edit, [e = m_edit] { e->setFocus(Qt::OtherFocusReason); });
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
}
