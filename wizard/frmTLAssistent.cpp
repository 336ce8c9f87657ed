// The wizard window: its design, its state and the public members that store or pass on values.
#include "wizard/frmTLAssistent.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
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
#include "wizard/ElementText.h"
#include "wizard/IAssistentOwner.h"
#include "wizard/PageScrollArea.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardColors.h"
#include "wizard/WizardLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

namespace {
// Compared as a whole string by the colour setters: a widget tagged exactly "NODELETE" keeps its
// colours, while "-1|NODELETE" does not match and is coloured with the page.
const QString kNoDelete = QStringLiteral("NODELETE");

QFont ArialFont(double pt, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// The tag is a dynamic property and always a string. A widget that never got one answers an
// invalid QVariant, which the colour setters treat differently from an empty tag.
void SetTag(QWidget* w, const QString& tag) { w->setProperty("Tag", tag); }

// "Text@Tooltip": the caption and, when there is a separator, the tooltip.
void SplitCaption(const QString& value, QString& caption, QString& tip, bool& hasTip) {
    // The cut is at the first separator, which is taken to be one character long: "OK@Save@all"
    // gives the caption "OK" and the tooltip "Save@all". A separator at the very end still sets
    // hasTip, with an empty tooltip, so callers that test hasTip then clear the old one.
    const qsizetype at = value.indexOf(Env().HelpSep());
    hasTip = at >= 0;
    caption = hasTip ? value.left(at) : value;
    tip = hasTip ? value.mid(at + 1) : QString();
}
}  // namespace

frmTLAssistent::frmTLAssistent(QWidget* parent) : QWidget(parent) {
    // Slot 0 is a filler, so that element numbers, which start at 1, index the vector directly.
    m_elements.resize(1);
    BuildDesign();
}

frmTLAssistent::~frmTLAssistent() {
    disconnect(m_focusWatch);
    m_building = true;  // no control callbacks while the window goes
    for (auto& b : m_bilder) b.reset();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The wizard leaves its frame first, then the empty frame is deleted from the event loop
        // and not here, so that a handler of the frame that is still running ends on a living
        // object.
        setParent(nullptr);
        sub->deleteLater();
    }
}

