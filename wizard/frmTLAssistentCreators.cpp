// The element creators of the page builder, one per element type: each loads the element's
// controls at the place BuildPage found for it, in the order of their tab positions, and moves
// the page's next free row below them (a grid fills the rest of the page and leaves the row).
// The entry field's creator is in frmTLAssistentEntryField.cpp.
#include "wizard/frmTLAssistentControls.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "platform/base/QtEdge.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlCalendar.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/ElementText.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"
#include "wizard/WizardLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {
// Turns one clsAssiElement at a time into visible controls, working in twips on the running
// positions in PagePlacement. Apart from the splitter, a creator starts at p.x and p.y and leaves
// its control in p.ctrl, which stays untouched when it returns early. Where a caption goes with
// the control, CreateCaption is given the control first and returns the x at which it is then
// placed. NextTop derives the next free row from the control and page.rowBottom, so the final
// height must be set before that call. m_tabCounter is shared by the creators, and one that fills
// several tab positions advances it in between.
constexpr long kMaxPictures = 5;
}  // namespace

void frmTLAssistent::CreateSplitterElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    const long tppy = Units::TPPY();
    auto* line = Load<QFrame>(QStringLiteral("lnSplitter"), p.index, nullptr);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    const long x1 = m_leftMargin + p.e->Left;
    line->setProperty("X1", qlonglong(x1));
    line->setProperty("X2", qlonglong(x1 + 60));
    line->setProperty("Y1", qlonglong(page.curTop));
    // The line is two pixels high and starts one pixel above the row, so Y1 lies in its middle: at
    // 15 twips a pixel, row 600 gives top 585 and height 30.
    Tw::Move(line, x1, page.curTop - tppy, 60, 2 * tppy);
    line->show();
    page.curTop += 60;
}

void frmTLAssistent::CreateLabelElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    QFont f = Label(0)->font();
    // A font in p.font wins; the switches are applied to the font of label 0 only when there is
    // none.
    f = p.font ? *p.font : CustomFont(f, p.switches);
    page.curTop = CreateLabel(e->Caption, p.y, p.x, 0, nullptr, &f, true);
    // The new label is the last one, and its number need not equal the element's index. The Tag
    // below carries that index, and DragEvent takes it from there to report a drop for the right
    // element.
    e->FirstCtrl = LabelCount() - 1;
    QLabel* l = Label(e->FirstCtrl);
    if (!l) return;
    l->setProperty("Tag", QStringLiteral("lblLabel") + Env().ListSep() + QString::number(p.index));
    // A width of 100 or less means "up to the right edge". The width is settled before the height
    // because wrapped text needs more rows the narrower it gets.
    const long w = e->Width > 100 ? e->Width : page.pageWidth - p.x;
    Tw::Move(l, Tw::Left(l), Tw::Top(l), w, Units::PixelsToTwipsY(l->heightForWidth(Units::TwipsToPixelsX(int(w)))));
    p.ctrl = l;
}

void frmTLAssistent::CreateButtonElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    auto* b = Load<QPushButton>(QStringLiteral("cmdButton"), p.index, nullptr);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    SetTabPos(b, m_tabCounter);
    b->setText(e->Caption);
    Tw::Move(b, p.x, p.y, 1215, 340);
    b->show();
    ApplyElementFont(b, p);
    if (e->Height > 0) Tw::SetHeight(b, e->Height);
    // Three cases: above 100 is taken as given, a negative width reaches the right edge, and 0 to
    // 100 keeps 1215. With pageWidth 9000 and x 600, a width of -1 gives 8400.
    Tw::SetWidth(b, e->Width > 100 ? e->Width : (e->Width < 0 ? page.pageWidth - p.x : 1215));
    p.ctrl = b;
    page.curTop = NextTop(p.y, b, page.rowBottom);
}

