// The page builder: turns the page's elements into controls, placed top-down in twips, each by
// the creator of its type (frmTLAssistentCreators.cpp), with colours, tooltips and input rules,
// and records in every element which control represents it.
#include "wizard/frmTLAssistentControls.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/ElementText.h"
#include "wizard/PageScrollArea.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"
#include "wizard/WizardLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

// Yields a pointer to the member function that BuildPage calls for an element of this type. Types
// that share a creator, such as atMemo and atInfo, have to be told apart inside it. An unknown
// type gives nullptr, which BuildPage tests before the call, so such an element can still have
// help text and an icon but gets no creator.
frmTLAssistent::ElementCreator frmTLAssistent::CreatorOf(long typ) {
    switch (typ) {
    case atSplitter: return &frmTLAssistent::CreateSplitterElement;
    case atLabel: return &frmTLAssistent::CreateLabelElement;
    case atButton: return &frmTLAssistent::CreateButtonElement;
    case atCheckBox: return &frmTLAssistent::CreateCheckBoxElement;
    case atOptionGroup: return &frmTLAssistent::CreateOptionGroupElement;
    case atGrid: return &frmTLAssistent::CreateGridElement;
    case atComboList:
    case atComboEdit: return &frmTLAssistent::CreateComboElement;
    case atListBox:
    case atCheckList: return &frmTLAssistent::CreateListElement;
    case atPrinter: return &frmTLAssistent::CreatePrinterElement;
    case atEdit: return &frmTLAssistent::CreateEntryElement;
    case atMemo:
    case atInfo: return &frmTLAssistent::CreateMemoElement;
    case atPicture: return &frmTLAssistent::CreatePictureElement;
    case atRTF: return &frmTLAssistent::CreateRTFElement;
    case atCalendar: return &frmTLAssistent::CreateCalendarElement;
    default: return nullptr;
    }
}

// A font set on the element wins outright and the switches are then ignored; otherwise the
// widget's current font is the base that the switches modify. It relies on p.font and p.switches,
// so it has to run after steps 50140 and 50150.
void frmTLAssistent::ApplyElementFont(QWidget* w, const ElementPlacement& p) {
    w->setFont(p.font ? *p.font : CustomFont(w->font(), p.switches));
}

