/*
 * Draws a picture in the left margin of a label. SetPicture keeps the source, and Fit derives from
 * it both the scaled copy and the margin that holds the text clear. Painting uses only the scaled
 * copy, and a font change runs Fit again.
 */
#include "shell/StatusPanel.h"
#include "platform/base/QtEdge.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int Gap = 3;  // pixels before and after the picture
}

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {}

void StatusPanel::SetPicture(const QPixmap& picture) {
    m_source = picture;
    Fit();
}

void StatusPanel::Fit() {
    m_shown = QPixmap();
    if (!m_source.isNull()) {
        // No taller than a line of the panel's text, sharp on high-density screens.
        const qreal dpr = devicePixelRatioF();
        const int line = fontMetrics().height();
        const int h = qMin(line, qRound(m_source.deviceIndependentSize().height()));
        // Scaled from the source each time, so repeated font changes do not add up losses. With a
        // line height of 16 and a ratio of 2, a picture 32 high gets 32 device pixels and shows 16
        // high; a lower picture is not enlarged.
        m_shown = m_source.scaledToHeight(qRound(h * dpr), Qt::SmoothTransformation);
        m_shown.setDevicePixelRatio(dpr);
    }
    // The text is laid out behind the picture.
    const int indent = m_shown.isNull() ? 0 : qRound(m_shown.deviceIndependentSize().width()) + 2 * Gap;
    // A picture 16 wide gives a margin of 16 + 2 * 3 = 22; without a picture it returns to 0.
    setContentsMargins(indent, 0, 0, 0);
    updateGeometry();
    update();
}

QRect StatusPanel::PictureRect() const {
    if (m_shown.isNull()) return {};
    const QSize s = m_shown.deviceIndependentSize().toSize();
    return QRect(QPoint(frameWidth() + Gap, (height() - s.height()) / 2), s);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    QtEdge::Call("StatusPanel", "paintEvent", [&] {
        // The label paints first, so that the picture lies on top of its background.
        QLabel::paintEvent(event);
        if (m_shown.isNull()) return;
        QPainter p(this);
        p.drawPixmap(PictureRect().topLeft(), m_shown);
    });
}

void StatusPanel::changeEvent(QEvent* event) {
    QtEdge::Call("StatusPanel", "changeEvent", [&] {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange && !m_source.isNull()) Fit();
    });
}