void frmTLAssistent::CreateCheckBoxElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    // The element may be lower than its neighbour, so the bottom of the row so far is kept for
    // NextTop. The first element has no neighbour to stand beside.
    if (e->Nebeneinander && p.index > 1) page.rowBottom = page.curTop;
    auto* c = Load<QCheckBox>(QStringLiteral("chkBox"), p.index, nullptr);
    // Two states for the user: a grey state set by code goes with the first click or Space
    // (unless the owner sets it again while the click runs).
    c->setTristate(false);
    connect(c, &QCheckBox::clicked, c, QtEdge::Slot("frmTLAssistent", "clicked", [c] {
        // Qt switches tristate on when code sets the partial state. Left on, it would let later
        // clicks lead back to grey.
        if (c->checkState() != Qt::PartiallyChecked) c->setTristate(false);
    }));
    SetTabPos(c, m_tabCounter);
    const ElementText::CheckCaption cc = ElementText::SplitCheckCaption(e->Caption);
    c->setText(cc.caption);
    ApplyElementFont(c, p);
    Tw::Move(c, p.x, p.y, e->Width > 100 ? e->Width : page.pageWidth - p.x, WizardLayout::CheckBoxHeight(e->Height, 315));
    c->show();
    p.ctrl = c;
    page.curTop = NextTop(p.y, c, page.rowBottom);
    if (!cc.secondLine.isEmpty()) {
        const QFont small = CustomFont(m_picControls->font(), QStringLiteral("/FontSize:75%"));
        // The second line is a label of its own, moved up 30 twips towards the box and indented by
        // 360. It takes over the enabled state the box has at this moment.
        page.curTop = CreateLabel(cc.secondLine, page.curTop - 30, p.x + 360, Tw::Width(c), nullptr, &small, c->isEnabled());
        // The label's number is appended to the Tag, which ties the second line to its check box.
        c->setProperty("Tag", c->property("Tag").toString() + Env().ListSep() + QString::number(LabelCount() - 1));
    }
}

void frmTLAssistent::CreateOptionGroupElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    const long tppy = Units::TPPY();
    if (e->Nebeneinander && p.index > 1) page.rowBottom = page.curTop;
    const ElementText::OptionCaption oc = ElementText::SplitOptionCaption(e->Caption);
    if (oc.trimmed != e->Caption) e->Caption = oc.trimmed;
    // Leaves before anything is loaded: a caption without options gives no frame, no tab position
    // and no new row.
    if (oc.empty) return;
    auto* panel = Load<QWidget>(QStringLiteral("picframe"), p.index, nullptr);
    auto* frame = Load<QGroupBox>(QStringLiteral("frFrame"), p.index, nullptr);
    QFont ff = frame->font();
    ff.setBold(true);
    frame->setFont(ff);
    SetTabPos(frame, m_tabCounter);
    ++m_tabCounter;
    frame->setEnabled(e->Enabled);
    frame->setTitle(oc.title);
    if (p.back != -1) Wizard::SetBackColor(frame, p.back);
    if (p.fore != -1) Wizard::SetForeColor(frame, p.fore);
    Tw::Move(frame, p.x, p.y, e->Width > 100 ? e->Width : page.pageWidth - (p.x + 60), 516);
    frame->show();
    SetTabPos(panel, m_tabCounter);
    ++m_tabCounter;
    ApplyElementFont(panel, p);
    // The panel lies on top of the frame, so it copies the palette and fill setting after the
    // element's colours have gone into the frame.
    panel->setPalette(frame->palette());
    panel->setAutoFillBackground(frame->autoFillBackground());
    // Half a text row in whole pixels, plus 6 under a title. A text height of 195 at 15 twips a
    // pixel gives 13, halved to 6, so 12 with a title; the panel then starts at (12 + 2) * 15 =
    // 210.
    const long offset =
        (WizardLayout::RoundHalfEven(double(Common().TextHeight(QStringLiteral("A"), panel->font()))) / tppy) / 2 +
        (oc.title.isEmpty() ? 0 : 6);
    // Changing the parent hides a widget in Qt, so show() has to come after this.
    panel->setParent(frame);
    Tw::Move(panel, 60, (offset + 2) * tppy, Tw::Width(frame) - 120, 516);
    panel->show();
    CreateOptButtons(panel, oc.options, p.index, e->Columns(), e->Enabled);
    // Read from the panel only once the option buttons are in it. The 4 against the 2 used for the
    // panel's top leaves two pixels free below it.
    Tw::SetHeight(frame, Tw::Height(panel) + (offset + 4) * tppy);
    p.ctrl = frame;
    page.curTop = NextTop(p.y, frame, page.rowBottom);
}

