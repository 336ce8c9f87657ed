// The label window: opening, layout, options, keys and unloading.
#include "letter/frmPrintAdresse.h"

#include "core/TLStart.h"
#include "letter/BriefRegistry.h"
#include "letter/TitelBreite.h"
#include "platform/base/QtEdge.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsPLZ.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <initializer_list>

namespace {

// Spacing in twips between controls. The layout in Form_Resize and the minimum sizes in
// NeededHeight and NeededWidth both count with it, so a change moves both together.
constexpr int Gap = 60;
// The design's sizes in twips; a larger font makes them as large as its texts need.
constexpr int LineH = 300;     // one row of options or entry fields
constexpr int FrameTop = 240;  // first row inside a frame, below its caption
constexpr int ButtonW = 1200, ButtonH = 375;

using Units::Place;
// Reads the geometry the control has now, in its parent's coordinates. The control must therefore
// be placed before anything is positioned below it.
int BottomTwips(const QWidget* w) { return Units::PixelsToTwipsY(w->y() + w->height()); }

// The height and width in twips the controls' texts need at the current font, at least `least`.
int HeightFor(std::initializer_list<const QWidget*> ws, int least) {
    // A size hint is in pixels and is converted before it is compared. With a least of 300, a hint
    // of 270 twips gives 300 and one of 330 gives 330.
    for (const QWidget* w : ws) least = std::max(least, Units::PixelsToTwipsY(w->sizeHint().height()));
    return least;
}
int WidthFor(std::initializer_list<const QWidget*> ws, int least) {
    for (const QWidget* w : ws) least = std::max(least, Units::PixelsToTwipsX(w->sizeHint().width()));
    return least;
}

// Below a frame's caption, as the style draws it at the frame's font.
int BelowCaption(const QGroupBox* g) {
    // QGroupBox keeps its own initStyleOption protected, so the option is filled by hand. initFrom
    // takes over the frame's font metrics, which makes the caption's height follow the current
    // font.
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.lineWidth = 1;
    const QRect caption = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return std::max(FrameTop, Units::PixelsToTwipsY(caption.bottom()));
}
}  // namespace

// With an MDI area the form is put into a frame held in m_sub. Without one it is a window of its
// own that Qt deletes on close. Later code tests m_sub to decide which widget to size, show, hide
// and delete.
frmPrintAdresse::frmPrintAdresse(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPrintAdresse"));
    BuildControls();
    auto* main = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    if (QMdiArea* area = main ? main->MdiArea() : nullptr) {
        m_sub = MdiFrame::Frame(this, area, true);
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
    }
}

// Defined here because the header only forward-declares Druck, and destroying the unique_ptr
// m_druck needs the complete type.
frmPrintAdresse::~frmPrintAdresse() = default;

