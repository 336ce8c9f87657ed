// The entry field's creator: a copy of the template entry field set up by the element's edit
// type, with spin buttons, the date field's calendar button or the element's function button
// to its right.
#include "wizard/frmTLAssistentControls.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardGlyphs.h"
#include "wizard/WizardLayout.h"

#include <QPushButton>
#include <QScrollBar>

// Sets up an entry field in dependent steps: the type comes first, because the length limit, the
// width and the choice of side button are derived from it. The low three bits of EditTyp are the
// type and 0x20 selects subtype 1, so 0x25 gives type 5 with subtype 1. MaxLength and Width may be
// written back into the element on the way. At most one side control follows, tried in the order
// spin buttons, calendar button, function button; it becomes p.ctrl, while p.ctrl2 stays the
// field.
void frmTLAssistent::CreateEntryElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    const long i = p.index;
    if (e->Nebeneinander && i > 1) page.rowBottom = page.curTop;
    // A new field takes the template's font, size and title width.
    auto* t = Load<TLText>(QStringLiteral("TLText"), i, nullptr);
    if (auto* t0 = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), 0))) {
        t->setFont(t0->font());
        t->Move(0, 0, t0->Width(), t0->Height());
        t->SetTitleWidth(t0->TitleWidth());
    }
    ApplyElementFont(t, p);
    t->Move(int(p.x), int(p.y));
    t->SetTyp(int(e->EditTyp & 7));
    if (t->Typ() == 7) e->MaxLength = WizardLayout::DateMaxLength(e->Nachkommastellen, e->MaxLength);
    if (e->TitleWidth >= 0) t->SetTitleWidth(int(e->TitleWidth));
    const WizardLayout::EntryWidth ew =
        WizardLayout::EntryFieldWidth(e->Width, e->MaxLength, m_widthN, m_widthW, Units::TPPX(), t->TitleWidth());
    long w = ew.w;
    if (ew.widthBecomesRest) e->Width = -1;
    SetTabPos(t, m_tabCounter);
    t->SetCaption(e->Caption);
    t->SetAutoSelect(e->AutoSelect);
    // Nachkommastellen has two uses: up to type 3 its lowest bit is a switch for text, above that
    // it is the number of decimals.
    if (e->EditTyp <= 3) t->SetTextSwitch((e->Nachkommastellen & 1) != 0);
    else t->SetDecimals(int(e->Nachkommastellen));
    t->SetMaxLength(int(e->MaxLength));
    t->SetLocked(e->Locked);
    if (e->EditTyp & 0x20) t->SetSubType(1);
    t->SetMin(e->Min);
    // A Max below Min sets no upper limit, so Min 0 with Max -1 leaves the field's own maximum.
    if (e->Max >= e->Min) t->SetMax(e->Max);
    // These types are as wide as their content plus the title: 900 and 1200 give 2100. The title
    // width is saved and set again around the automatic sizing, and w is updated because the spin
    // buttons are placed by it.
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
    p.ctrl = t;
    p.ctrl2 = t;
    page.curTop = NextTop(p.y, t, page.rowBottom);
    const bool spinKind = t->Typ() == 4 || (t->Typ() == 5 && t->Decimals() == 0);
    // Nine digits still fit the int range of the scroll bar, ten may not. A limit of 0 gives no
    // spin buttons.
    if (e->SpinButtons && spinKind && e->MaxLength > 0 && e->MaxLength < 10) {
        auto* spin = Load<QScrollBar>(QStringLiteral("UpDown"), i, nullptr);
        spin->setOrientation(Qt::Vertical);
        // Qt puts the minimum of a vertical scroll bar at the top; inverted, the maximum is there.
        spin->setInvertedAppearance(true);
        long lo = 0, hi = 0;
        WizardLayout::SpinRange(t->Min(), t->Max(), t->MaxLength(), lo, hi);
        spin->setRange(int(lo), int(hi));
        Tw::Move(spin, t->Left() + w, p.y, 255, t->Height());
        spin->show();
        p.ctrl = spin;
    } else if (t->Typ() == 7 && e->Nachkommastellen == 0) {
        auto* b = Load<QPushButton>(QStringLiteral("cmdFunktion"), i, nullptr);
        b->setProperty("Caption", QStringLiteral("2"));
        b->setText(Wizard::Glyph(QStringLiteral("Marlett"), QStringLiteral("2")));
        b->setProperty("Tag", QString());
        Tw::Move(b, t->RightEdge(), p.y, 240, t->Height());
        // A click leaves the focus where it is, and the button takes no place in the tab order.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setToolTip(QStringLiteral("Öffnet den Kalender zur Datumsauswahl"));
        // The button is made even for a disabled or locked field and only hidden, so the element
        // ends with it in either case.
        b->setVisible(e->Enabled && !e->Locked);
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "cmdFunktion_Click", [this, i] { cmdFunktion_Click(int(i)); }));
        p.ctrl = b;
    } else if (CreateFunktion(i)) {
        QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), i);
        Tw::Move(f, t->RightEdge(), p.y, Tw::Width(f), t->Height());
        p.ctrl = f;
    }
}