// Runs once, from the constructor, so the frame parts exist long before the window is loaded. That
// is why members such as CanCancel, SetSchritt and the progress properties use their controls
// without a null check. Most positions given here are provisional; FrameLayout arranges the frame.
void frmTLAssistent::BuildDesign() {
    setObjectName(QStringLiteral("frmTLAssistent"));
    setWindowTitle(QStringLiteral("TALVENOR-Assistent"));
    setFont(ArialFont(7.8));
    setProperty("Tag", kNoDelete);

    // Titles, captions and the info line may come from files and servers: always plain text.
    m_lblTitle = new QLabel(this);
    m_lblTitle->setTextFormat(Qt::PlainText);
    m_lblTitle->setFont(ArialFont(13.8));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    m_lblTitle->setWordWrap(true);
    SetTag(m_lblTitle, QStringLiteral("-1|NODELETE"));
    Tw::Move(m_lblTitle, 0, 0, 1920, 855);
    for (int i = 0; i < 2; ++i) {
        m_lblInfo[i] = new QLabel(i == 0 ? QStringLiteral("Seitentitel") : QStringLiteral("Hilfe"), this);
        m_lblInfo[i]->setTextFormat(Qt::PlainText);
        m_lblInfo[i]->setFont(ArialFont(10.8, i == 0));
        m_lblInfo[i]->setWordWrap(i == 1);
        m_lblInfo[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetTag(m_lblInfo[i], QStringLiteral("-1|NODELETE"));
    }
    m_pictureBox = new QLabel(this);
    m_pictureBox->setScaledContents(true);
    SetTag(m_pictureBox, kNoDelete);
    m_lblDummy = new QLabel(this);
    SetTag(m_lblDummy, kNoDelete);
    Tw::Move(m_lblDummy, 1920, 0, 105, 855);

    m_frSteps = new QFrame(this);
    m_frSteps->setAutoFillBackground(true);
    {
        // The step column takes the desktop's selection colours; the step labels inside inherit
        // the text colour from this palette, the two arrows replace it with white. Without
        // autoFillBackground the Window colour would not be painted.
        QPalette p = m_frSteps->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Highlight));
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::HighlightedText));
        m_frSteps->setPalette(p);
    }
    SetTag(m_frSteps, kNoDelete);
    // A step has three faces: a label in the column, a checkable button and a tab. The design
    // makes the first of each, at index 0, which is step 1 for Schritt and SetSchritt.
    auto* step0 = new QLabel(QStringLiteral("Schritt 1"), m_frSteps);
    step0->setTextFormat(Qt::PlainText);
    step0->setFont(ArialFont(10.8, true));
    step0->setAlignment(Qt::AlignCenter);
    step0->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse events have to come through the window's event
    // filter.
    step0->installEventFilter(this);
    SetTag(step0, QStringLiteral("-1|NODELETE"));
    m_lblStep << step0;
    for (int i = 0; i < 2; ++i) {
        m_lblArrow[i] = new QLabel(QString(QChar(i == 0 ? 0x25B6 : 0x25C0)), m_frSteps);
        m_lblArrow[i]->setFont(ArialFont(14.4, true));
        QPalette p = m_lblArrow[i]->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        m_lblArrow[i]->setPalette(p);
        SetTag(m_lblArrow[i], kNoDelete);
        Tw::Move(m_lblArrow[i], 0, 0, 240, 315);
    }
    auto* opt0 = new QPushButton(QStringLiteral("Schritt 1"), this);
    opt0->setCheckable(true);
    // Step buttons share the window as parent, so Qt keeps one of them pressed at a time. The main
    // buttons are not checkable and take no part in this.
    opt0->setAutoExclusive(true);
    opt0->setFont(ArialFont(10.8));
    opt0->hide();
    SetTag(opt0, kNoDelete);
    connect(opt0, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "lblStep_Click", [this] { lblStep_Click(0); }));
    m_optStep << opt0;
    m_tabStrip = new QTabBar(this);
    // The first tab of a QTabBar becomes current as it is added. The signal is connected further
    // down, so this does not count as a step jump.
    m_tabStrip->addTab(QString());
    m_tabStrip->hide();
    SetTag(m_tabStrip, kNoDelete);
    connect(m_tabStrip, &QTabBar::currentChanged, this, QtEdge::Slot("frmTLAssistent", "currentChanged", [this](int i) {
        // Tab changes while a page is being built are not the user's and must not navigate; i is
        // -1 when the strip has no current tab.
        if (!m_building && i >= 0) lblStep_Click(i);
    }));

    // The position is the button's meaning throughout the class: 0 back, 1 next, 2 finish, 3
    // cancel. ApplyOkayText, ApplyReadyText and CanCancel rely on it, and AddCommand appends its
    // buttons from 4 on.
    const char* captions[4] = {"#111", "#112", "#110", "#2"};
    const char* tips[4] = {"Zum vorherigen Schritt wechseln", "zum nächsten Schritt wechseln",
                           "Fertigstellen des kompletten Vorgangs", "Bearbeitung abbrechen"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(Common().ResolveText(QString::fromLatin1(captions[i])), this);
        // Read as UTF-8 because one of the tooltips holds an umlaut; the captions above are plain
        // ASCII resource keys.
        b->setToolTip(QString::fromUtf8(tips[i]));
        if (i == 2) b->setFont(ArialFont(8.4));
        // Back starts disabled, since the first page has none before it.
        b->setEnabled(i != 0);
        b->setAutoDefault(false);
        // Cancel takes the focus from an entry field without its checks: a text the field
        // refuses is dropped with the wizard, not told (the message would take the click).
        if (i == 3) b->setProperty("CausesValidation", false);
        SetTag(b, kNoDelete);
        Tw::Move(b, 0, 0, 1215, 340);
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "cmdMainButtons_Click", [this, i] { cmdMainButtons_Click(i); }));
        m_cmdMainButtons << b;
    }

    auto* pageArea = new PageScrollArea(this);
    m_picContainer = pageArea;
    SetTag(m_picContainer, kNoDelete);
    m_picControls = new QWidget;
    SetTag(m_picControls, kNoDelete);
    pageArea->setWidget(m_picControls);
    // A QScrollArea switches on the background fill of the widget it is given, so this has to come
    // after setWidget to last.
    m_picControls->setAutoFillBackground(false);
    // A control that takes the focus on a scrolled page comes into view.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_focusWatch = connect(app, &QApplication::focusChanged, this, QtEdge::Slot("frmTLAssistent", "ScrollIntoView", [this](QWidget*, QWidget* now) { ScrollIntoView(now); }));
    m_picControls->installEventFilter(this);
    for (LineCtrl& l : m_linie) {
        l.w = new QFrame(this);
        l.w->setFrameShape(QFrame::NoFrame);
        l.w->setAutoFillBackground(true);
        QPalette p = l.w->palette();
        p.setColor(QPalette::Window, Wizard::FromBgr(0x808080));
        l.w->setPalette(p);
        SetTag(l.w, kNoDelete);
    }
    m_progressBar = new QProgressBar(this);
    m_progressBar->hide();
    SetTag(m_progressBar, kNoDelete);
    Tw::Move(m_progressBar, 5940, 1260, 3972, 600);

    // Templates of the page's control collections (index 0, hidden).
    auto* tl = new TLText(m_picControls);
    tl->hide();
    tl->Move(0, 0, 3180, 315);
    // EditTitleWidth answers this width of the template as long as the owner has set none of its
    // own.
    tl->SetTitleWidth(2040);
    Register(tl, QStringLiteral("TLText"), 0);
    auto* lbl = new QLabel(m_picControls);
    lbl->setTextFormat(Qt::PlainText);
    lbl->hide();
    lbl->setWordWrap(true);
    Register(lbl, QStringLiteral("lblLabel"), 0);
    SetTag(lbl, QStringLiteral("-1"));
    auto* frame0 = new QGroupBox(m_picControls);
    frame0->hide();
    Register(frame0, QStringLiteral("frFrame"), 0);
    // The template calendar is not hidden itself; it stays out of sight because its parent frame
    // is hidden.
    auto* cal0 = new tlCalendar(frame0);
    Register(cal0, QStringLiteral("Kalender"), 0);
    cal0->Move(60, 180, 2064, 2124);
    ConnectControlEvents(cal0, QStringLiteral("Kalender"), 0);
    ConnectControlEvents(m_picControls, QStringLiteral("picControls"), 0);
    auto* btn0 = new QPushButton(m_picControls);
    btn0->hide();
    Tw::Move(btn0, 0, 0, 1215, 340);
    Register(btn0, QStringLiteral("cmdButton"), 0);
    m_grid = new DatenGrid(m_picControls);
    m_grid->hide();
    // An empty tag is still a tag: it makes the colour setters include the grid, which they would
    // pass over if the property were missing.
    SetTag(m_grid, QString());
    Tw::Move(m_grid, 0, 0, 4920, 1350);
    // Comes last, when the parts above exist. AddCommand makes the same call for each button it
    // adds later.
    Preview(this);
}

