#include "platform/widgets/ChildFrame.h"
#include "platform/base/QtEdge.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

// Lays out the frame's window: through the frame, which gives it its needed size and scrolls.
// Its own minimum is nothing, so the frame can be made smaller than its window.
class ChildFrameLayout : public QLayout {
public:
    explicit ChildFrameLayout(ChildFrame* frame) : QLayout(frame), m_frame(frame) { setContentsMargins(0, 0, 0, 0); }
    ~ChildFrameLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { m_items << item; }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    QSize sizeHint() const override {
        return QtEdge::Call("ChildFrameLayout", "sizeHint", QSize(), [&]() -> QSize {
            QSize s;
            for (const QLayoutItem* i : m_items) s = s.expandedTo(i->sizeHint());
            return s;
    
        });
    }
    QSize minimumSize() const override { return QSize(0, 0); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        // Other items (a size grip of some styles) keep their place in the lower right corner.
        for (QLayoutItem* i : std::as_const(m_items))
            if (i->widget() != m_frame->widget()) {
                const QSize s = i->sizeHint().boundedTo(r.size());
                i->setGeometry(QRect(r.right() - s.width() + 1, r.bottom() - s.height() + 1, s.width(), s.height()));
            }
        m_frame->Place(r);
    }

private:
    ChildFrame* m_frame;
    QList<QLayoutItem*> m_items;
};

namespace {
QScrollBar* MakeBar(Qt::Orientation o, ChildFrame* frame) {
    auto* bar = new QScrollBar(o, frame);
    bar->setObjectName(o == Qt::Horizontal ? QStringLiteral("ChildFrameHBar") : QStringLiteral("ChildFrameVBar"));
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(20);
    bar->hide();
    return bar;
}
}  // namespace

ChildFrame::ChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    delete layout();
    new ChildFrameLayout(this);
    m_h = MakeBar(Qt::Horizontal, this);
    m_v = MakeBar(Qt::Vertical, this);
    connect(m_h, &QScrollBar::valueChanged, this, QtEdge::Slot("ChildFrame", "Replace", [this] { Replace(); }));
    connect(m_v, &QScrollBar::valueChanged, this, QtEdge::Slot("ChildFrame", "Replace", [this] { Replace(); }));
    // A control reached by the keyboard is scrolled into view; one the mouse reaches is already
    // in view, and moving it under the pressed button would lose the click.
    connect(qApp, &QApplication::focusChanged, this, QtEdge::Slot("ChildFrame", "focusChanged", [this](QWidget*, QWidget* now) {
        QWidget* w = widget();
        if (now && w && w->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton) EnsureVisible(now);
    }));
}

ChildFrame::~ChildFrame() = default;

ChildFrame* ChildFrame::Of(const QWidget* w) { return w ? dynamic_cast<ChildFrame*>(w->parentWidget()) : nullptr; }

QSize ChildFrame::ContentNeed() const {
    const QWidget* w = widget();
    if (!w) return QSize(0, 0);
    return m_least.expandedTo(w->minimumSize()).expandedTo(w->minimumSizeHint()).expandedTo(QSize(0, 0));
}

void ChildFrame::SetLeastSize(const QSize& size) {
    if (size == m_least) return;
    m_least = size;
    Replace();
}

QSize ChildFrame::Allowance() const {
    const QRect inner = contentsRect();
    return QSize(width() - inner.width(), height() - inner.height());
}

QSize ChildFrame::FrameNeed() const { return ContentNeed() + Allowance(); }

void ChildFrame::Replace() {
    if (QLayout* l = layout()) Place(l->geometry().isValid() ? l->geometry() : contentsRect());
}

void ChildFrame::Place(const QRect& inner) {
    QWidget* w = widget();
    if (m_placing) return;
    if (!w || isMinimized() || isShaded() || w->isHidden()) {
        m_h->hide();
        m_v->hide();
        m_view = inner;
        return;
    }
    m_placing = true;
    const QSize need = ContentNeed();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_v);
    // A bar in one direction takes room from the other.
    bool across = need.width() > inner.width();
    bool down = need.height() > inner.height();
    if (across && !down) down = need.height() > inner.height() - bar;
    if (down && !across) across = need.width() > inner.width() - bar;
    m_view = QRect(inner.topLeft(), QSize(qMax(0, inner.width() - (down ? bar : 0)), qMax(0, inner.height() - (across ? bar : 0))));

    m_h->setRange(0, across ? qMax(0, need.width() - m_view.width()) : 0);
    m_h->setPageStep(qMax(1, m_view.width()));
    m_v->setRange(0, down ? qMax(0, need.height() - m_view.height()) : 0);
    m_v->setPageStep(qMax(1, m_view.height()));
    if (across) m_h->setGeometry(m_view.left(), m_view.bottom() + 1, m_view.width(), bar);
    if (down) m_v->setGeometry(m_view.right() + 1, m_view.top(), bar, m_view.height());
    m_h->setVisible(across);
    m_v->setVisible(down);

    const QSize size(qMax(need.width(), m_view.width()), qMax(need.height(), m_view.height()));
    const QPoint at = m_view.topLeft() - QPoint(m_h->value(), m_v->value());
    w->setGeometry(QRect(at, size));
    // Only the part inside the view shows and takes the mouse; the rest would cover the
    // frame's title and borders.
    if (across || down) {
        w->setMask(QRegion(QRect(m_view.topLeft() - at, m_view.size())));
        m_masked = true;
    } else if (m_masked) {
        w->clearMask();
        m_masked = false;
    }
    m_h->raise();
    m_v->raise();
    m_placing = false;
}

void ChildFrame::EnsureVisible(const QWidget* c) {
    QWidget* w = widget();
    if (!w || !c || !(m_h->isVisible() || m_v->isVisible())) return;
    const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
    const auto scroll = [](QScrollBar* bar, int from, int length, int view) {
        if (!bar->isVisible()) return;
        const int v = bar->value();
        if (from < v || length > view) bar->setValue(from);
        else if (from + length > v + view) bar->setValue(from + length - view);
    };
    scroll(m_h, r.left(), r.width(), m_view.width());
    scroll(m_v, r.top(), r.height(), m_view.height());
}

void ChildFrame::setVisible(bool visible) {
    QMdiArea* area = mdiArea();
    if (!area || visible || visible == isVisible()) return QMdiSubWindow::setVisible(visible);
    // In front: the active one, or, with none active, the last one activated (a close takes the
    // activation away before the frame hides).
    QMdiSubWindow* active = area->activeSubWindow();
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    const bool inFront = active ? active == this : !history.isEmpty() && history.last() == this;
    QMdiSubWindow::setVisible(false);
    if (!inFront) return;
    // The front goes back to the window that was in front before this one came forward, the
    // last one activated before it, however long ago this one opened or was closed.
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        QMdiSubWindow* s = *it;
        if (s == this || !s->isVisible() || s->isMinimized() || s->mdiArea() != area) continue;
        area->setActiveSubWindow(s);
        return;
    }
}

void ChildFrame::wheelEvent(QWheelEvent* e) {
    QtEdge::Call("ChildFrame", "wheelEvent", [&] {
        const bool across = e->angleDelta().x() != 0 && e->angleDelta().y() == 0;
        QScrollBar* bar = across || !m_v->isVisible() ? m_h : m_v;
        if (!bar->isVisible()) {
            e->ignore();
            return;
        }
        QCoreApplication::sendEvent(bar, e);
    });
}
