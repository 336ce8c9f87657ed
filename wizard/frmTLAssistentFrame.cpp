// The frame layout: title band, lines, step list, button row and page area, from the pure
// arithmetic of WizardLayout::Frame.
#include "wizard/frmTLAssistent.h"

#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>

// Lays out the wizard's fixed frame around the page. A resize reaches FrameLayout only once the
// window is loaded, because the layout reads the sizes of its widgets. FrameLayout collects those
// sizes in twips and the display switches into one input, lets WizardLayout::Frame compute all
// positions, and then applies the output from the title band down to the page area. PlaceLine does
// the same for a single separator line, converting twips to pixels.
void frmTLAssistent::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmTLAssistent", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        if (m_loaded) FrameLayout();
    });
}

// Equal y values mean a horizontal line; anything else is drawn as vertical at x1, and x2 is
// ignored. The two pixels of thickness lie above or left of the coordinate: at 15 twips per pixel,
// y 600 is pixel 40 and the line covers rows 38 and 39. The length is at least one pixel.
void frmTLAssistent::PlaceLine(LineCtrl& l) {
    if (!l.w) return;
    const int thick = 2;
    if (l.y1 == l.y2) {
        l.w->setGeometry(Units::TwipsToPixelsX(int(l.x1)), Units::TwipsToPixelsY(int(l.y1)) - thick,
                         qMax(1, Units::TwipsToPixelsX(int(l.x2 - l.x1))), thick);
    } else {
        l.w->setGeometry(Units::TwipsToPixelsX(int(l.x1)) - thick, Units::TwipsToPixelsY(int(l.y1)), thick,
                         qMax(1, Units::TwipsToPixelsY(int(l.y2 - l.y1))));
    }
    l.w->setVisible(l.visible);
}