// Works in three stages: clear the old page and measure the area, place the elements one by one,
// then set up the focus frame and tab order. Values that carry over from one element to the next
// live in page, those of a single element in p. A false result from either of the first two stages
// ends the build, and every exit clears m_building. The order of the steps matters, because later
// ones read what earlier ones stored.
void frmTLAssistent::BuildPage() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub BuildPage()"));
    using namespace WizardLayout;
    const long tppx = Units::TPPX(), tppy = Units::TPPY();
    PagePlacement page;

    const bool setUp = Procedure(kModule, QStringLiteral("BuildPage")).Run({
        {50000, [&] {
             // The tooltip title is the first non-empty text of info label, main title and form
             // caption.
             QString title = m_lblInfo[0]->text();
             if (title.isEmpty()) title = m_mainTitle;
             if (title.isEmpty()) title = m_formCaption;
             m_toolTips = Common().CreateToolTips(this, 64, title, 4500, 1);
             if (m_toolTips) m_toolTips->SetDelay(2, 12000);
         }},
        {50010, [&] { m_validator.reset(); }},
        {50020, [&] { UnloadControls(); }},
        {50030, [&] { m_building = true; }},
        {50040, [&] {
             PageAreaInput in;
             in.tabStripVisible = m_useTabStrip;
             in.linie0Y1 = m_linie[0].y1;
             in.linie1Y1 = m_linie[1].y1;
             in.linie2X1 = m_linie[2].x1;
             in.innerWidth = Tw::Width(this);
             in.innerHeight = Tw::Height(this);
             in.formWidth = m_formWidth;
             // The size hint is in pixels while the page area is calculated in twips, so it is
             // converted first.
             const long tabH = Units::PixelsToTwipsY(m_tabStrip->sizeHint().height());
             in.tabClientInset = {0, tabH, 0, tabH, true};
             const PageAreaOutput o = PageArea(in);
             if (m_useTabStrip) {
                 m_tabStrip->show();
                 Tw::Move(m_tabStrip, o.tabStrip.left, o.tabStrip.top, o.tabStrip.width, o.tabStrip.height);
             }
             Tw::Move(m_picContainer, o.picContainer.left, o.picContainer.top, o.picContainer.width, o.picContainer.height);
             m_picContainer->show();
             page.top0 = o.top0;
             m_leftMargin = o.leftMargin;
             page.pageWidth = o.pageWidth;
         }},
        {50050, [&] {
             // The cast is unchecked, so m_picContainer has to be a PageScrollArea. Both bars
             // return to 0 before the content is laid out; otherwise the scroll position of the
             // previous page would carry over. The geometry below is in pixels, unlike the
             // Tw::Move calls above.
             auto* area = static_cast<PageScrollArea*>(m_picContainer);
             area->horizontalScrollBar()->setValue(0);
             area->verticalScrollBar()->setValue(0);
             m_picControls->setGeometry(0, 0, m_picContainer->width(), m_picContainer->height());
             m_picControls->show();
         }},
        {50060, [&] { page.curTop = page.top0; }},
        {50070, [&] {
             if (m_editTitleWidth > 0)
                 if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), 0))) t->SetTitleWidth(int(m_editTitleWidth));
         }},
        {50080, [&] {
             m_pictureCount = 0;
             page.maxTop = page.maxRight = page.printers = page.prevTop = page.rowBottom = 0;
             page.prevCtrl = nullptr;
         }},
    });
    if (!setUp) {
        m_building = false;
        return;
    }

    // Elements are numbered from 1. A null entry is skipped and leaves the running position as it
    // was.
    for (long i = 1; i <= m_elementCount; ++i) {
        clsAssiElement* e = Data(i);
        if (!e) continue;
        ElementPlacement p(page, i, e);

        const bool done = Procedure(kModule, QStringLiteral("BuildPage")).Run({
            // Place the element.
            {50100, [&] {
                 if (e->Nebeneinander && i > 1) {
                     // Placing side by side needs a control to the left. prevCtrl is the last
                     // control that was placed, not necessarily that of element i - 1, and it is
                     // null if no earlier element produced one.
                     if (!page.prevCtrl)
                         throw TLError(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
                     page.rowBottom = page.curTop;
                     p.y = page.prevTop;
                     // With the previous control at 1200, 3000 wide, and Abstand 150, the new
                     // element starts at x = 4350.
                     p.x = Tw::Left(page.prevCtrl) + Tw::Width(page.prevCtrl) + e->Abstand;
                 } else {
                     page.rowBottom = 0;
                     // A positive Top is an offset from the start of the page area and overrides
                     // the flow; zero or a negative value continues at curTop.
                     p.y = e->Top > 0 ? page.top0 + e->Top : page.curTop;
                     p.x = m_leftMargin + e->Left;
                 }
                 // Kept before the help text moves p.y down, so that a following side-by-side
                 // element aligns with the top of this row and not with the control below the help
                 // text.
                 p.rowStart = p.y;
             }},
            // Help text.
            {50110, [&] {
                 if (!e->Hilfe.isEmpty()) {
                     if (e->Nebeneinander && i > 1) {
                         p.y = CreateLabel(e->Hilfe, page.prevTop, p.x, e->Width, nullptr, nullptr, true);
                         // The help text of a side-by-side element may end above the bottom of its
                         // neighbour, so curTop only ever grows here. With curTop 2000 and a text
                         // ending at 1700 it stays 2000.
                         page.curTop = std::max(page.curTop, p.y);
                     } else {
                         page.curTop = CreateLabel(e->Hilfe, page.curTop, p.x, e->Width, nullptr, nullptr, true);
                         p.y = page.curTop;
                     }
                     e->CtrlIndex = LabelCount() - 1;
                 } else {
                     e->CtrlIndex = 0;
                 }
             }},
            {50120, [&] {
                 // The icon's return value shifts the control to the right; type 99 gets no icon.
                 if (e->Typ != 99) p.x += CreateLabelIcon(i, e->IconID, p.x, p.y);
             }},
            {50130, [&] {
                 // An element starting at or beyond the right edge widens the page to 14 pixels
                 // past its x. At 15 twips per pixel, x = 9000 on a page 9000 wide gives 9210.
                 if (p.x >= page.pageWidth) page.pageWidth = p.x + 14 * tppx;
             }},
            {50140, [&] {
                 p.fore = e->ForeColor;
                 p.back = e->BackColor;
                 p.switches = ElementText::SwitchText(e->Extras);
                 // The switches are applied after the element's own colours are read, so they have
                 // the last word. This has to happen before the creator runs, because it receives
                 // p.
                 ElementText::ApplyColorSwitches(p.switches, p.fore, p.back);
             }},
            {50150, [&] {
                 if (e->ItemsFont) p.font = e->ItemsFont;
             }},
            // The controls by type.
            {50160, [&] {
                 if (const ElementCreator create = CreatorOf(e->Typ)) (this->*create)(p);
             }},
            // Finish of the element.
            {50170, [&] {
                 if (!p.ctrl) return;
                 // An exception here skips the rest of this step only; the build goes on with the
                 // next one. That is why the tooltip step checks e->Control again.
                 try {
                     if (e->Typ == atPicture) {
                         if (clsBild* b = Bild(int(e->CtrlIndex))) b->SetEnabled(e->Enabled);
                     } else {
                         p.ctrl->setEnabled(e->Enabled);
                         const QString tag = p.ctrl->property("Tag").toString();
                         // The part of the Tag after the list separator is the index of a label
                         // that belongs to the control, and it is enabled or disabled along with
                         // it.
                         const qsizetype sep = tag.indexOf(Env().ListSep());
                         if (sep >= 0 && e->Typ != atLabel)
                             if (QLabel* l = Label(tag.mid(sep + 1).toLong())) l->setEnabled(e->Enabled);
                     }
                     // Where a creator supplies a second control, that one represents the element:
                     // it gets the colours, tooltip, validator and start focus. p.ctrl remains the
                     // one used for position and width.
                     QWidget* own = p.ctrl2 ? p.ctrl2.data() : p.ctrl.data();
                     if (p.ctrl2) p.ctrl2->setEnabled(e->Enabled);
                     e->Control = own;
                     // -1 means no colour was set, and the control keeps its own.
                     if (p.fore != -1) Wizard::SetForeColor(own, p.fore);
                     if (p.back != -1) Wizard::SetBackColor(own, p.back);
                 } catch (...) {
                 }
             }},
            {50180, [&] {
                 if (!p.ctrl || !e->Control) return;
                 const ElementText::ToolTip tip = ElementText::ReadToolTip(e->ToolTipText);
                 if (!tip.text.isEmpty()) {
                     // A balloon needs the shared tooltip object; without it the text falls back
                     // to a plain Qt tooltip.
                     if (tip.balloon && m_toolTips) m_toolTips->AddTool(e->Control, 128, tip.text);
                     else e->Control->setToolTip(clsToolTips::PlainTip(tip.text));
                 }
             }},
            {50190, [&] {
                 if (!p.ctrl) return;
                 if (const std::optional<QString> rule = ElementText::Section(e->Extras, QLatin1Char('0'))) {
                     long extra = 0;
                     // The marker @1 requires a cmdFunktion button with the element's own index,
                     // whose width is passed to the validator. If it is missing, the step raises
                     // error 340.
                     if (e->Extras.contains(QStringLiteral("@1"))) {
                         QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), i);
                         if (!f) throw TLError(340, QStringLiteral("Steuerelement-Datenfeldelement %1 existiert nicht").arg(i));
                         extra = WizardLayout::RoundHalfEven(double(Tw::Width(f)));
                     }
                     CreateValidator(e->Control, *rule, extra);
                 }
             }},
            {50200, [&] {
                 // Comes before the check for a control, so that elements without one still count
                 // towards the page height.
                 page.maxTop = std::max(page.maxTop, page.curTop);
                 if (!p.ctrl) return;
                 page.maxRight = std::max(page.maxRight, Tw::Left(p.ctrl));
                 // Widths below 0 or from 1 to 100 are relative, so their right edge must not
                 // determine the page width; only the left edge counts. A Width of 50 is relative,
                 // while 0 and 101 are not.
                 const bool relative = e->Width < 0 || (e->Width >= 1 && e->Width <= 100);
                 if (!relative) {
                     long right = Tw::Left(p.ctrl) + Tw::Width(p.ctrl);
                     if (e->Typ == atPicture)
                         if (clsBild* b = Bild(int(e->CtrlIndex))) right = b->Left() + b->Width();
                     page.maxRight = std::max(page.maxRight, right);
                 }
                 // The first element that is not a label takes the focus if none is set yet.
                 // StartFocus overwrites it, so the last element with that flag wins.
                 if ((!m_firstFocus && e->Typ != atLabel) || e->StartFocus) m_firstFocus = p.ctrl2 ? p.ctrl2.data() : p.ctrl.data();
                 page.prevCtrl = p.ctrl;
                 page.prevTop = p.rowStart;
                 ++m_tabCounter;
             }},
        });
        if (!done) {
            m_building = false;
            return;
        }
    }

    Procedure(kModule, QStringLiteral("BuildPage")).Run({
        {50300, [&] {
             // An existing highlighter is reset and reused when the page is rebuilt. If nothing
             // extended the page, the minimum sizes apply instead.
             if (m_focusHighlight) m_focusHighlight->FocusReset();
             else m_focusHighlight = std::make_unique<clsFocusHighlight>();
             long result = 0;
             m_focusHighlight->FocusInit(this, m_picContainer, m_picControls, page.maxRight > 0 ? page.maxRight : MinWidth(),
                                         page.maxTop > 60 ? page.maxTop - 2 * tppy : MinHeight(), 0, 3, 0, result);
         }},
        {50310, [&] {
             m_building = false;
             page.prevCtrl = nullptr;
         }},
        {50320, [&] {
             // The main buttons continue the count after the page's elements, so they come last in
             // the tab order.
             m_cmdMainButtons[0]->setProperty("TabIndex", qlonglong(m_tabCounter));
             m_cmdMainButtons[1]->setProperty("TabIndex", qlonglong(m_tabCounter + 1));
             m_cmdMainButtons[3]->setProperty("TabIndex", qlonglong(m_tabCounter + 2));
             // The focus order follows the tab positions.
             QList<QWidget*> order;
             // Disposed controls can still be among the children, so they are filtered out, as are
             // widgets that do not accept the Tab key.
             for (QWidget* w : findChildren<QWidget*>())
                 if (w->property("TabIndex").isValid() && !w->property("Disposed").toBool() &&
                     (w->focusPolicy() & Qt::TabFocus))
                     order << w;
             // The stable sort keeps controls with the same TabIndex in the order in which
             // findChildren returned them.
             std::stable_sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) {
                 return a->property("TabIndex").toLongLong() < b->property("TabIndex").toLongLong();
             });
             // Qt links only two widgets per call, so the chain is built pair by pair from front
             // to back.
             for (qsizetype k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
         }},
    });
    // Repeated outside the steps, so the flag is also cleared if the run above stops before step
    // 50310.
    m_building = false;
}