// Creates the controls and gives them parents, which own them. Positions are left to Form_Resize,
// and stored values and the visibility that depends on the mode to Form_Load.
void frmPrintAdresse::BuildControls() {
    lblDrucker = new QLabel(QStringLiteral("KEIN DRUCKER GEWÄHLT !"), this);
    lblDrucker->setTextFormat(Qt::PlainText);  // a queue's name is no markup
    frDrucker = new QGroupBox(QStringLiteral("Drucker"), this);
    picDrucker = new QLabel(frDrucker);
    picDrucker->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    picDrucker->setAlignment(Qt::AlignCenter);
    cmdDrucker = new QPushButton(Common().ResolveText(QStringLiteral("#114")), frDrucker);
    cmdDrucker->setToolTip(QStringLiteral("Wählen Sie einen zu verwendenden Drucker aus"));
    optFormat[0] = new QRadioButton(QStringLiteral("&Hochformat"), frDrucker);
    optFormat[1] = new QRadioButton(QStringLiteral("&Querformat"), frDrucker);
    optFormat[0]->setChecked(true);
    chkKeinAusdruck = new QCheckBox(QStringLiteral("&Nur Portobucheintrag (kein Ausdruck)"), this);
    // The leading :: is needed because the member of the same name hides the class inside this
    // scope.
    tlAdresse = new ::tlAdresse(this);
    tlAdresse->SetMitZusatz(false);
    tlAdresse->SetMitAZ(false);
    tlAdresse->SetDatenbankAktiv(false);
    tlAdresse->SetAutoSelect(true);

    frAbsender = new QGroupBox(QStringLiteral("Absender"), this);
    frAbsender->setVisible(false);
    optAbsender[0] = new QRadioButton(QStringLiteral("Standard"), frAbsender);
    optAbsender[1] = new QRadioButton(QStringLiteral("Anderer"), frAbsender);
    optAbsender[0]->setChecked(true);
    txtAbsender = new TLText(frAbsender);
    txtAbsender->SetCaption(QStringLiteral("&Absender"));
    txtAbsender->setEnabled(false);
    tltxtAnzahl = new TLText(frAbsender);
    tltxtAnzahl->SetCaption(QStringLiteral("Anzahl"));
    tltxtAnzahl->SetTyp(TLText::Whole);
    // Two characters limit the number of copies to 99.
    tltxtAnzahl->SetMaxLength(2);
    tltxtAnzahl->setVisible(false);
    cmdDatei = new QPushButton(QStringLiteral("Laden..."), frAbsender);
    cmdDatei->setVisible(false);

    frOptionen = new QGroupBox(QStringLiteral("Optionen"), this);
    chkPorto = new QCheckBox(QStringLiteral("Eintrag in &Portobuch vornehmen"), frOptionen);
    const char* captions[] = {"&Inhalt", "&Versandart", "Po&rto"};
    for (int i = 0; i < 3; ++i) {
        txtPorto[i] = new TLText(frOptionen);
        txtPorto[i]->SetCaption(QString::fromUtf8(captions[i]));
        // Five characters hold two digits, the separator and the two decimals set below; the two
        // text fields take 30.
        txtPorto[i]->SetMaxLength(i == 2 ? 5 : 30);
    }
    txtPorto[2]->SetTyp(TLText::Decimal);
    txtPorto[2]->SetDecimals(2);

    cmdButtons[0] = new QPushButton(Common().ResolveText(QStringLiteral("#100")), this);
    cmdButtons[1] = new QPushButton(Common().ResolveText(QStringLiteral("#7")), this);

    connect(cmdButtons[0], &QPushButton::clicked, this, QtEdge::Slot("frmPrintAdresse", "cmdButtons_Click", [this] { cmdButtons_Click(0); }));
    connect(cmdButtons[1], &QPushButton::clicked, this, QtEdge::Slot("frmPrintAdresse", "cmdButtons_Click", [this] { cmdButtons_Click(1); }));
    connect(cmdDrucker, &QPushButton::clicked, this, QtEdge::Slot("frmPrintAdresse", "cmdDrucker_Click", [this] { cmdDrucker_Click(); }));
    connect(cmdDatei, &QPushButton::clicked, this, QtEdge::Slot("frmPrintAdresse", "cmdDatei_Click", [this] { cmdDatei_Click(); }));
    // clicked comes from the user or from click(), not from setChecked. Form_Load therefore calls
    // the check box handlers itself after it restores the stored states.
    connect(chkKeinAusdruck, &QCheckBox::clicked, this, QtEdge::Slot("frmPrintAdresse", "chkKeinAusdruck_Click", [this] { chkKeinAusdruck_Click(); }));
    connect(chkPorto, &QCheckBox::clicked, this, QtEdge::Slot("frmPrintAdresse", "chkPorto_Click", [this] { chkPorto_Click(); }));
    for (int i = 0; i < 2; ++i) {
        connect(optFormat[i], &QRadioButton::clicked, this, QtEdge::Slot("frmPrintAdresse", "optFormat_Click", [this] { optFormat_Click(); }));
        // The index is captured by value, because the handler runs long after the loop variable is
        // gone.
        connect(optAbsender[i], &QRadioButton::clicked, this, QtEdge::Slot("frmPrintAdresse", "optAbsender_Click", [this, i] { optAbsender_Click(i); }));
    }
    const std::pair<QWidget*, const char*> names[] = {
        {lblDrucker, "lblDrucker"}, {frDrucker, "frDrucker"}, {picDrucker, "picDrucker"}, {cmdDrucker, "cmdDrucker"},
        {optFormat[0], "optFormat0"}, {optFormat[1], "optFormat1"}, {chkKeinAusdruck, "chkKeinAusdruck"},
        {tlAdresse, "tlAdresse"}, {frAbsender, "frAbsender"}, {optAbsender[0], "optAbsender0"},
        {optAbsender[1], "optAbsender1"}, {txtAbsender, "txtAbsender"}, {tltxtAnzahl, "tltxtAnzahl"},
        {cmdDatei, "cmdDatei"}, {frOptionen, "frOptionen"}, {chkPorto, "chkPorto"}, {txtPorto[0], "txtPorto0"},
        {txtPorto[1], "txtPorto1"}, {txtPorto[2], "txtPorto2"}, {cmdButtons[0], "cmdButtons0"},
        {cmdButtons[1], "cmdButtons1"}};
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));
    // Must stay the last step: it reaches only the widgets that exist now, including those nested
    // inside the address and text controls. A control created later would not pass F10 and Escape
    // to the window first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The arguments are stored first because Form_Load reads the mode, the type and the postage flag.