// ---- simple properties

void frmTLAssistent::SetMainTitleBackcolor(long c) {
    // The pattern of most setters here: the value is always stored, but a control is touched only
    // once the window is loaded. A value set earlier waits in its member.
    m_mainTitleBack = c;
    if (m_loaded) Wizard::SetBackColor(m_lblTitle, c);
}

void frmTLAssistent::SetMainTitleForeColor(long c) {
    m_mainTitleFore = c;
    if (m_loaded) Wizard::SetForeColor(m_lblTitle, c);
}

void frmTLAssistent::SetOkayText(const QString& t) {
    // A text starting with "#" is a resource key and is resolved at once, so OkayText() returns
    // the resolved text and not the key. Caption and tooltip are still joined in it; ApplyOkayText
    // separates them.
    m_okayText = t.startsWith(QLatin1Char('#')) ? Common().ResolveText(t) : t;
    if (m_loaded) ApplyOkayText();
}

void frmTLAssistent::ApplyOkayText() {
    QString caption, tip;
    bool hasTip = false;
    SplitCaption(m_okayText, caption, tip, hasTip);
    m_cmdMainButtons[1]->setText(caption);
    // A text without a separator changes the caption alone; the button keeps the tooltip it had.
    if (hasTip) m_cmdMainButtons[1]->setToolTip(clsToolTips::PlainTip(tip));
}

void frmTLAssistent::SetReadyText(const QString& t) {
    m_readyText = t.startsWith(QLatin1Char('#')) ? Common().ResolveText(t) : t;
    if (m_loaded) ApplyReadyText();
}

void frmTLAssistent::ApplyReadyText() {
    // Empty means that the owner gave no text of its own, so the button keeps the caption from the
    // design or from SetReadyIsClose.
    if (m_readyText.isEmpty()) return;
    QString caption, tip;
    bool hasTip = false;
    SplitCaption(m_readyText, caption, tip, hasTip);
    m_cmdMainButtons[2]->setText(caption);
    if (hasTip) m_cmdMainButtons[2]->setToolTip(clsToolTips::PlainTip(tip));
}

