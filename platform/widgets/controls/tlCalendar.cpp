/*
 * Wraps Qt's month view and keeps the chosen date (m_date) apart from the day the view has
 * selected. Moving through the days with the arrow keys changes only the selection; m_date follows
 * on a choice, which passes through Choose, or through the setters. Repaint rebuilds the day marks
 * and the note whenever the page, the selection or the calendar data changes. An event filter on
 * the inner widgets turns keys and loss of focus into the control's own signals.
 */
#include "platform/widgets/controls/tlCalendar.h"

#include "platform/base/QtEdge.h"
#include "platform/base/clsDates.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/ICalendarData.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCharFormat>
#include <QVBoxLayout>

tlCalendar::tlCalendar(QWidget* parent) : QWidget(parent), m_view(new QCalendarWidget(this)), m_note(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_note);
    m_note->hide();
    m_view->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_view->setFirstDayOfWeek(Qt::Monday);
    m_view->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_view->setGridVisible(false);
    setFocusProxy(m_view);
    // The calendar takes the keyboard focus (for its month view) like any other control.
    setFocusPolicy(Qt::StrongFocus);
    m_view->installEventFilter(this);
    // The inner widgets of the month view receive the keys and the focus, so the filter has to sit
    // on each of them too.
    for (QWidget* w : m_view->findChildren<QWidget*>()) w->installEventFilter(this);
    connect(m_view, &QCalendarWidget::clicked, this, QtEdge::Slot("tlCalendar", "Choose", this, &tlCalendar::Choose));
    connect(m_view, &QCalendarWidget::activated, this, QtEdge::Slot("tlCalendar", "Choose", this, &tlCalendar::Choose));
    connect(m_view, &QCalendarWidget::currentPageChanged, this, QtEdge::Slot("tlCalendar", "Repaint", [this] { Repaint(); }));
    connect(m_view, &QCalendarWidget::selectionChanged, this, QtEdge::Slot("tlCalendar", "Repaint", [this] { Repaint(); }));
    resize(Units::TwipsToPixelsX(2064), Units::TwipsToPixelsY(2124));
}

QString tlCalendar::Value() const { return clsDates::Anzeigeform(m_date); }

// After an empty or unreadable text m_date stays invalid while the view selects today, so the
// selection must not be taken for the value.
void tlCalendar::SetValue(const QString& text) {
    m_date = clsDates::Parse(text);
    m_view->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    // Needed although a new selection repaints as well: Qt raises no selectionChanged when the day
    // was already selected.
    Repaint();
}

long tlCalendar::Wert() const { return clsDates::Serial(m_date); }

void tlCalendar::SetWert(long serial) {
    // 0 stands for no date here, although counted from 30.12.1899 it would be that day itself.
    m_date = serial == 0 ? QDate() : clsDates::FromSerial(serial);
    m_view->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    Repaint();
}

// The pointer is kept and used at each repaint, so the data object must stay alive until another
// one or null is set.
void tlCalendar::SetCalendarData(ICalendarData* data) {
    m_data = data;
    Repaint();
}

void tlCalendar::SetShowCalendarData(bool on) {
    m_show = on;
    Repaint();
}

int tlCalendar::Width() const { return Units::PixelsToTwipsX(width()); }
int tlCalendar::Height() const { return Units::PixelsToTwipsY(height()); }

void tlCalendar::Move(int left, int top, int width, int height) {
    setGeometry(Units::TwipsToPixelsX(left), Units::TwipsToPixelsY(top),
                width < 0 ? this->width() : Units::TwipsToPixelsX(width),
                height < 0 ? this->height() : Units::TwipsToPixelsY(height));
}

void tlCalendar::FitContent() {
    // Polishing applies the style's font first; size hints asked for earlier could be too small.
    ensurePolished();
    m_view->ensurePolished();
    QSize need = m_view->minimumSizeHint();
    // isHidden tells whether the note itself is switched off; isVisible would also be false while
    // the whole calendar is not shown yet.
    if (!m_note->isHidden()) need.rheight() += m_note->sizeHint().height();
    resize(qMax(width(), need.width()), qMax(height(), need.height()));
}

void tlCalendar::Choose(const QDate& d) {
    if (!d.isValid()) return;
    // Stored before the signal, so that a DateClick handler already reads the new value.
    m_date = d;
    Q_EMIT DateClick();
}

void tlCalendar::Repaint() {
    m_view->setDateTextFormat(QDate(), QTextCharFormat());  // clears every day's format
    const bool show = m_show && m_data;
    QString note;
    if (show) {
        QTextCharFormat marked;
        marked.setFontWeight(QFont::Bold);
        marked.setForeground(QColor(0xC0, 0x00, 0x00));
        const QDate first(m_view->yearShown(), m_view->monthShown(), 1);
        // The month view also shows days of the neighbouring months, so these are marked too: for
        // March 2024 the loop runs from 23 February to 14 April.
        for (QDate d = first.addDays(-7); d < first.addMonths(1).addDays(14); d = d.addDays(1))
            if (m_data->IsMarked(d)) m_view->setDateTextFormat(d, marked);
        note = m_data->DayText(m_view->selectedDate());
    }
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

bool tlCalendar::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("tlCalendar", "eventFilter", false, [&]() -> bool {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
                Q_EMIT Verlassen();
                return true;
            }
            // Space chooses the selected day here; Enter arrives through the view's activated
            // signal.
            if (e->key() == Qt::Key_Space) {
                Choose(m_view->selectedDate());
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus moving between the calendar's own parts is no loss.
            QWidget* now = QApplication::focusWidget();
            // No focus widget at all, as when another application becomes active, counts as a loss
            // too.
            if (!now || (now != this && !isAncestorOf(now))) Q_EMIT LostFocus();
        }
        return QWidget::eventFilter(watched, event);
    });
}