// Loading happens on the first call only, so a later Go can bring a new address, but the title and
// the visible parts stay as first set.
long frmPrintAdresse::Go(long SatzNummer, long HelpID, const std::shared_ptr<::Adresse>& Adr, long Typ,
                         bool KeinPortobuch) {
    m_helpID = HelpID;
    m_satzNummer = SatzNummer;
    m_keinPortobuch = KeinPortobuch;
    m_typ = Typ;
    m_adresse = Adr;
    // Has to happen before Form_Load, which copies the standard sender into the sender field in
    // free mode.
    if (m_absender.isEmpty()) m_absender = QStringLiteral("Absender für Adressaufkleber");
    if (!m_loaded) Form_Load();
    // Without an address the control keeps what loading put there (the stored free address).
    if (Adr) tlAdresse->SetAdresse(Adr);
    // QVariant has no constructor for long, so the cast picks the overload.
    setProperty("HelpContextID", static_cast<qlonglong>(HelpID));
    ShowWindow();
    Form_Activate();
    return 0;
}

// Works in a fixed order: visible parts, first layout, minimum size, stored window place, then the
// stored options. The sizes depend on which parts are visible, so visibility has to be settled
// first.
void frmPrintAdresse::Form_Load() {
    m_loaded = true;
    setWindowTitle(m_typ == 0 ? QStringLiteral("Aufkleber drucken") : QStringLiteral("Umschlag bedrucken"));
    frOptionen->setVisible(!m_keinPortobuch);
    chkKeinAusdruck->setVisible(!m_keinPortobuch);
    // In free mode the sender frame takes the place of the postage frame, even when the caller
    // allowed the postage book. At most one of the two is visible.
    if (m_satzNummer == -1) {
        frOptionen->setVisible(false);
        frAbsender->setVisible(true);
        Adresseladen(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Adresse")));
        txtAbsender->SetText(m_absender);
    }
    // MinHeight below reads the positions of controls already placed, so one layout has to run
    // before the window gets its size.
    Form_Resize();

    // The smallest size first; the subclassing then restores the stored place and size.
    if (m_sub)
        m_sub->resize(Units::TwipsToPixelsX(int(MinWidth())), Units::TwipsToPixelsY(int(MinHeight())));
    else
        resize(Units::TwipsToPixelsX(int(MinWidth())), Units::TwipsToPixelsY(int(MinHeight())));
    SubClass::AttachForm(this, false, nullptr);

    m_drucker = BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Drucker"));
    if (!m_drucker.isEmpty()) lblDrucker->setText(QStringLiteral("Drucker: ") + m_drucker);
    // Unload writes "-1" for landscape and "0" for portrait, so a test for non-zero is enough:
    // "-1" checks optFormat[1], "0" checks optFormat[0].
    m_quer = Common().TextToDouble(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Quer"))) != 0;
    optFormat[m_quer ? 1 : 0]->setChecked(true);

    // A hidden box must not turn printing off: without the postage part it stays unchecked.
    chkKeinAusdruck->setChecked(!m_keinPortobuch && Common().TextToDouble(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("KeinAusdruck"))) != 0);
    // Called directly to set the first button's text and the address control's entry state to
    // match the restored box.
    chkKeinAusdruck_Click();
    chkPorto->setChecked(Common().TextToDouble(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("EintragPortobuch"))) != 0);
    chkPorto_Click();
    txtPorto[0]->SetText(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Inhalt")));
    txtPorto[1]->SetText(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Versandart")));
    txtPorto[2]->SetText(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Porto")));
}

void frmPrintAdresse::ShowWindow() {
    if (m_sub) {
        m_sub->show();
        auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data());
        // Showing a subwindow does not by itself bring it to the front of the area, so it is also
        // made the active one.
        if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) area->setActiveSubWindow(sub);
    } else {
        show();
        raise();
        activateWindow();
    }
    // Lays out again at the size the window has after its stored place was restored and it was
    // shown.
    Form_Resize();
}

void frmPrintAdresse::Form_Activate() {
    // Only free mode moves the focus, as the user types the address there.
    if (m_satzNummer == -1) Common().SafeSetFocus(tlAdresse);
}

int frmPrintAdresse::NeededHeight() const {
    // isHidden is true only for a control hidden itself, so it also works before the window is
    // shown, when isVisible would be false for all of them. In record mode without the postage
    // book both frames are hidden and the address control is the lowest part.
    QWidget* lowest = frOptionen->isHidden() ? (frAbsender->isHidden() ? static_cast<QWidget*>(tlAdresse) : frAbsender)
                                             : frOptionen;
    return BottomTwips(lowest) + Gap;
}

// The design's width, or more where the font's texts need it: the printer row and the tick box
// beside the buttons' column.
int frmPrintAdresse::NeededWidth() const {
    // With buttons of 1200 this column takes 1380. A printer button of 1300 and orientations of
    // 1500 each make the row 5020, in total 6400, so 7000 wins. Orientations of 2000 each give
    // 6020 + 1380 = 7400, and the window grows.
    const int buttons = WidthFor({cmdButtons[0], cmdButtons[1]}, ButtonW) + 180;
    const int options = 2 * WidthFor({optFormat[0], optFormat[1]}, 0);
    const int row = 480 + WidthFor({cmdDrucker}, 1300) + Gap + options + 3 * Gap;
    return std::max({7000, row + buttons, WidthFor({chkKeinAusdruck}, 0) + Gap + buttons});
}

// The result is the outer width in twips: the content plus the window frame, which is measured in
// pixels and converted.
long frmPrintAdresse::MinWidth() {
    const int frame = m_sub ? MdiFrame::Allowance(this).width() : frameGeometry().width() - width();
    return NeededWidth() + Units::PixelsToTwipsX(frame);
}

long frmPrintAdresse::MinHeight() {
    // The frame's share is added last, so the heights compared below are those of the content
    // alone. NeededHeight relies on the last layout, so Form_Resize must have run with the present
    // visible parts.
    const int frame = m_sub ? MdiFrame::Allowance(this).height() : frameGeometry().height() - height();
    // The heights of the two kinds of window, or more when the parts shown need it.
    const int inner = std::max(m_keinPortobuch ? 3500 : 4800, NeededHeight());
    return inner + Units::PixelsToTwipsY(frame);
}

// There is no Qt layout on this window, so each change of size has to place the controls again.
void frmPrintAdresse::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmPrintAdresse", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        Form_Resize();
    });
}

