// The page builder: turns the page's elements into controls, placed top-down in twips, with
// fonts, colours, tooltips and input rules, and records in every element which control
// represents it.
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
#include "wizard/WizardGlyphs.h"
#include "wizard/WizardLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace {
constexpr long kMaxPictures = 5;

void SetTabPos(QWidget* w, long& counter) { w->setProperty("TabIndex", qlonglong(counter)); }
}  // namespace

void frmTLAssistent::BuildPage() {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Private Sub BuildPage()"));
    using namespace WizardLayout;
    const long tppx = Units::TPPX(), tppy = Units::TPPY();
    long top0 = 0, pageWidth = 0, curTop = 0, prevTop = 0, rowBottom = 0, maxTop = 0, maxRight = 0, printers = 0;
    QPointer<QWidget> prevCtrl;

    const bool setUp = Procedure(kModule, QStringLiteral("BuildPage")).Run({
        {50000, [&] {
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
             const long tabH = Units::PixelsToTwipsY(m_tabStrip->sizeHint().height());
             in.tabClientInset = {0, tabH, 0, tabH, true};
             const PageAreaOutput o = PageArea(in);
             if (m_useTabStrip) {
                 m_tabStrip->show();
                 Tw::Move(m_tabStrip, o.tabStrip.left, o.tabStrip.top, o.tabStrip.width, o.tabStrip.height);
             }
             Tw::Move(m_picContainer, o.picContainer.left, o.picContainer.top, o.picContainer.width, o.picContainer.height);
             m_picContainer->show();
             top0 = o.top0;
             m_leftMargin = o.leftMargin;
             pageWidth = o.pageWidth;
         }},
        {50050, [&] {
             auto* area = static_cast<PageScrollArea*>(m_picContainer);
             area->horizontalScrollBar()->setValue(0);
             area->verticalScrollBar()->setValue(0);
             m_picControls->setGeometry(0, 0, m_picContainer->width(), m_picContainer->height());
             m_picControls->show();
         }},
        {50060, [&] { curTop = top0; }},
        {50070, [&] {
             if (m_editTitleWidth > 0)
                 if (auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), 0))) t->SetTitleWidth(int(m_editTitleWidth));
         }},
        {50080, [&] {
             m_pictureCount = 0;
             maxTop = maxRight = printers = prevTop = rowBottom = 0;
             prevCtrl = nullptr;
         }},
    });
    if (!setUp) {
        m_building = false;
        return;
    }

    for (long i = 1; i <= m_elementCount; ++i) {
        clsAssiElement* e = Data(i);
        if (!e) continue;
        long y = 0, x = 0, rowStart = curTop, fore = -1, back = -1;
        QString switches;
        std::optional<QFont> elFont;
        QPointer<QWidget> ctrl, ctrl2;
        // The font a control takes: the element's own, else its own font through the switches.
        const auto applyFont = [&](QWidget* w) {
            w->setFont(elFont ? *elFont : CustomFont(w->font(), switches));
        };
        const auto loadTemplateEntry = [&]() {
            auto* t = Load<TLText>(QStringLiteral("TLText"), i, nullptr);
            if (auto* t0 = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), 0))) {
                t->setFont(t0->font());
                t->Move(0, 0, t0->Width(), t0->Height());
                t->SetTitleWidth(t0->TitleWidth());
            }
            return t;
        };

        const bool done = Procedure(kModule, QStringLiteral("BuildPage")).Run({
            // Place the element.
            {50100, [&] {
                 if (e->Nebeneinander && i > 1) {
                     if (!prevCtrl)
                         throw TLError(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
                     rowBottom = curTop;
                     y = prevTop;
                     x = Tw::Left(prevCtrl) + Tw::Width(prevCtrl) + e->Abstand;
                 } else {
                     rowBottom = 0;
                     y = e->Top > 0 ? top0 + e->Top : curTop;
                     x = m_leftMargin + e->Left;
                 }
                 rowStart = y;
             }},
            // Help text.
            {50110, [&] {
                 if (!e->Hilfe.isEmpty()) {
                     if (e->Nebeneinander && i > 1) {
                         y = CreateLabel(e->Hilfe, prevTop, x, e->Width, nullptr, nullptr, true);
                         curTop = std::max(curTop, y);
                     } else {
                         curTop = CreateLabel(e->Hilfe, curTop, x, e->Width, nullptr, nullptr, true);
                         y = curTop;
                     }
                     e->CtrlIndex = LabelCount() - 1;
                 } else {
                     e->CtrlIndex = 0;
                 }
             }},
            {50120, [&] {
                 if (e->Typ != 99) x += CreateLabelIcon(i, e->IconID, x, y);
             }},
            {50130, [&] {
                 if (x >= pageWidth) pageWidth = x + 14 * tppx;
             }},
            {50140, [&] {
                 fore = e->ForeColor;
                 back = e->BackColor;
                 switches = ElementText::SwitchText(e->Extras);
                 ElementText::ApplyColorSwitches(switches, fore, back);
             }},
            {50150, [&] {
                 if (e->ItemsFont) elFont = e->ItemsFont;
             }},
            // The controls by type.
            {50160, [&] {
                 const bool side = e->Nebeneinander;
                 switch (e->Typ) {
                 case atSplitter: {
                     auto* line = Load<QFrame>(QStringLiteral("lnSplitter"), i, nullptr);
                     line->setFrameShape(QFrame::HLine);
                     line->setFrameShadow(QFrame::Sunken);
                     const long x1 = m_leftMargin + e->Left;
                     line->setProperty("X1", qlonglong(x1));
                     line->setProperty("X2", qlonglong(x1 + 60));
                     line->setProperty("Y1", qlonglong(curTop));
                     Tw::Move(line, x1, curTop - tppy, 60, 2 * tppy);
                     line->show();
                     curTop += 60;
                     break;
                 }
                 case atLabel: {
                     QFont f = Label(0)->font();
                     f = elFont ? *elFont : CustomFont(f, switches);
                     curTop = CreateLabel(e->Caption, y, x, 0, nullptr, &f, true);
                     e->FirstCtrl = LabelCount() - 1;
                     QLabel* l = Label(e->FirstCtrl);
                     if (!l) break;
                     l->setProperty("Tag", QStringLiteral("lblLabel") + Env().ListSep() + QString::number(i));
                     const long w = e->Width > 100 ? e->Width : pageWidth - x;
                     Tw::Move(l, Tw::Left(l), Tw::Top(l), w, Units::PixelsToTwipsY(l->heightForWidth(Units::TwipsToPixelsX(int(w)))));
                     ctrl = l;
                     break;
                 }
                 case atButton: {
                     auto* b = Load<QPushButton>(QStringLiteral("cmdButton"), i, nullptr);
                     b->setAutoDefault(false);
                     b->setFocusPolicy(Qt::StrongFocus);
                     SetTabPos(b, m_tabCounter);
                     b->setText(e->Caption);
                     Tw::Move(b, x, y, 1215, 340);
                     b->show();
                     applyFont(b);
                     if (e->Height > 0) Tw::SetHeight(b, e->Height);
                     Tw::SetWidth(b, e->Width > 100 ? e->Width : (e->Width < 0 ? pageWidth - x : 1215));
                     ctrl = b;
                     curTop = NextTop(y, b, rowBottom);
                     break;
                 }
                 case atCheckBox: {
                     if (side && i > 1) rowBottom = curTop;
                     auto* c = Load<QCheckBox>(QStringLiteral("chkBox"), i, nullptr);
                     // Two states for the user: a grey state set by code goes with the first
                     // click or Space (unless the owner sets it again while the click runs).
                     c->setTristate(false);
                     connect(c, &QCheckBox::clicked, c, QtEdge::Slot("frmTLAssistent", "clicked", [c] {
                         if (c->checkState() != Qt::PartiallyChecked) c->setTristate(false);
                     }));
                     SetTabPos(c, m_tabCounter);
                     const ElementText::CheckCaption cc = ElementText::SplitCheckCaption(e->Caption);
                     c->setText(cc.caption);
                     applyFont(c);
                     Tw::Move(c, x, y, e->Width > 100 ? e->Width : pageWidth - x, WizardLayout::CheckBoxHeight(e->Height, 315));
                     c->show();
                     ctrl = c;
                     curTop = NextTop(y, c, rowBottom);
                     if (!cc.secondLine.isEmpty()) {
                         const QFont small = CustomFont(m_picControls->font(), QStringLiteral("/FontSize:75%"));
                         curTop = CreateLabel(cc.secondLine, curTop - 30, x + 360, Tw::Width(c), nullptr, &small, c->isEnabled());
                         c->setProperty("Tag", c->property("Tag").toString() + Env().ListSep() + QString::number(LabelCount() - 1));
                     }
                     break;
                 }
                 case atOptionGroup: {
                     if (side && i > 1) rowBottom = curTop;
                     const ElementText::OptionCaption oc = ElementText::SplitOptionCaption(e->Caption);
                     if (oc.trimmed != e->Caption) e->Caption = oc.trimmed;
                     if (oc.empty) break;
                     auto* panel = Load<QWidget>(QStringLiteral("picframe"), i, nullptr);
                     auto* frame = Load<QGroupBox>(QStringLiteral("frFrame"), i, nullptr);
                     QFont ff = frame->font();
                     ff.setBold(true);
                     frame->setFont(ff);
                     SetTabPos(frame, m_tabCounter);
                     ++m_tabCounter;
                     frame->setEnabled(e->Enabled);
                     frame->setTitle(oc.title);
                     if (back != -1) Wizard::SetBackColor(frame, back);
                     if (fore != -1) Wizard::SetForeColor(frame, fore);
                     Tw::Move(frame, x, y, e->Width > 100 ? e->Width : pageWidth - (x + 60), 516);
                     frame->show();
                     SetTabPos(panel, m_tabCounter);
                     ++m_tabCounter;
                     applyFont(panel);
                     panel->setPalette(frame->palette());
                     panel->setAutoFillBackground(frame->autoFillBackground());
                     const long offset =
                         (WizardLayout::RoundHalfEven(double(Common().TextHeight(QStringLiteral("A"), panel->font()))) / tppy) / 2 +
                         (oc.title.isEmpty() ? 0 : 6);
                     panel->setParent(frame);
                     Tw::Move(panel, 60, (offset + 2) * tppy, Tw::Width(frame) - 120, 516);
                     panel->show();
                     CreateOptButtons(panel, oc.options, i, e->Columns(), e->Enabled);
                     Tw::SetHeight(frame, Tw::Height(panel) + (offset + 4) * tppy);
                     ctrl = frame;
                     curTop = NextTop(y, frame, rowBottom);
                     break;
                 }
                 case atGrid: {
                     if (m_grid->isVisible()) break;
                     m_grid->setParent(m_picControls);
                     m_grid->setProperty("CtrlName", QStringLiteral("DatenGrid"));
                     m_grid->setProperty("CtrlIndex", qlonglong(i));
                     applyFont(m_grid);
                     Tw::Move(m_grid, x, y, pageWidth - x, Tw::Height(m_picControls) - y - 60);
                     if (e->ItemsDatabase) m_grid->SetDatabase(e->ItemsDatabase);
                     m_grid->show();
                     Preview(m_grid);
                     ctrl = m_grid;
                     break;
                 }
                 case atComboList:
                 case atComboEdit: {
                     auto* c = Load<QComboBox>(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("cmbEdit"), i, nullptr);
                     c->setEditable(e->Typ == atComboEdit);
                     Preview(c);
                     SetTabPos(c, m_tabCounter);
                     applyFont(c);
                     if (!e->CueText.isEmpty()) {
                         if (c->lineEdit()) c->lineEdit()->setPlaceholderText(e->CueText);
                         else c->setPlaceholderText(e->CueText);
                     }
                     Tw::Move(c, 0, 0, 3180, 315);
                     x = CreateCaption(e->Caption, y, x, e->TitleWidth, c);
                     Tw::Move(c, x, y, e->Width < 101 ? pageWidth - x : e->Width, 315);
                     c->show();
                     ctrl = c;
                     if (CreateFunktion(i)) {
                         QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), i);
                         Tw::Move(f, Tw::Left(c) + Tw::Width(c), y, Tw::Width(f), Tw::Height(c));
                         ctrl = f;
                         ctrl2 = c;
                     }
                     curTop = NextTop(y, c, rowBottom);
                     break;
                 }
                 case atListBox:
                 case atCheckList: {
                     auto* l = Load<QListWidget>(e->Typ == atListBox ? QStringLiteral("lstBox") : QStringLiteral("lstChecked"), i, nullptr);
                     SetTabPos(l, m_tabCounter);
                     applyFont(l);
                     Tw::Move(l, 0, 0, e->Typ == atListBox ? 3180 : 3195, e->Typ == atListBox ? 240 : 48);
                     x = CreateCaption(e->Caption, y, x, e->TitleWidth, l);
                     Tw::Move(l, x, y);
                     if (side) {
                         rowBottom = curTop;
                         curTop = y;
                     }
                     if (e->Width > 100) Tw::SetWidth(l, e->Width);
                     else if (e->Width < 0) Tw::SetWidth(l, pageWidth - x);
                     const long rowH = Common().TextHeight(QStringLiteral("A"), l->font()) + (e->Typ == atCheckList ? tppx : 0);
                     const long entries = e->Items.typeId() == QMetaType::QStringList ? e->Items.toStringList().size() : 0;
                     if (e->Height < 0) Tw::SetHeight(l, Tw::Height(m_picControls) - curTop - 60);
                     else Tw::SetHeight(l, WizardLayout::ListHeight(e->Height, entries, rowH, 2, tppy));
                     l->show();
                     ctrl = l;
                     curTop = NextTop(y, l, rowBottom);
                     break;
                 }
                 case atPrinter: {
                     ++printers;
                     auto* l = Load<QListWidget>(QStringLiteral("lstBox"), i, nullptr);
                     applyFont(l);
                     long h = l->font().pointSizeF() > 9 ? 700 : 450;
                     Tw::Move(l, x, y, (pageWidth - x) / 2 - 60, std::max(h, e->Height));
                     SetTabPos(l, m_tabCounter);
                     QString defaultName;
                     try {
                         defaultName = Druck::DefaultPrinter();
                     } catch (...) {
                     }
                     l->clear();
                     QStringList names;
                     try {
                         names = Druck::Printers();
                     } catch (...) {
                     }
                     for (const QString& name : names) {
                         if (name.isEmpty()) continue;
                         l->addItem(name);
                         if (name == defaultName && e->Result.isEmpty()) e->Result = name;
                     }
                     if (l->count() > 3) Tw::SetHeight(l, Tw::Height(l) * 2);
                     l->show();
                     ++m_tabCounter;
                     const long binIndex = m_elementCount + printers;
                     auto* bins = Load<QListWidget>(QStringLiteral("lstBox"), binIndex, nullptr);
                     SetTabPos(bins, m_tabCounter);
                     bins->setFont(l->font());
                     l->setProperty("Tag", QString::number(binIndex));
                     Tw::Move(bins, Tw::Left(l) + Tw::Width(l) + 60, y, Tw::Width(l), Tw::Height(l));
                     bins->show();
                     ctrl = l;
                     curTop = NextTop(y, l, rowBottom);
                     break;
                 }
                 case atEdit: {
                     if (side && i > 1) rowBottom = curTop;
                     TLText* t = loadTemplateEntry();
                     applyFont(t);
                     t->Move(int(x), int(y));
                     t->SetTyp(int(e->EditTyp & 7));
                     if (t->Typ() == 7) e->MaxLength = WizardLayout::DateMaxLength(e->Nachkommastellen, e->MaxLength);
                     if (e->TitleWidth >= 0) t->SetTitleWidth(int(e->TitleWidth));
                     const WizardLayout::EntryWidth ew =
                         WizardLayout::EntryFieldWidth(e->Width, e->MaxLength, m_widthN, m_widthW, tppx, t->TitleWidth());
                     long w = ew.w;
                     if (ew.widthBecomesRest) e->Width = -1;
                     SetTabPos(t, m_tabCounter);
                     t->SetCaption(e->Caption);
                     t->SetAutoSelect(e->AutoSelect);
                     if (e->EditTyp <= 3) t->SetTextSwitch((e->Nachkommastellen & 1) != 0);
                     else t->SetDecimals(int(e->Nachkommastellen));
                     t->SetMaxLength(int(e->MaxLength));
                     t->SetLocked(e->Locked);
                     if (e->EditTyp & 0x20) t->SetSubType(1);
                     t->SetMin(e->Min);
                     if (e->Max >= e->Min) t->SetMax(e->Max);
                     if ((e->EditTyp == 7 || e->EditTyp == 4) && e->MaxLength > 0) {
                         const int title = t->TitleWidth();
                         t->SetAutoSize(true);
                         t->SetWidth(t->InhaltWidth() + title);
                         t->SetTitleWidth(title);
                         t->SetAutoSize(false);
                         w = t->Width();
                     } else if (w > 0) {
                         t->SetWidth(int(w));
                     }
                     if (e->Height > 0) t->SetHeight(int(e->Height));
                     t->SetCueText(e->CueText);
                     t->show();
                     ctrl = t;
                     ctrl2 = t;
                     curTop = NextTop(y, t, rowBottom);
                     const bool spinKind = t->Typ() == 4 || (t->Typ() == 5 && t->Decimals() == 0);
                     if (e->SpinButtons && spinKind && e->MaxLength > 0 && e->MaxLength < 10) {
                         auto* spin = Load<QScrollBar>(QStringLiteral("UpDown"), i, nullptr);
                         spin->setOrientation(Qt::Vertical);
                         spin->setInvertedAppearance(true);
                         long lo = 0, hi = 0;
                         WizardLayout::SpinRange(t->Min(), t->Max(), t->MaxLength(), lo, hi);
                         spin->setRange(int(lo), int(hi));
                         Tw::Move(spin, t->Left() + w, y, 255, t->Height());
                         spin->show();
                         ctrl = spin;
                     } else if (t->Typ() == 7 && e->Nachkommastellen == 0) {
                         auto* b = Load<QPushButton>(QStringLiteral("cmdFunktion"), i, nullptr);
                         b->setProperty("Caption", QStringLiteral("2"));
                         b->setText(Wizard::Glyph(QStringLiteral("Marlett"), QStringLiteral("2")));
                         b->setProperty("Tag", QString());
                         Tw::Move(b, t->RightEdge(), y, 240, t->Height());
                         b->setFocusPolicy(Qt::NoFocus);
                         b->setAutoDefault(false);
                         b->setToolTip(QStringLiteral("Öffnet den Kalender zur Datumsauswahl"));
                         b->setVisible(e->Enabled && !e->Locked);
                         connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "cmdFunktion_Click", [this, i] { cmdFunktion_Click(int(i)); }));
                         ctrl = b;
                     } else if (CreateFunktion(i)) {
                         QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), i);
                         Tw::Move(f, t->RightEdge(), y, Tw::Width(f), t->Height());
                         ctrl = f;
                     }
                     break;
                 }
                 case atMemo:
                 case atInfo: {
                     auto* box = Load<QTextEdit>(QStringLiteral("txtField"), i, nullptr);
                     SetTabPos(box, m_tabCounter);
                     box->setProperty("MaxLength", qlonglong(e->MaxLength));
                     if (e->Typ == atInfo) {
                         box->setReadOnly(true);
                         box->setFrameShape(QFrame::NoFrame);
                         QPalette p = box->palette();
                         p.setColor(QPalette::Base, palette().color(QPalette::Window));
                         box->setPalette(p);
                     } else {
                         box->setReadOnly(e->Locked);
                     }
                     long h = e->Height;
                     if (h < 0) h = Tw::Height(m_picControls) - 60 - y;
                     else if (h == 0) h = 990;
                     Tw::Move(box, 0, 0, 1965, h);
                     x = CreateCaption(e->Caption, y, x, e->TitleWidth, box);
                     Tw::Move(box, x, y, e->Width < 1 ? pageWidth - x : e->Width, h);
                     box->show();
                     RichTextBox(box->document()).SetTextRTF(e->Result);
                     ctrl = box;
                     curTop = NextTop(y, box, rowBottom);
                     break;
                 }
                 case atPicture: {
                     if (m_pictureCount >= kMaxPictures) {
                         Common().MsgBox(QStringLiteral("Nur ") + QString::number(kMaxPictures) +
                                             QStringLiteral(" Bilder auf der Assistenten-Seite."),
                                         48, QStringLiteral("Assistent"), QString(), 0);
                         break;
                     }
                     ++m_pictureCount;
                     e->CtrlIndex = m_pictureCount;
                     auto bild = std::make_unique<clsBild>();
                     long h = e->Height < 0 ? Tw::Height(m_picControls) - 60 - y : e->Height;
                     long w = e->Width < 0 ? pageWidth - x : e->Width;
                     if (w < 16 * tppx) w = 1440;
                     if (h < 16 * tppy) h = 1440;
                     bild->BildCreate(QString(), this, m_picControls, x, y, x + w, y + h, i);
                     bild->SetBildCaption(e->Caption);
                     curTop = std::max(y + h + 60, rowBottom);
                     QWidget* c = bild->BildControl();
                     m_bilder[std::size_t(m_pictureCount)] = std::move(bild);
                     if (c) {
                         Register(c, QStringLiteral("picBild"), m_pictureCount);
                         ConnectEvents(c, QStringLiteral("picBild"), m_pictureCount);
                         ctrl = c;
                     }
                     break;
                 }
                 case atRTF: {
                     if (m_txtRTF) {
                         Common().MsgBox(QStringLiteral("Nur ein RTF-Feld auf der Assistenten-Seite."), 48,
                                         QStringLiteral("Assistent"), QString(), 0);
                         break;
                     }
                     auto* r = new tlRTF(m_picControls);
                     r->setObjectName(QStringLiteral("txtRTF"));
                     Register(r, QStringLiteral("txtRTF"), i);
                     Preview(r);
                     ConnectEvents(r, QStringLiteral("txtRTF"), i);
                     m_txtRTF = r;
                     m_rtfIndex = i;
                     SetTabPos(r, m_tabCounter);
                     r->SetMaxLength(int(e->MaxLength));
                     r->SetReadOnly(e->Locked);
                     long h = e->Height;
                     if (h < 0) h = Tw::Height(m_picControls) - 60 - y;
                     else if (h == 0) h = 990;
                     long w = e->Width;
                     if (w < 1 || w > pageWidth - x) w = pageWidth - x;
                     Tw::Move(r, x, y, w, h);
                     r->show();
                     r->SetTextRTF(e->Result);
                     ctrl = r;
                     curTop = NextTop(y, r, rowBottom);
                     break;
                 }
                 case atCalendar: {
                     auto* k = Load<tlCalendar>(QStringLiteral("Kalender"), i, nullptr);
                     if (side) rowBottom = curTop;
                     x = CreateCaption(e->Caption, y, x, e->TitleWidth, k);
                     SetTabPos(k, m_tabCounter);
                     if (e->ItemsCalendar) {
                         k->SetShowCalendarData(false);
                         k->SetCalendarData(e->ItemsCalendar);
                         k->SetShowCalendarData(true);
                     }
                     applyFont(k);
                     k->Move(int(x), int(y), 2064, 2124);
                     k->show();
                     k->SetValue(e->Result);
                     ctrl = k;
                     curTop = NextTop(y, k, rowBottom);
                     break;
                 }
                 default:
                     break;
                 }
             }},
            // Finish of the element.
            {50170, [&] {
                 if (!ctrl) return;
                 try {
                     if (e->Typ == atPicture) {
                         if (clsBild* b = Bild(int(e->CtrlIndex))) b->SetEnabled(e->Enabled);
                     } else {
                         ctrl->setEnabled(e->Enabled);
                         const QString tag = ctrl->property("Tag").toString();
                         const qsizetype sep = tag.indexOf(Env().ListSep());
                         if (sep >= 0 && e->Typ != atLabel)
                             if (QLabel* l = Label(tag.mid(sep + 1).toLong())) l->setEnabled(e->Enabled);
                     }
                     QWidget* own = ctrl2 ? ctrl2.data() : ctrl.data();
                     if (ctrl2) ctrl2->setEnabled(e->Enabled);
                     e->Control = own;
                     if (fore != -1) Wizard::SetForeColor(own, fore);
                     if (back != -1) Wizard::SetBackColor(own, back);
                 } catch (...) {
                 }
             }},
            {50180, [&] {
                 if (!ctrl || !e->Control) return;
                 const ElementText::ToolTip tip = ElementText::ReadToolTip(e->ToolTipText);
                 if (!tip.text.isEmpty()) {
                     if (tip.balloon && m_toolTips) m_toolTips->AddTool(e->Control, 128, tip.text);
                     else e->Control->setToolTip(clsToolTips::PlainTip(tip.text));
                 }
             }},
            {50190, [&] {
                 if (!ctrl) return;
                 if (const std::optional<QString> rule = ElementText::Section(e->Extras, QLatin1Char('0'))) {
                     long extra = 0;
                     if (e->Extras.contains(QStringLiteral("@1"))) {
                         QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), i);
                         if (!f) throw TLError(340, QStringLiteral("Steuerelement-Datenfeldelement %1 existiert nicht").arg(i));
                         extra = WizardLayout::RoundHalfEven(double(Tw::Width(f)));
                     }
                     CreateValidator(e->Control, *rule, extra);
                 }
             }},
            {50200, [&] {
                 maxTop = std::max(maxTop, curTop);
                 if (!ctrl) return;
                 maxRight = std::max(maxRight, Tw::Left(ctrl));
                 const bool relative = e->Width < 0 || (e->Width >= 1 && e->Width <= 100);
                 if (!relative) {
                     long right = Tw::Left(ctrl) + Tw::Width(ctrl);
                     if (e->Typ == atPicture)
                         if (clsBild* b = Bild(int(e->CtrlIndex))) right = b->Left() + b->Width();
                     maxRight = std::max(maxRight, right);
                 }
                 if ((!m_firstFocus && e->Typ != atLabel) || e->StartFocus) m_firstFocus = ctrl2 ? ctrl2.data() : ctrl.data();
                 prevCtrl = ctrl;
                 prevTop = rowStart;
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
             if (m_focusHighlight) m_focusHighlight->FocusReset();
             else m_focusHighlight = std::make_unique<clsFocusHighlight>();
             long result = 0;
             m_focusHighlight->FocusInit(this, m_picContainer, m_picControls, maxRight > 0 ? maxRight : MinWidth(),
                                         maxTop > 60 ? maxTop - 2 * tppy : MinHeight(), 0, 3, 0, result);
         }},
        {50310, [&] {
             m_building = false;
             prevCtrl = nullptr;
         }},
        {50320, [&] {
             m_cmdMainButtons[0]->setProperty("TabIndex", qlonglong(m_tabCounter));
             m_cmdMainButtons[1]->setProperty("TabIndex", qlonglong(m_tabCounter + 1));
             m_cmdMainButtons[3]->setProperty("TabIndex", qlonglong(m_tabCounter + 2));
             // The focus order follows the tab positions.
             QList<QWidget*> order;
             for (QWidget* w : findChildren<QWidget*>())
                 if (w->property("TabIndex").isValid() && !w->property("Disposed").toBool() &&
                     (w->focusPolicy() & Qt::TabFocus))
                     order << w;
             std::stable_sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) {
                 return a->property("TabIndex").toLongLong() < b->property("TabIndex").toLongLong();
             });
             for (qsizetype k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
         }},
    });
    m_building = false;
}