void frmTLAssistent::SetReadyIsClose(bool on) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Public Property Let ReadyIsClose(ByVal newValue As Boolean)"),
                                  {{QStringLiteral("newValue"), on}});
    Procedure(QStringLiteral("frmTLAssistent"), QStringLiteral("ReadyIsClose [LET]")).Run({
        {50000, [&] { m_readyIsClose = on; }},
        {50010, [&] {
             // The owner's own text goes before the standard ones. Without it the button shows
             // text 7 when finishing closes the wizard, else text 110, the one it got in
             // BuildDesign.
             if (m_readyText.isEmpty() && m_loaded) m_cmdMainButtons[2]->setText(Common().RtmText(on ? 7 : 110));
         }},
    });
}

void frmTLAssistent::SetBusy(bool on) {
    // The state is a flag and not a counter: a single SetBusy(false) ends the wait cursor however
    // often it was switched on.
    m_busy = on;
    if (on) setCursor(Qt::WaitCursor);
    else unsetCursor();
}

// The button itself holds this state, there is no member for it, so it can be set and read before
// the window is loaded.
bool frmTLAssistent::CanCancel() const { return m_cmdMainButtons[3]->isEnabled(); }
void frmTLAssistent::SetCanCancel(bool on) { m_cmdMainButtons[3]->setEnabled(on); }

void frmTLAssistent::SetSofortFertig(bool on) {
    // Switches between the two kinds of step list: the column of labels when off, the row of step
    // buttons when on. Before loading the choice is just stored.
    if (on == m_sofortFertig) return;
    m_sofortFertig = on;
    if (!m_loaded) return;
    m_frSteps->setVisible(!on);
    for (QPushButton* b : m_optStep) b->setVisible(on);
    // The first step's label is left out because it has the hand cursor from the design and keeps
    // it in both modes.
    for (QLabel* l : m_lblStep)
        if (l != m_lblStep.first()) l->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (isVisible()) FrameLayout();
}

// Tells what is on the screen, not what was asked for: isVisible() is false while the window is
// not shown, even after SetUseTabStrip(true). The stored wish is m_useTabStrip, and the setter
// compares with that.
bool frmTLAssistent::UseTabStrip() const { return m_tabStrip->isVisible(); }

void frmTLAssistent::SetUseTabStrip(bool on) {
    if (on == m_useTabStrip) return;
    m_useTabStrip = on;
    if (m_loaded && isVisible()) FrameLayout();
}

void frmTLAssistent::SetZeigSchritte(bool on) {
    if (on == m_zeigSchritte) return;
    m_zeigSchritte = on;
    if (m_loaded && isVisible()) FrameLayout();
}

void frmTLAssistent::SetZeigTitel(bool on) {
    if (on == m_zeigTitel) return;
    m_zeigTitel = on;
    if (m_loaded && isVisible()) FrameLayout();
}

// Sets how many elements the page has, and must come before Data, SetData or CreateData, which
// refuse any index above this number. With 0 or less the count becomes 0 and the element objects
// stay where they are.
void frmTLAssistent::SetElemente(long n) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTLAssistent] Public Property Let Elemente(ByVal nElemente As Long)"),
                                  {{QStringLiteral("nElemente"), n}});
    Procedure(QStringLiteral("frmTLAssistent"), QStringLiteral("Elemente [LET]")).Run({
        {50000, [&] {
             if (n <= 0) {
                 m_elementCount = 0;
                 Procedure::Leave();
             }
         }},
        {50010, [&] {
             // The vector grows but never shrinks: 5 elements need 6 slots because slot 0 is
             // unused. Elements that exist keep their values, so going from 5 to 2 and back to 5
             // brings the old elements 3 to 5 back unchanged; nothing is reset here.
             if (long(m_elements.size()) < n + 1) m_elements.resize(std::size_t(n + 1));
             for (long i = 1; i <= n; ++i)
                 if (!m_elements[std::size_t(i)]) m_elements[std::size_t(i)] = std::make_shared<clsAssiElement>();
             m_elementCount = n;
         }},
    });
}

// The pointer is borrowed: m_elements owns the element, and SetData may replace it. Null comes
// back for an index outside 1 to Elemente() and for a slot into which SetData put a null element.
clsAssiElement* frmTLAssistent::Data(long index) const {
    if (index < 1 || index > m_elementCount || index >= long(m_elements.size())) return nullptr;
    return m_elements[std::size_t(index)].get();
}

// Replaces an element but never extends the list; for an index beyond the count the element passed
// in is dropped. The slot is sure to exist, as SetElemente enlarges the vector before it raises
// the count.
void frmTLAssistent::SetData(long index, std::shared_ptr<clsAssiElement> element) {
    if (index < 1 || index > m_elementCount) return;
    m_elements[std::size_t(index)] = std::move(element);
}