void frmPrintAdresse::Form_Resize() {
    // Errors are ignored: the layout only places controls.
    const int w = WidthFor({cmdButtons[0], cmdButtons[1]}, ButtonW);
    // Never below the needed width: in a window that is too narrow the controls are cut off at the
    // right instead of overlapping.
    const int W = std::max(Units::PixelsToTwipsX(width()), NeededWidth());
    // Width of the left column. With W 7000 and w 1200 it is 5620, so the column ends at 60 + 5620
    // = 5680 and the buttons start at 7000 - 1200 - 60 = 5740, one Gap further right.
    const int v = W - w - 180;
    const int lblH = HeightFor({lblDrucker}, 240);
    const int buttonH = HeightFor({cmdButtons[0], cmdButtons[1], cmdDrucker, cmdDatei}, ButtonH);
    const int lineH = HeightFor({optFormat[0], optFormat[1], optAbsender[0], optAbsender[1], chkPorto, txtAbsender, tltxtAnzahl,
                                 txtPorto[0], txtPorto[1], txtPorto[2]},
                                LineH);

    Place(lblDrucker, Gap, 0, v, lblH);
    Place(cmdButtons[0], W - w - Gap, lblH + 120, w, buttonH);
    Place(cmdButtons[1], W - w - Gap, BottomTwips(cmdButtons[0]) + Gap, w, buttonH);

    // The printer part: picture, printer choice and the two orientations in one row.
    const int druckerTop = BelowCaption(frDrucker);
    const int druckerW = WidthFor({cmdDrucker}, 1300);
    Place(frDrucker, Gap, lblH + Gap, v, druckerTop + buttonH + 2 * Gap);
    Place(picDrucker, 120, druckerTop, 300, buttonH);
    Place(cmdDrucker, 480, druckerTop, druckerW, buttonH);
    const int optLeft = 480 + druckerW + Gap;
    // With v 5620 and a printer button of 1300, optLeft is 1840 and each option gets (5620 - 1840
    // - 120) / 2 = 1830. The second starts at 3730 and ends at 5560, one Gap before the frame's
    // edge.
    const int optW = (v - optLeft - 2 * Gap) / 2;
    // The options are centred on the taller button: 375 against 300 moves them down by 37.
    Place(optFormat[0], optLeft, druckerTop + (buttonH - lineH) / 2, optW, lineH);
    Place(optFormat[1], optLeft + optW + Gap, druckerTop + (buttonH - lineH) / 2, optW, lineH);

    // Placed even when hidden, because the address control is positioned from its bottom edge. Its
    // row therefore stays reserved in windows without the postage book.
    Place(chkKeinAusdruck, Gap, BottomTwips(frDrucker) + Gap, v, HeightFor({chkKeinAusdruck}, 270));
    // The address control: its lines shown, one above the other.
    tlAdresse->SetTitleWidth(TitelBreite(tlAdresse, 1100));
    int adrPx = 0, lines = 0;
    // Only the lines not hidden count, so the control's height follows the parts switched off in
    // BuildControls.
    for (TLText* t : tlAdresse->findChildren<TLText*>()) {
        if (t->isHidden()) continue;
        adrPx += t->Entry()->sizeHint().height();
        ++lines;
    }
    // Two pixels between neighbouring lines: four lines of 20 pixels give 80 + 6 = 86. The max
    // keeps the gap from going negative when no line is shown.
    adrPx += std::max(0, lines - 1) * 2;
    const int adrH = Units::PixelsToTwipsY(adrPx);
    Place(tlAdresse, Gap, BottomTwips(chkKeinAusdruck) + Gap, v, adrH);
    // Shared by the sender and the postage frame, which can start at the same height because they
    // are not shown together.
    const int partsTop = BottomTwips(tlAdresse) + Gap;

    // The sender part (free mode): the two choices with the list button, then sender and copies.
    const int inner = v - 240;
    const int absenderTop = BelowCaption(frAbsender);
    const int absenderW = WidthFor({optAbsender[0], optAbsender[1]}, 1200);
    const int dateiW = WidthFor({cmdDatei}, 1200);
    Place(optAbsender[0], 120, absenderTop, absenderW, lineH);
    Place(optAbsender[1], 120 + absenderW + Gap, absenderTop, absenderW, lineH);
    // Aligned to the right: with v 5620, inner is 5380, and a button of 1200 runs from 4300 to
    // 5500, leaving 120 to the frame's edge.
    Place(cmdDatei, 120 + inner - dateiW, absenderTop - 30, dateiW, buttonH);
    const int row2 = absenderTop + buttonH + Gap;
    txtAbsender->SetTitleWidth(TitelBreite(txtAbsender, 900));
    tltxtAnzahl->SetTitleWidth(TitelBreite(tltxtAnzahl, 700));
    // The sender gets what the 1200 wide copies field and one Gap leave over: with inner 5380 it
    // is 4120 wide and ends at 4240, and the copies field starts at 4300.
    txtAbsender->Move(120, row2, inner - 1200 - Gap, lineH);
    tltxtAnzahl->Move(120 + inner - 1200, row2, 1200, lineH);
    Place(frAbsender, Gap, partsTop, v, row2 + lineH + Gap);

    // The postage-book part.
    Place(chkPorto, 120, BelowCaption(frOptionen), inner, lineH);
    int top = BottomTwips(chkPorto) + Gap;
    for (TLText* t : txtPorto) {
        t->SetTitleWidth(TitelBreite(t, 1100));
        t->Move(120, top, inner, lineH);
        top += lineH + 15;
    }
    // The loop adds 15 after the last field too, so that is taken off before the bottom margin.
    // From a top of 600 with rows of 300, top ends at 1545, the last field at 1530 and the frame's
    // height is 1590.
    Place(frOptionen, Gap, partsTop, v, top - 15 + Gap);
}