void frmTLAssistent::CreateGridElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    // The form has a single grid that is moved onto the page instead of being loaded. While it is
    // showing, a further grid element gets no control.
    if (m_grid->isVisible()) return;
    m_grid->setParent(m_picControls);
    m_grid->setProperty("CtrlName", QStringLiteral("DatenGrid"));
    m_grid->setProperty("CtrlIndex", qlonglong(p.index));
    ApplyElementFont(m_grid, p);
    // Ends 60 twips above the bottom of the page area: with a height of 6000 and y 1200 the grid
    // is 4740 high.
    Tw::Move(m_grid, p.x, p.y, page.pageWidth - p.x, Tw::Height(m_picControls) - p.y - 60);
    if (e->ItemsDatabase) m_grid->SetDatabase(e->ItemsDatabase);
    m_grid->show();
    Preview(m_grid);
    p.ctrl = m_grid;
}

void frmTLAssistent::CreateComboElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    auto* c = Load<QComboBox>(e->Typ == atComboList ? QStringLiteral("cmbBox") : QStringLiteral("cmbEdit"), p.index, nullptr);
    c->setEditable(e->Typ == atComboEdit);
    // Load ran Preview before the combo was editable. setEditable may just have created a line
    // edit, so it runs once more.
    Preview(c);
    SetTabPos(c, m_tabCounter);
    ApplyElementFont(c, p);
    if (!e->CueText.isEmpty()) {
        // An editable combo shows the cue in its line edit; a plain one shows it while no entry is
        // selected.
        if (c->lineEdit()) c->lineEdit()->setPlaceholderText(e->CueText);
        else c->setPlaceholderText(e->CueText);
    }
    Tw::Move(c, 0, 0, 3180, 315);
    p.x = CreateCaption(e->Caption, p.y, p.x, e->TitleWidth, c);
    Tw::Move(c, p.x, p.y, e->Width < 101 ? page.pageWidth - p.x : e->Width, 315);
    c->show();
    p.ctrl = c;
    if (CreateFunktion(p.index)) {
        QWidget* f = Ctrl(QStringLiteral("cmdFunktion"), p.index);
        Tw::Move(f, Tw::Left(c) + Tw::Width(c), p.y, Tw::Width(f), Tw::Height(c));
        // The element now ends with the button, so the combo itself is kept in ctrl2. The next row
        // is still measured from the combo.
        p.ctrl = f;
        p.ctrl2 = c;
    }
    page.curTop = NextTop(p.y, c, page.rowBottom);
}

void frmTLAssistent::CreateListElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    const bool listBox = e->Typ == atListBox;
    auto* l = Load<QListWidget>(listBox ? QStringLiteral("lstBox") : QStringLiteral("lstChecked"), p.index, nullptr);
    SetTabPos(l, m_tabCounter);
    ApplyElementFont(l, p);
    Tw::Move(l, 0, 0, listBox ? 3180 : 3195, listBox ? 240 : 48);
    p.x = CreateCaption(e->Caption, p.y, p.x, e->TitleWidth, l);
    Tw::Move(l, p.x, p.y);
    if (e->Nebeneinander) {
        page.rowBottom = page.curTop;
        page.curTop = p.y;
    }
    // A width from 0 to 100 matches neither case and keeps the starting width set above.
    if (e->Width > 100) Tw::SetWidth(l, e->Width);
    else if (e->Width < 0) Tw::SetWidth(l, page.pageWidth - p.x);
    const long rowH = Common().TextHeight(QStringLiteral("A"), l->font()) + (e->Typ == atCheckList ? Units::TPPX() : 0);
    // Items counts only if it holds a string list; with any other content the height is worked out
    // for 0 entries.
    const long entries = e->Items.typeId() == QMetaType::QStringList ? e->Items.toStringList().size() : 0;
    if (e->Height < 0) Tw::SetHeight(l, Tw::Height(m_picControls) - page.curTop - 60);
    else Tw::SetHeight(l, WizardLayout::ListHeight(e->Height, entries, rowH, 2, Units::TPPY()));
    l->show();
    p.ctrl = l;
    page.curTop = NextTop(p.y, l, page.rowBottom);
}