// Three stages: the owner's width if it is above 0, else that of the template field, else 2040,
// the width BuildDesign gives the template.
long frmTLAssistent::EditTitleWidth() const {
    if (m_editTitleWidth > 0) return m_editTitleWidth;
    auto* t = qobject_cast<TLText*>(Ctrl(QStringLiteral("TLText"), 0));
    return t ? t->TitleWidth() : 2040;
}

void frmTLAssistent::SetFormCaption(const QString& c) {
    m_formCaption = c;
    if (m_loaded && isVisible()) setWindowTitle(c);
}

void frmTLAssistent::SetAnzahlSchritte(long n) {
    // A number outside 1 to 99 is ignored, not brought into range: after 5, a call with 0 or 100
    // leaves 5 steps.
    if (n < 1 || n > 99) return;
    m_anzahlSchritte = n;
    if (m_loaded) CreateSteps();
}

long frmTLAssistent::ControlBackColor() const { return Wizard::BackColorOf(m_picControls); }

// Colours the panel, then, through all levels of the window, the widgets whose tag is not exactly
// "NODELETE". That takes in title, info lines and the first step's label ("-1|NODELETE") and the
// buttons of AddCommand, whose tag is a number. Untagged inner parts of compound controls are left
// alone. The colour is kept nowhere but in the widgets, so a control loaded later does not get it
// from here.
void frmTLAssistent::SetControlBackColor(long c) {
    Wizard::SetBackColor(m_picControls, c);
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant tag = w->property("Tag");
        if (!tag.isValid() || tag.toString() == kNoDelete || w == m_picControls) continue;
        Wizard::SetBackColor(w, c);
    }
}

long frmTLAssistent::ControlForeColor() const { return Wizard::ForeColorOf(m_picControls); }

void frmTLAssistent::SetControlForeColor(long c) {
    Wizard::SetForeColor(m_picControls, c);
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant tag = w->property("Tag");
        if (!tag.isValid() || tag.toString() == kNoDelete || w == m_picControls) continue;
        Wizard::SetForeColor(w, c);
    }
}

// Reads the label, so the answer is the caption as SetSchritt stored it there: without accelerator
// marks and without the tooltip part.
QString frmTLAssistent::Schritt(long index) const {
    if (index < 1 || index > m_lblStep.size()) return QString();
    return m_lblStep[index - 1]->text();
}

void frmTLAssistent::SetSchritt(long index, const QString& value) {
    // Needs the step's label as well as the number: while the design's single label is the only
    // one, texts for step 2 and up are ignored, whatever SetAnzahlSchritte was given.
    if (index < 1 || index > m_anzahlSchritte || index > m_lblStep.size()) return;
    QString caption, tip;
    bool hasTip = false;
    SplitCaption(value, caption, tip, hasTip);
    // A label without a buddy would show "&" as a character, so the mark is taken out here. The
    // button and the tab below get the caption with it, as they turn it into a shortcut.
    m_lblStep[index - 1]->setText(Common().StripAccel(caption));
    m_lblStep[index - 1]->setToolTip(clsToolTips::PlainTip(tip));
    m_lblStep[index - 1]->setProperty("velinorTip", tip);  // as written, for the page's help line
    // Buttons and tabs are separate lists and may be shorter than the labels, hence a bounds test
    // of their own for each.
    if (index - 1 < m_optStep.size()) {
        m_optStep[index - 1]->setText(caption);
        m_optStep[index - 1]->setToolTip(clsToolTips::PlainTip(tip));
    }
    if (index - 1 < m_tabStrip->count()) {
        m_tabStrip->setTabText(int(index - 1), caption);
        m_tabStrip->setTabToolTip(int(index - 1), clsToolTips::PlainTip(tip));
    }
}

void frmTLAssistent::SetMainTitle(const QString& t) {
    m_mainTitle = t;
    if (m_loaded) m_lblTitle->setText(ElementText::LabelLines(t));
}

// The owner's version goes before the wizard's own, which is the answer when there is no owner, or
// when the owner gives none, gives an empty text or throws.
QString frmTLAssistent::Version() {
    const QString own = QStringLiteral("1.08") + Env().ListSep() + QStringLiteral("08.11.2012") + Env().ListSep() +
                        QStringLiteral("Talvenor");
    if (!m_owner) return own;
    // In this and the following calls to the owner an exception ends here and counts as no answer,
    // so a failing owner cannot break the window or the main window's menus.
    try {
        if (std::optional<QString> v = m_owner->Version())
            if (!v->isEmpty()) return *v;
    } catch (...) {
    }
    return own;
}