// Runs on a click and from Form_Load, so the caption given in BuildControls is replaced before the
// window is first shown.
void frmPrintAdresse::chkKeinAusdruck_Click() {
    const bool nurEintrag = chkKeinAusdruck->isChecked();
    cmdButtons[0]->setText(nurEintrag ? QStringLiteral("&Porto eintr.") : QStringLiteral("&Drucken"));
    // The new caption can need a wider button, and the button's width also sets the width of the
    // left column.
    Form_Resize();
    tlAdresse->SetEingabe(!nurEintrag);
}

void frmPrintAdresse::chkPorto_Click() {
    // Disabled fields keep their text, so ticking the box again brings the earlier entries back.
    for (TLText* t : txtPorto) t->setEnabled(chkPorto->isChecked());
}

// Both orientation buttons end here. The choice is held in m_quer and reaches the registry only in
// Unload.
void frmPrintAdresse::optFormat_Click() { m_quer = optFormat[1]->isChecked(); }

// Choice 1 loads the user's own sender and number of copies from the registry; choice 0 puts the
// standard sender back into the field.
void frmPrintAdresse::optAbsender_Click(int index) {
    if (index == 1) {
        txtAbsender->SetText(BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("Absender")));
        const QString anzahl = BriefRegistry::Read(BriefRegistry::kAufkleber, QStringLiteral("AnzahlDrucke"));
        // A stored count that reads as zero becomes "1", so the field does not start with no
        // copies; a stored "5" stays "5".
        tltxtAnzahl->SetText(Common().TextToDouble(anzahl) == 0 ? QStringLiteral("1") : anzahl);
        Common().SafeSetFocus(txtAbsender);
    } else {
        txtAbsender->SetText(m_absender);
    }
    const bool anderer = optAbsender[1]->isChecked();
    txtAbsender->setEnabled(anderer);
    tltxtAnzahl->setVisible(anderer);
    cmdDatei->setVisible(anderer);
}

