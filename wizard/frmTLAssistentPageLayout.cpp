// The page control layout: element widths and left edges given in percent become twips,
// controls reach the right edge or the page bottom where their element asks for it, and the
// function buttons follow their fields. A page taller or wider than its area scrolls.
#include "wizard/frmTLAssistent.h"

#include "platform/base/clsEnvironment.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlRTF.h"
#include "wizard/PageScrollArea.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardLayout.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>

#include <algorithm>

// Places the controls of the current page from the element data and sizes the panel that carries
// them. PageLayout walks the elements once and works against the panel's present width and height,
// so it has to run again whenever that size changes. FitPageArea sees to this: it sets the panel
// to the size of the view, lets PageLayout run, measures what the controls cover and enlarges the
// panel only where they stick out. Both do nothing while m_building is set.
void frmTLAssistent::PageLayout() {
    if (m_building) return;
    using namespace WizardLayout;
    const long tppx = Units::TPPX();
    const long available = AvailableWidth(double(Tw::Width(m_picControls)), m_tabStrip->isVisible());
    const long bottom = RoundHalfEven(double(Tw::Height(m_picControls) - 60));
    // The remaining width depends on where the control stands now, so the control has to be moved
    // to its left edge first. With 9000 twips available and a left edge of 1200 this gives 7800.
    const auto toEdge = [&](QWidget* w) { return available - Tw::Left(w); };
    // A width of zero or less sets nothing and the control keeps the one it has.
    const auto setWidth = [](QWidget* w, long width) {
        if (w && width > 0) Tw::SetWidth(w, width);
    };
    const auto moveLeft = [](QWidget* w, long l) {
        if (w && l > 0) Tw::SetLeft(w, l);
    };
    for (long i = 1; i <= m_elementCount; ++i) {
        const clsAssiElement* e = Data(i);
        if (!e) continue;
        QPushButton* fn = FunctionButton(i);
        const long fnWidth = fn ? RoundHalfEven(double(Tw::Width(fn))) : 0;
        const long W = ElementWidth(e->Width, available, tppx, fnWidth);
        const long L = ElementLeft(e->Left, available, tppx);
        // For a picture CtrlIndex counts among the pictures, not the labels, so the help label is
        // looked up for the other types only.
        if (e->Typ != atPicture && e->CtrlIndex >= 1)
            if (QLabel* help = Label(e->CtrlIndex)) {
                moveLeft(help, L);
                setWidth(help, W > 0 ? W : available - Tw::Left(help));
            }
        QWidget* c = nullptr;
        switch (e->Typ) {
        case atEdit: {
            auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), i));
            if (!t) break;
            moveLeft(t, L);
            // Only a negative width or a percentage from 1 to 100 changes the field here; 0 or
            // more than 100 leaves it as it was created. When W is 0 the field runs to the right
            // edge less its function button: 7800 remaining and a button of 315 give 7485.
            if (e->Width < 0 || (e->Width >= 1 && e->Width <= 100)) setWidth(t, W != 0 ? W : toEdge(t) - fnWidth);
            if (fn) Tw::SetLeft(fn, t->RightEdge());
            c = t;
            break;
        }
        case atLabel:
            if (QLabel* l = Label(e->FirstCtrl)) setWidth(l, W != 0 ? W : toEdge(l));
            break;
        case atCheckBox:
            c = Ctrl(QStringLiteral("chkBox"), i);
            moveLeft(c, L);
            if (c) setWidth(c, W != 0 ? W : toEdge(c));
            break;
        case atButton:
            c = Ctrl(QStringLiteral("cmdButton"), i);
            moveLeft(c, L);
            setWidth(c, W);
            break;
        case atOptionGroup: {
            QWidget* frame = Ctrl(QStringLiteral("frFrame"), i);
            QWidget* panel = Ctrl(QStringLiteral("picframe"), i);
            if (!frame || !panel) break;
            moveLeft(frame, L);
            long w = W;
            // A W of 0 with a positive Width leaves the frame's width and its buttons alone; with
            // a Width of zero or less the frame runs to the right edge.
            if (w == 0) {
                if (e->Width > 0) break;
                w = toEdge(frame);
            }
            if (w < 1) break;
            Tw::SetWidth(frame, w);
            // The panel lies inside the frame, so its own offset and 60 twips come off the width.
            // This has to precede the column width, which is derived from the panel.
            Tw::SetWidth(panel, Tw::Width(frame) - Tw::Left(panel) - 60);
            QWidget* first = Ctrl(QStringLiteral("optButton"), e->FirstCtrl);
            if (!first) break;
            const long x0 = RoundHalfEven(double(Tw::Left(first)));
            const long C = OptionColumnWidth(RoundHalfEven(double(Tw::Width(panel))), x0, e->Columns());
            for (long j = e->FirstCtrl; j <= e->LastCtrl; ++j) {
                QWidget* o = Ctrl(QStringLiteral("optButton"), j);
                if (!o) continue;
                // The tag written by CreateOptButtons holds the column and, after the list
                // separator, the index of a description label. Columns count from 1: with C at
                // 2000 and x0 at 0, column 3 starts at 4000. An unreadable number converts to 0
                // and is taken as column 1.
                const QString tag = o->property("Tag").toString();
                long k = std::lround(tag.section(Env().ListSep(), 0, 0).toDouble());
                if (k < 1) k = 1;
                Tw::Move(o, (k - 1) * C + x0, Tw::Top(o), C, -1);
                const qsizetype sep = tag.indexOf(Env().ListSep());
                // The description is indented by 360 twips and gives up as much width, so it ends
                // with its column.
                if (sep >= 0)
                    if (QLabel* sub = Label(tag.mid(sep + 1).toLong()); sub && tag.mid(sep + 1).toLong() > 0)
                        Tw::Move(sub, Tw::Left(o) + 360, Tw::Top(sub), C - 360, -1);
            }
            break;
        }
        case atComboList:
        case atComboEdit:
            c = Ctrl(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("cmbEdit"), i);
            if (!c) break;
            moveLeft(c, L);
            setWidth(c, W != 0 ? W : toEdge(c) - fnWidth);
            if (fn) Tw::SetLeft(fn, Tw::Left(c) + Tw::Width(c));
            break;
        case atListBox:
        case atCheckList:
            c = Ctrl(e->Typ == atListBox ? QStringLiteral("lstBox") : QStringLiteral("lstChecked"), i);
            moveLeft(c, L);
            if (c) setWidth(c, W != 0 ? W : toEdge(c));
            break;
        case atPrinter: {
            c = Ctrl(QStringLiteral("lstBox"), i);
            if (!c) break;
            moveLeft(c, L);
            setWidth(c, PrinterListWidth(W, available, Tw::Left(c)));
            // The printer list's tag is the index of its bin list, which stands 60 twips to the
            // right at the same top and width.
            if (QWidget* bins = Ctrl(QStringLiteral("lstBox"), c->property("Tag").toString().toLong()))
                Tw::Move(bins, Tw::Left(c) + Tw::Width(c) + 60, Tw::Top(c), Tw::Width(c), -1);
            break;
        }
        case atGrid:
            if (m_grid->isVisible()) {
                c = m_grid;
                moveLeft(c, L);
                setWidth(c, toEdge(c));
            }
            break;
        case atMemo:
        case atInfo:
            c = Ctrl(QStringLiteral("txtField"), i);
            moveLeft(c, L);
            if (c) setWidth(c, W != 0 ? W : toEdge(c));
            break;
        case atCalendar:
            c = Ctrl(QStringLiteral("Kalender"), i);
            moveLeft(c, L);
            break;
        case atSplitter:
            if (QWidget* line = Ctrl(QStringLiteral("lnSplitter"), i)) {
                long x1 = line->property("X1").toLongLong();
                if (L > 0) x1 = L;
                const long x2 = W != 0 ? W : RoundHalfEven(double(Tw::Width(this) - 60));
                line->setProperty("X1", qlonglong(x1));
                line->setProperty("X2", qlonglong(x2));
                if (x2 > x1) Tw::Move(line, x1, Tw::Top(line), x2 - x1, -1);
            }
            break;
        case atRTF:
            if (m_txtRTF) {
                c = m_txtRTF;
                moveLeft(c, L);
                setWidth(c, W != 0 ? W : toEdge(c));
            }
            break;
        case atPicture:
            if (clsBild* b = Bild(int(e->CtrlIndex))) {
                if (L > 0) b->SetLeft(L);
                if (W > 0) b->SetWidth(W);
                if (e->Height < 0) {
                    b->SetHeight(bottom - b->Top());
                }
            }
            break;
        default:
            break;
        }
        // c is still null for labels, option groups, splitters and pictures, so these are passed
        // over; a picture has been stretched in its own case. A type not listed below keeps its
        // height even when Height is negative.
        if (e->Height < 0 && c) {
            switch (e->Typ) {
            case atListBox:
            case atPrinter:
            case atGrid:
            case atMemo:
            case atInfo:
            case atCheckList:
            case atRTF:
                Tw::SetHeight(c, bottom - Tw::Top(c));
                if (e->Typ == atPrinter)
                    if (QWidget* bins = Ctrl(QStringLiteral("lstBox"), c->property("Tag").toString().toLong()))
                        Tw::SetHeight(bins, Tw::Height(c));
                break;
            default:
                break;
            }
        }
    }
    // This comes last so that the validator finds the controls at the places and widths just set.
    if (m_validator) m_validator->Anordnen();
}