// There are two ways to ask, never both. Without an owner object the question goes out as a
// signal, and a directly connected slot fills answer before Q_EMIT returns. With an owner just the
// owner is asked, and the signal is not raised even if it has no answer. An invalid QVariant means
// that nobody answered. Value works the same way.
QVariant frmTLAssistent::Object(const QString& objType) {
    if (!m_owner) {
        QVariant answer;
        Q_EMIT GetObject(objType, answer);
        return answer;
    }
    try {
        if (std::optional<QVariant> v = m_owner->Object(objType, this)) return *v;
    } catch (...) {
    }
    return QVariant();
}

QVariant frmTLAssistent::Value(const QString& valType) {
    if (!m_owner) {
        QVariant answer;
        Q_EMIT GetValue(valType, answer);
        return answer;
    }
    try {
        if (std::optional<QVariant> v = m_owner->Value(valType, this)) return *v;
    } catch (...) {
    }
    return QVariant();
}

long frmTLAssistent::FileCaps() {
    if (!m_owner) return 0;
    try {
        if (std::optional<long> c = m_owner->FileCaps()) return *c;
    } catch (...) {
    }
    return 0;
}

// progID belongs to the caller and is changed by the owner in place; without an owner it comes
// back as it was passed.
void frmTLAssistent::FileOperation(long& progID) {
    try {
        if (m_owner) m_owner->FileOperation(progID);
    } catch (...) {
    }
}

void frmTLAssistent::GUI_Extras(clsMainCode& main) {
    try {
        if (m_owner) m_owner->GUI_Extras(main);
    } catch (...) {
    }
}

void frmTLAssistent::MenuVerteiler(long& progID, ArgDictPtr& args) {
    try {
        if (m_owner) m_owner->MenuVerteiler(progID, args);
    } catch (...) {
    }
}

void frmTLAssistent::Drucken(bool& preview) {
    try {
        if (m_owner) m_owner->Drucken(preview);
    } catch (...) {
    }
}

QWidget* frmTLAssistent::OuterWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

// Measures once: -1 stands for not yet measured, and the values stay fixed after the first
// success. At 96 dpi, with 15 twips to the pixel, side margins of 4 and 4 pixels give a frame
// width of 120 twips.
void frmTLAssistent::MeasureFrame() {
    if (m_frameW >= 0) return;
    // The frame of the MDI sub-window: its border and title bar, known as soon as it holds the
    // wizard (before it is shown). A window of its own is sized by its inner area, so it has
    // no allowance; it is measured again once it is framed.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) return;
    // The wizard lies inside the sub-window's own margins and those of its layout, so both count.
    QMargins m = sub->contentsMargins();
    if (sub->layout()) m += sub->layout()->contentsMargins();
    m_frameW = Units::PixelsToTwipsX(m.left() + m.right());
    m_frameH = Units::PixelsToTwipsY(m.top() + m.bottom());
}

// Changes the size and leaves the position as it is.
void frmTLAssistent::SizeOuterWindow(long width, long height) {
    QWidget* outer = OuterWindow();
    Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), width, height);
    // Qt would otherwise lay out the sub-window in a later event, and code that reads the wizard's
    // size right after this call would still see the old one.
    if (outer != this && outer->layout()) outer->layout()->activate();
}

// An unmeasured frame is -1 and counts as 0. With the default form width of 8820 the answer is
// 8820 without a frame and 8940 with one of 120 twips.
long frmTLAssistent::MinWidth() {
    MeasureFrame();
    return m_formWidth + qMax(m_frameW, 0L);
}

long frmTLAssistent::MinHeight() {
    MeasureFrame();
    return m_formHeight + qMax(m_frameH, 0L);
}

// The size of the element panel, not of the window or the visible area; on a page that scrolls the
// panel is larger than what is seen.
long frmTLAssistent::UserWidth() const { return Tw::Width(m_picControls); }
long frmTLAssistent::UserHeight() const { return Tw::Height(m_picControls); }