void frmTLAssistent::FrameLayout() {
    if (!m_loaded || m_building || isMinimized()) return;
    // A width below 1 means the step column has not been measured yet, and Frame needs it as
    // input.
    if (m_stepColumnWidth < 1) SetSize();
    using namespace WizardLayout;
    FrameInput in;
    in.innerWidth = Tw::Width(this);
    in.innerHeight = Tw::Height(this);
    in.tppx = Units::TPPX();
    in.tppy = Units::TPPY();
    in.borderWidth = TLStart::BorderWidth;
    in.stepColumnWidth = m_stepColumnWidth;
    in.titleHeight = Tw::Height(m_lblTitle);
    in.dummyWidth = Tw::Width(m_lblDummy);
    in.dummyLeft = Tw::Left(m_lblDummy);
    if (QWidget* b0 = Ctrl(QStringLiteral("cmdButton"), 0)) in.buttonElementHeight = Tw::Height(b0);
    in.mainButtonWidth = Tw::Width(m_cmdMainButtons[3]);
    in.mainButtonHeight = Tw::Height(m_cmdMainButtons[3]);
    in.anzahlSchritte = m_anzahlSchritte;
    in.zeigSchritte = m_zeigSchritte;
    in.zeigTitel = m_zeigTitel;
    in.sofortFertig = m_sofortFertig;
    in.useTabStrip = m_useTabStrip;
    // The label must take the size of its current text first, otherwise the height read next would
    // belong to the old text.
    m_lblInfo[0]->adjustSize();
    in.info0Height = Tw::Height(m_lblInfo[0]);
    in.hasPicture = !m_symbol.isNull();
    in.pictureWidth = m_symbol.width();
    in.pictureHeight = m_symbol.height();
    in.optStepTextHeight = Common().TextHeight(QStringLiteral("A"), m_optStep[0]->font());
    // Buttons 0 to 3 are the fixed ones; those from 4 on are extras, whose widths go in by
    // position.
    for (int i = 4; i < m_cmdMainButtons.size(); ++i) in.extraButtonWidths.push_back(Tw::Width(m_cmdMainButtons[i]));
    in.pageShown = m_pageNr > 0;
    in.tabStripTop = Tw::Top(m_tabStrip);
    in.tabClientInset = {0, Units::PixelsToTwipsY(m_tabStrip->sizeHint().height()), 0,
                         Units::PixelsToTwipsY(m_tabStrip->sizeHint().height()), true};
    in.picContainerTop = Tw::Top(m_picContainer);
    const FrameOutput o = Frame(in);

    const auto place = [](QWidget* w, const Rect& r) {
        Tw::Move(w, r.left, r.top, r.width, r.height);
        w->setVisible(r.visible);
    };
    Tw::SetWidth(m_lblTitle, o.lblTitle.width);
    m_lblTitle->setVisible(o.lblTitle.visible);
    m_lblDummy->setVisible(m_zeigTitel);
    m_lblInfo[0]->setVisible(m_zeigTitel);
    m_lblInfo[1]->setVisible(m_zeigTitel);
    m_pictureBox->setVisible(m_zeigTitel);
    m_tabStrip->setVisible(m_useTabStrip);
    // The band's widgets were already shown or hidden by m_zeigTitel above. When the band has
    // moved, place sets position and visibility again, so the computed visibility has the last
    // word.
    if (o.titleBandMoved) {
        place(m_lblDummy, o.lblDummy);
        place(m_pictureBox, o.pictureBox);
        place(m_lblInfo[0], o.lblInfo0);
        place(m_lblInfo[1], o.lblInfo1);
    }
    for (int i = 0; i < 3; ++i) {
        // Only the first line can be left out. It is reset and hidden here, and its x values stay
        // as they were.
        if (i == 0 && !o.linie0Moved) {
            m_linie[0].y1 = 0;
            m_linie[0].visible = false;
            if (m_linie[0].w) m_linie[0].w->hide();
            continue;
        }
        m_linie[i].x1 = o.linie[i].x1;
        m_linie[i].x2 = o.linie[i].x2;
        m_linie[i].y1 = o.linie[i].y1;
        m_linie[i].y2 = o.linie[i].y2;
        m_linie[i].visible = o.linie[i].visible;
        PlaceLine(m_linie[i]);
    }
    if (o.stepListShown) {
        Tw::Move(m_frSteps, o.frSteps.left, o.frSteps.top, o.frSteps.width, o.frSteps.height);
        // Both bounds are needed: there may be more step buttons than computed rectangles, and the
        // surplus buttons keep their place.
        for (int i = 0; i < m_optStep.size() && i < int(o.optSteps.size()); ++i) {
            const Rect& r = o.optSteps[std::size_t(i)];
            Tw::Move(m_optStep[i], r.left, r.top, r.width, r.height);
        }
    } else {
        m_frSteps->hide();
        for (QPushButton* b : m_optStep) b->hide();
    }
    // Without m_sofortFertig the frame is shown and the step buttons are hidden. With it the
    // buttons are shown and the frame's own visibility is left as it is.
    if (o.stepListShown && !m_sofortFertig) m_frSteps->show();
    if (o.stepListShown) {
        m_frSteps->raise();
        for (QPushButton* b : m_optStep) b->setVisible(m_sofortFertig);
    }
    for (int i = 0; i < 4; ++i) Tw::Move(m_cmdMainButtons[i], o.buttons[i].left, o.buttons[i].top);
    m_cmdMainButtons[2]->setVisible(m_sofortFertig);
    // The left edges come in the order the widths went in, so button 4 takes entry 0 and button 5
    // entry 1.
    for (int i = 4; i < m_cmdMainButtons.size(); ++i) Tw::Move(m_cmdMainButtons[i], o.extraLefts[std::size_t(i - 4)], o.buttonTop);
    // With a tab strip the page container is moved and sized inside it, and the strip is lowered
    // so that it does not cover the page. Without one the container keeps its corner and only
    // changes size. FitPageArea comes last because the container must have its new size by then.
    if (o.pageAreaSet) {
        if (m_useTabStrip) {
            m_tabStrip->lower();
            Tw::Move(m_tabStrip, Tw::Left(m_tabStrip), o.tabStrip.top, o.tabStrip.width, o.tabStrip.height);
            Tw::Move(m_picContainer, o.picContainer.left, o.picContainer.top, o.picContainer.width, o.picContainer.height);
        } else {
            Tw::Move(m_picContainer, Tw::Left(m_picContainer), Tw::Top(m_picContainer), o.picContainer.width,
                     o.picContainer.height);
        }
        FitPageArea();
    }
}