void frmTLAssistent::FitPageArea() {
    if (m_building || m_fitting || !m_picContainer) return;
    QScopedValueRollback<bool> guard(m_fitting, true);
    auto* area = static_cast<PageScrollArea*>(m_picContainer);
    // An unchanged size skips the layout. A changed one is laid out at once, so that the next
    // measurement belongs to the new size.
    const auto resize = [this](const QSize& s) {
        if (m_picControls->size() == s) return;
        m_picControls->resize(s);
        PageLayout();
    };
    // What the page's shown controls cover (the focus frame follows them and does not count).
    const auto extent = [this] {
        const QWidget* focusFrame = m_focusHighlight ? m_focusHighlight->Frame() : nullptr;
        QRect r;
        // isVisibleTo asks whether a control would show if the panel did, so a page can be
        // measured before it is on the screen.
        for (QWidget* c : m_picControls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c != focusFrame && c->isVisibleTo(m_picControls)) r |= c->geometry();
        return r;
    };
    const QSize view = area->size();
    resize(view);
    QRect r = extent();
    // Rounding twips to pixels lets an element that fits stand out to the right by a pixel or
    // two (elements that reach the right edge follow the panel's width): only more than the
    // engine's margin of 60 twips counts as not fitting there. Below, the elements stack: one
    // that ends below the page is cut, however little, and the page scrolls to it.
    const int slack = Units::TwipsToPixelsX(60);
    // QRect gives the last pixel inside, so an edge equal to the limit is already outside. With a
    // width of 800 and a slack of 4, a right edge of 803 passes and 804 does not.
    const auto beyond = [slack](int edge, int limit) { return edge >= limit + slack; };
    const auto below = [](int edge, int limit) { return edge >= limit; };
    if (r.isEmpty() || (!beyond(r.right(), view.width()) && !below(r.bottom(), view.height()))) return;
    // Elements that reach the right edge follow the panel's width: measure again beside the
    // vertical bar before deciding on a horizontal one.
    const int bar = area->BarExtent();
    bool down = below(r.bottom(), view.height());
    QSize inside(view.width() - (down ? bar : 0), view.height());
    resize(inside);
    r = extent();
    const bool across = beyond(r.right(), inside.width());
    if (across) {
        // The horizontal bar takes height in turn. With a view 600 high and a bar of 16, an
        // element ending at 590 fitted before and no longer does, so the vertical bar is added and
        // the page is measured again at the smaller width.
        inside.setHeight(view.height() - bar);
        if (!down && below(r.bottom(), inside.height())) {
            down = true;
            inside.setWidth(view.width() - bar);
            resize(inside);
            r = extent();
        }
    }
    const int margin = Units::TwipsToPixelsY(60);
    // Adding 1 turns the last pixel into a size: a last row of 700 and a margin of 4 make a panel
    // 705 high. A direction that does not scroll keeps the inside size.
    resize(QSize(across ? std::max(inside.width(), r.right() + 1 + margin) : inside.width(),
                 down ? std::max(inside.height(), r.bottom() + 1 + margin) : inside.height()));
}

void frmTLAssistent::ScrollIntoView(QWidget* w) {
    // A control may sit at any depth inside the panel, but the panel itself and controls outside
    // it are ignored.
    if (!w || !m_picControls || !m_picControls->isAncestorOf(w)) return;
    static_cast<PageScrollArea*>(m_picContainer)->ensureWidgetVisible(w, 0, 0);
}