// The button works as soon as it is created, but is placed properly by FrameLayout, which runs
// here just for a visible window; until then it lies at the top left corner.
void frmTLAssistent::AddCommand(long ID, const QString& caption, const QString& toolTipText, long btnType,
                                std::optional<long> zusatz) {
    // The parameters last first; Zusatz only when it was given.
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmTLAssistent] Public Sub AddCommand(ByVal ID As Long, ByVal Caption As String, ByVal "
                                "Tooltiptext As String, Optional ByVal BtnType As eButtonTypeAssi = -1, Optional Zusatz As Long = 0)"));
    if (zusatz) fw.CallStackParam(QStringLiteral("Zusatz"), *zusatz);
    fw.CallStackParam(QStringLiteral("BtnType"), ParamValue::Type());  // a value of an enumeration
    fw.CallStackParam(QStringLiteral("Tooltiptext"), toolTipText);
    fw.CallStackParam(QStringLiteral("Caption"), caption);
    fw.CallStackParam(QStringLiteral("ID"), ID);
    Procedure(QStringLiteral("frmTLAssistent"), QStringLiteral("AddCommand")).Run({{50000, [&] {
        // Taken before the button is appended, so n is the index it will have in m_cmdMainButtons
        // and the one its click reports: 4 for the first extra button.
        const int n = int(m_cmdMainButtons.size());
        auto* b = new QPushButton(caption, this);
        b->setToolTip(clsToolTips::PlainTip(toolTipText));
        b->setAutoDefault(false);
        Tw::Move(b, 0, 0, 1215, 340);
        // Packs two things into one number: the ID, and in the top bit the sign of btnType. ID 5
        // with type -1 becomes 0x80000005, stored as "-2147483643"; with type 0 or more it stays
        // "5". A negative tag thus marks a button that reports without a page check.
        const qint32 tag = qint32(ID) | qint32(quint32(btnType) & 0x80000000u);
        SetTag(b, QString::number(tag));
        b->setEnabled(true);
        b->show();
        b->raise();
        setTabOrder(m_cmdMainButtons.last(), b);
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmTLAssistent", "cmdMainButtons_Click", [this, n] { cmdMainButtons_Click(n); }));
        Preview(b);
        m_cmdMainButtons << b;
        if (m_loaded && isVisible()) FrameLayout();
    }}});
}

// Compares the low 16 bits, which removes the type bit AddCommand may have set: "-2147483643" is
// found as 5. An ID must therefore lie within 0 to 65535 to be found. The four main buttons drop
// out because their tag is no number, and of two buttons with the same ID the first one wins.
QPushButton* frmTLAssistent::CommandButton(long ID) const {
    for (QPushButton* b : m_cmdMainButtons) {
        bool ok = false;
        const long v = b->property("Tag").toString().toLong(&ok);
        if (ok && (v & 0xFFFF) == ID) return b;
    }
    return nullptr;
}

void frmTLAssistent::ChangeTitel(const QString& titel, const QString& hilfe) { ShowInfo(false, titel, hilfe); }

// The element must exist already through SetElemente. Five members are overwritten; all others,
// such as Items, Min, Max or the sizes, keep what they held before.
clsAssiElement* frmTLAssistent::CreateData(long index, long typ, const QString& result, long editTyp,
                                           const QString& caption, const QString& hilfe) {
    clsAssiElement* e = Data(index);
    if (!e) return nullptr;
    e->Typ = typ;
    e->EditTyp = editTyp;
    e->Caption = caption;
    e->Hilfe = hilfe;
    e->Result = result;
    return e;
}

// Changes the icon shown on the current page and not the element's IconID, so it has an effect
// only while that icon control is loaded. 0 clears the icon; a number without a picture leaves the
// present one.
void frmTLAssistent::SetIconID(long index, long iconID) {
    auto* icon = qobject_cast<QLabel*>(Ctrl(QStringLiteral("imgIcon"), index));
    if (!icon || index < 1) return;
    if (iconID == 0) {
        icon->clear();
        return;
    }
    const QPixmap p = Common().LoadRtmPicture(int(iconID));
    if (!p.isNull()) icon->setPixmap(p);
}

// Drops a stored icon, so that ApplySymbol judges the new picture by its height and does not show
// the old icon in the window's title.
void frmTLAssistent::SetSymbol(const QPixmap& picture) {
    m_symbolIcon = QIcon();
    m_symbol = picture;
    if (m_loaded) ApplySymbol(true);
}

// Takes the tallest size the icon offers as the picture for the frame, the first one when several
// are equally tall. An icon that lists no sizes is drawn at 32 x 32; a null icon gives an empty
// picture.
void frmTLAssistent::SetSymbol(const QIcon& icon) {
    QSize largest;
    for (const QSize& s : icon.availableSizes())
        if (s.height() > largest.height()) largest = s;
    m_symbolIcon = icon;
    m_symbol = icon.isNull() ? QPixmap() : icon.pixmap(largest.isValid() ? largest : QSize(32, 32));
    if (m_loaded) ApplySymbol(true);
}