void frmPrintAdresse::cmdDrucker_Click() {
    // The print job is created on first need and kept until Unload. The current printer is set on
    // it before the choice is offered.
    if (!m_druck) m_druck = std::make_unique<Druck>();
    if (!m_drucker.isEmpty()) m_druck->SetPrinter(m_drucker);
    const QString name = m_druck->ChoosePrinter();
    if (name.isEmpty()) return;  // cancelled: the printer stays
    m_drucker = name;
    lblDrucker->setText(QStringLiteral("Drucker: ") + name);
    (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Drucker"), name);
}

// The preview argument has no effect here. PrintAdr's result is not passed on, so callers must not
// read true as proof that a job was output.
bool frmPrintAdresse::Drucken(bool) {
    PrintAdr();
    return true;
}

bool frmPrintAdresse::Schliessen() {
    // Takes the same path as the second button, so closing from the shell and from the window
    // behave alike.
    cmdButtons_Click(1);
    return true;
}

bool frmPrintAdresse::Form_KeyDown(QKeyEvent* e) {
    // Keys with Shift, Ctrl or Alt are left alone, so Alt+F10, for example, is not taken as F10.
    // The keypad flag only tells where the key sits and is let through.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier) return false;
    if (e->key() == Qt::Key_F10) {
        // click() does nothing on a disabled button, so the key can start no more than the mouse
        // could.
        cmdButtons[0]->click();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdButtons[1]->click();
        return true;
    }
    return false;
}

bool frmPrintAdresse::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmPrintAdresse", "eventFilter", false, [&]() -> bool {
        // The window sees the keys before its controls.
        if (e->type() == QEvent::KeyPress && !m_unloaded && Form_KeyDown(static_cast<QKeyEvent*>(e))) return true;
        return QWidget::eventFilter(watched, e);
    });
}

void frmPrintAdresse::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmPrintAdresse", "keyPressEvent", [&] {
        // Handles keys that reach the window itself, since the filter is installed on its children
        // only. A key that a child ignored may pass through Form_KeyDown a second time, which just
        // returns false again.
        if (!Form_KeyDown(e)) QWidget::keyPressEvent(e);
    });
}

void frmPrintAdresse::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmPrintAdresse", "closeEvent", [&] {
        // The close box unloads too, so the orientation and the window's place are stored on this
        // path as well. The test skips this when Unload has already run.
        if (!m_unloaded) Unload();
        e->accept();
    });
}

void frmPrintAdresse::Unload() {
    if (m_unloaded) return;
    // Set before anything else, so that a close or key event arriving during the steps below
    // cannot start a second unload.
    m_unloaded = true;
    m_record.reset();
    m_druck.reset();
    (void)BriefRegistry::Write(BriefRegistry::kAufkleber, QStringLiteral("Quer"), m_quer ? QStringLiteral("-1") : QStringLiteral("0"));
    (void)TLStart::SaveFormPlace(m_sub ? m_sub.data() : static_cast<QWidget*>(this));
    // The window's place was saved above while it was still shown; hiding comes after that.
    QWidget* outer = m_sub ? m_sub.data() : static_cast<QWidget*>(this);
    outer->hide();
    // Deletion waits for the event loop, because Unload can be running inside an event handler of
    // this very window.
    outer->deleteLater();
}