void frmTLAssistent::CreatePrinterElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    ++page.printers;
    auto* l = Load<QListWidget>(QStringLiteral("lstBox"), p.index, nullptr);
    ApplyElementFont(l, p);
    // A font sized in pixels reports a point size of -1 and so gets the lower height.
    long h = l->font().pointSizeF() > 9 ? 700 : 450;
    // Half of the remaining width for each of two lists: pageWidth 9000 and x 600 give 4140, and
    // the bin list then runs from 4800 to 8940.
    Tw::Move(l, p.x, p.y, (page.pageWidth - p.x) / 2 - 60, std::max(h, e->Height));
    SetTabPos(l, m_tabCounter);
    QString defaultName;
    // A failing printer query must not stop the page from being built; the name or the list then
    // just stays empty.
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
        // A result already present is kept. The default printer is preset only if it also occurs
        // in the list.
        if (name == defaultName && e->Result.isEmpty()) e->Result = name;
    }
    // Must come before the bin list is placed, since that copies this height.
    if (l->count() > 3) Tw::SetHeight(l, Tw::Height(l) * 2);
    l->show();
    ++m_tabCounter;
    // Lies past the element indexes, so it collides with no element's list: with 8 elements the
    // first printer's bins get 9. The printer list's Tag leads to it.
    const long binIndex = m_elementCount + page.printers;
    auto* bins = Load<QListWidget>(QStringLiteral("lstBox"), binIndex, nullptr);
    SetTabPos(bins, m_tabCounter);
    bins->setFont(l->font());
    l->setProperty("Tag", QString::number(binIndex));
    Tw::Move(bins, Tw::Left(l) + Tw::Width(l) + 60, p.y, Tw::Width(l), Tw::Height(l));
    bins->show();
    p.ctrl = l;
    page.curTop = NextTop(p.y, l, page.rowBottom);
}

void frmTLAssistent::CreateMemoElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    auto* box = Load<QTextEdit>(QStringLiteral("txtField"), p.index, nullptr);
    SetTabPos(box, m_tabCounter);
    // QTextEdit has no length limit of its own, so the value is only stored here as a property.
    box->setProperty("MaxLength", qlonglong(e->MaxLength));
    if (e->Typ == atInfo) {
        box->setReadOnly(true);
        box->setFrameShape(QFrame::NoFrame);
        QPalette pal = box->palette();
        // An info text takes the form's window colour and, without a frame, looks like part of the
        // page.
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        box->setPalette(pal);
    } else {
        box->setReadOnly(e->Locked);
    }
    long h = e->Height;
    if (h < 0) h = Tw::Height(m_picControls) - 60 - p.y;
    else if (h == 0) h = 990;
    Tw::Move(box, 0, 0, 1965, h);
    p.x = CreateCaption(e->Caption, p.y, p.x, e->TitleWidth, box);
    Tw::Move(box, p.x, p.y, e->Width < 1 ? page.pageWidth - p.x : e->Width, h);
    box->show();
    RichTextBox(box->document()).SetTextRTF(e->Result);
    p.ctrl = box;
    page.curTop = NextTop(p.y, box, page.rowBottom);
}