void frmTLAssistent::ApplySymbol(bool relayout) {
    try {
        if (!m_symbol.isNull()) {
            // An icon always; another picture when its height in hundredths of a millimetre at
            // the screen's resolution is at most 64 pixels' worth of twips.
            const double himetric = m_symbol.height() / m_symbol.devicePixelRatio() * Units::TPPY() * 2540.0 / 1440.0;
            // The twips per pixel stand on both sides and cancel out, so the limit is 64 * 1440 /
            // 2540, about 36.3 pixels of logical height. At 15 twips per pixel a picture 36 high
            // gives 952.5 against 960 and becomes the window's icon; one 37 high gives about 979
            // and does not.
            if (!m_symbolIcon.isNull()) setWindowIcon(m_symbolIcon);
            else if (himetric <= 64.0 * Units::TPPY()) setWindowIcon(QIcon(m_symbol));
        }
        // An empty symbol clears the picture box, but the window keeps the icon it had.
        m_pictureBox->setPixmap(m_symbol);
        if (relayout) FrameLayout();
    } catch (...) {
    }
}

// The interface takes doubles, the bar holds whole numbers: fractions are cut off, so 99.9 reads
// back as 99. Set the range before the value, because QProgressBar ignores a value outside it.
double frmTLAssistent::ProgressMin() const { return m_progressBar->minimum(); }
void frmTLAssistent::SetProgressMin(double v) { m_progressBar->setMinimum(int(v)); }
double frmTLAssistent::ProgressMax() const { return m_progressBar->maximum(); }
void frmTLAssistent::SetProgressMax(double v) { m_progressBar->setMaximum(int(v)); }
double frmTLAssistent::ProgressValue() const { return m_progressBar->value(); }
void frmTLAssistent::SetProgressValue(double v) { m_progressBar->setValue(int(v)); }

// Takes the page's controls away to make room for the progress display. EndProgress just clears
// the flag and does not bring them back.
void frmTLAssistent::StartProgress() {
    m_progressActive = true;
    UnloadControls();
}

void frmTLAssistent::EndProgress() { m_progressActive = false; }

QPushButton* frmTLAssistent::MainButton(int index) const {
    return index >= 0 && index < m_cmdMainButtons.size() ? m_cmdMainButtons[index] : nullptr;
}

// The collections hold QPointers, so a control that has been deleted meanwhile answers null and
// not a dangling pointer. Looking up with constFind and value adds no empty entries for unknown
// names or numbers.
QWidget* frmTLAssistent::Ctrl(const QString& collection, long index) const {
    const auto it = m_ctrls.constFind(collection);
    if (it == m_ctrls.constEnd()) return nullptr;
    return it->value(index).data();
}

QLabel* frmTLAssistent::Label(long index) const { return qobject_cast<QLabel*>(Ctrl(QStringLiteral("lblLabel"), index)); }

// One more than the highest loaded index, not the number of labels: with 0, 1 and 4 loaded the
// answer is 5. A loop up to it must expect null from Label for the gaps. The template at index 0
// counts too.
int frmTLAssistent::LabelCount() const {
    const auto it = m_ctrls.constFind(QStringLiteral("lblLabel"));
    if (it == m_ctrls.constEnd()) return 0;
    long highest = -1;
    for (auto j = it->constBegin(); j != it->constEnd(); ++j)
        if (j.value()) highest = qMax(highest, j.key());
    return int(highest + 1);
}

QLabel* frmTLAssistent::StepLabel(int i) const { return i >= 0 && i < m_lblStep.size() ? m_lblStep[i] : nullptr; }
QPushButton* frmTLAssistent::StepButton(int i) const { return i >= 0 && i < m_optStep.size() ? m_optStep[i] : nullptr; }
// Pictures are numbered 1 to 5; slot 0 of the six is not handed out.
clsBild* frmTLAssistent::Bild(int n) const { return n >= 1 && n <= 5 ? m_bilder[std::size_t(n)].get() : nullptr; }

long frmTLAssistent::NextTop(long top, QWidget* ctrl, long limit) const {
    return WizardLayout::NextTop(top, ctrl ? Tw::Height(ctrl) : 0, limit);
}

// An owner need not be a QObject, hence the cast at run time; null for one that is not, and
// without an owner.
QObject* frmTLAssistent::OwnerObject() const { return dynamic_cast<QObject*>(m_owner); }
