/*
 * Keeps one tool per control and shows its text in one of two ways. A plain text becomes the
 * widget's own tooltip, which Qt shows by itself; a balloon goes through one event filter shared
 * by the balloon controls, which looks the text up in the list at each tooltip event. Line breaks
 * are unified when a tool is added, so the later steps deal with line feeds only.
 */
#include "platform/widgets/clsToolTips.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/Units.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

// Shows the balloon text with its title when the control asks for a tooltip.
class clsToolTips::Filter : public QObject {
public:
    explicit Filter(clsToolTips* owner) : m_owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return QtEdge::Call("clsToolTips", "eventFilter", false, [&]() -> bool {
            // False lets the event go on to the control, which is how plain tooltips still appear.
            if (event->type() != QEvent::ToolTip) return false;
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !m_owner->IsBalloon(w)) return false;
            auto* help = static_cast<QHelpEvent*>(event);
            const int maxPx = m_owner->m_maxWidth > 0 ? Units::TwipsToPixelsX(m_owner->m_maxWidth) : 0;
            const QString html = BalloonHtml(m_owner->Title(), m_owner->ToolText(w), maxPx, QFontMetrics(QToolTip::font()));
            // The auto-pop delay is the time the balloon stays up, 5000 ms unless SetDelay changed
            // it.
            QToolTip::showText(help->globalPos(), html, w, QRect(), m_owner->Delay(2));
            return true;
    
        });
    }

private:
    clsToolTips* m_owner;
};

namespace {
QString Lines(QString text) {
    // CR LF goes first; otherwise the CR replacement below would turn each pair into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
}  // namespace

QString clsToolTips::PlainTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // The escaped text is still shown as rich text, so tags appear as typed; pre-wrap keeps runs
    // of blanks.
    QString body = Lines(text).toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + body + QStringLiteral("</p>");
}

QString clsToolTips::BalloonHtml(const QString& title, const QString& text, int maxWidthPx, const QFontMetrics& fm) {
    // Escaping comes before the line breaks are put in, or the <br> tags would be escaped too.
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Both values go in with one arg call, so a "%2" inside the title is not taken for a
    // placeholder.
    QString html = title.isEmpty() ? body : QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), body);
    // A text wider than the maximum width wraps within it.
    int widest = 0;
    // Measures the text as written, before escaping, and leaves the title out. With a limit of
    // 200, lines of 120 and 260 pixels give 260 and the table is used; 120 and 180 do not.
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = qMax(widest, fm.horizontalAdvance(line));
    if (maxWidthPx > 0 && widest > maxWidthPx)
        html = QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(maxWidthPx).arg(html);
    return html;
}

clsToolTips::clsToolTips(QWidget* window, int style, const QString& title, int maxWidth, int icon)
    : m_window(window), m_title(title), m_style(style), m_maxWidth(maxWidth), m_icon(icon), m_filter(new Filter(this)) {}

// The filter has no Qt parent, so it is taken off the controls that still exist and deleted here.
clsToolTips::~clsToolTips() {
    for (const Tool& t : m_tools)
        if (t.control) t.control->removeEventFilter(m_filter);
    delete m_filter;
}

void clsToolTips::SetDelay(int which, int milliseconds) {
    if (which >= 1 && which <= 3) m_delays[which] = milliseconds;
}

int clsToolTips::Delay(int which) const { return which >= 1 && which <= 3 ? m_delays[which] : 0; }

void clsToolTips::AddTool(QWidget* control, int flags, const QString& text) {
    if (!control) return;
    // Removing first keeps one tool per control and makes an empty text a plain removal.
    RemoveTool(control);
    if (text.isEmpty()) return;
    Tool t{control, Lines(text), (flags & 128) != 0};
    if (t.balloon) {
        control->installEventFilter(m_filter);
        control->setToolTip(QString());
    } else {
        control->setToolTip(PlainTip(t.text));
    }
    m_tools.append(t);
}

void clsToolTips::RemoveTool(QWidget* control) {
    // Runs backwards so that removeAt does not skip an entry, and also drops tools whose control
    // has been destroyed. A plain tooltip is cleared only while it is still the one set here; a
    // text set elsewhere since then stays.
    for (qsizetype i = m_tools.size() - 1; i >= 0; --i) {
        Tool& t = m_tools[i];
        if (t.control == control || !t.control) {
            if (t.control) {
                t.control->removeEventFilter(m_filter);
                // A plain tooltip set here goes with its tool.
                if (!t.balloon && t.control->toolTip() == PlainTip(t.text)) t.control->setToolTip(QString());
            }
            m_tools.removeAt(i);
        }
    }
}

// The pointer leads into m_tools and holds only until the list changes.
const clsToolTips::Tool* clsToolTips::Find(QWidget* control) const {
    for (const Tool& t : m_tools)
        if (t.control == control) return &t;
    return nullptr;
}

QString clsToolTips::ToolText(QWidget* control) const {
    const Tool* t = Find(control);
    return t ? t->text : QString();
}

bool clsToolTips::IsBalloon(QWidget* control) const {
    const Tool* t = Find(control);
    return t && t->balloon;
}