void frmTLAssistent::CreatePictureElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    const long tppx = Units::TPPX(), tppy = Units::TPPY();
    // Checked before the count goes up, so a refused picture changes neither the numbering nor the
    // row.
    if (m_pictureCount >= kMaxPictures) {
        Common().MsgBox(QStringLiteral("Nur ") + QString::number(kMaxPictures) +
                            QStringLiteral(" Bilder auf der Assistenten-Seite."),
                        48, QStringLiteral("Assistent"), QString(), 0);
        return;
    }
    ++m_pictureCount;
    // Pictures are numbered from 1 on their own, and the control is registered under this number,
    // not under the element's index.
    e->CtrlIndex = m_pictureCount;
    auto bild = std::make_unique<clsBild>();
    long h = e->Height < 0 ? Tw::Height(m_picControls) - 60 - p.y : e->Height;
    long w = e->Width < 0 ? page.pageWidth - p.x : e->Width;
    // Anything under 16 pixels, including 0 and a remaining width that is too small, becomes 1440.
    // At 15 twips a pixel the limit is 240.
    if (w < 16 * tppx) w = 1440;
    if (h < 16 * tppy) h = 1440;
    bild->BildCreate(QString(), this, m_picControls, p.x, p.y, p.x + w, p.y + h, p.index);
    bild->SetBildCaption(e->Caption);
    // Calculated from the numbers instead of with NextTop, because BildControl may return no
    // control.
    page.curTop = std::max(p.y + h + 60, page.rowBottom);
    QWidget* c = bild->BildControl();
    m_bilder[std::size_t(m_pictureCount)] = std::move(bild);
    if (c) {
        Register(c, QStringLiteral("picBild"), m_pictureCount);
        ConnectEvents(c, QStringLiteral("picBild"), m_pictureCount);
        p.ctrl = c;
    }
}

void frmTLAssistent::CreateRTFElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    // A set m_txtRTF means the page has its field, so it must be empty again before another page
    // can get one.
    if (m_txtRTF) {
        Common().MsgBox(QStringLiteral("Nur ein RTF-Feld auf der Assistenten-Seite."), 48, QStringLiteral("Assistent"),
                        QString(), 0);
        return;
    }
    auto* r = new tlRTF(m_picControls);
    r->setObjectName(QStringLiteral("txtRTF"));
    // Does by hand what Load does for a new control, but replaces no earlier one.
    Register(r, QStringLiteral("txtRTF"), p.index);
    Preview(r);
    ConnectEvents(r, QStringLiteral("txtRTF"), p.index);
    m_txtRTF = r;
    m_rtfIndex = p.index;
    SetTabPos(r, m_tabCounter);
    r->SetMaxLength(int(e->MaxLength));
    r->SetReadOnly(e->Locked);
    long h = e->Height;
    if (h < 0) h = Tw::Height(m_picControls) - 60 - p.y;
    else if (h == 0) h = 990;
    long w = e->Width;
    // A width beyond the right edge is cut: with pageWidth 9000 and x 600, 9000 becomes 8400.
    if (w < 1 || w > page.pageWidth - p.x) w = page.pageWidth - p.x;
    Tw::Move(r, p.x, p.y, w, h);
    r->show();
    r->SetTextRTF(e->Result);
    p.ctrl = r;
    page.curTop = NextTop(p.y, r, page.rowBottom);
}

void frmTLAssistent::CreateCalendarElement(ElementPlacement& p) {
    PagePlacement& page = p.page;
    clsAssiElement* e = p.e;
    auto* k = Load<tlCalendar>(QStringLiteral("Kalender"), p.index, nullptr);
    if (e->Nebeneinander) page.rowBottom = page.curTop;
    p.x = CreateCaption(e->Caption, p.y, p.x, e->TitleWidth, k);
    SetTabPos(k, m_tabCounter);
    if (e->ItemsCalendar) {
        // The display of the data is off while the data object is exchanged.
        k->SetShowCalendarData(false);
        k->SetCalendarData(e->ItemsCalendar);
        k->SetShowCalendarData(true);
    }
    ApplyElementFont(k, p);
    // The size is fixed; the element's Width and Height have no effect on a calendar.
    k->Move(int(p.x), int(p.y), 2064, 2124);
    k->show();
    k->SetValue(e->Result);
    p.ctrl = k;
    page.curTop = NextTop(p.y, k, page.rowBottom);
}
