// The mask window's design, loading, protocol members, closing and unloading.
#include "masks/frmIOM.h"

#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/rtf/RichTextBox.h"
#include "wizard/TwipGeometry.h"
#include "wizard/WizardLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

// Builds the fixed parts of a mask window and carries it through loading, showing, closing and
// unloading. BuildDesign runs once in the constructor; Show loads the window if necessary, then
// lays it out and activates it, and Unload stores its place before leaving the frame. A user's
// close is turned into an Escape key press unless the window is unloading or not loaded. Requests
// for objects and values go to the owner, or out as signals when none is set. Fields and pages
// count from 1, and the accessors answer null for an index out of range.
frmIOM::frmIOM(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmIOM"));
    setWindowTitle(QStringLiteral("VUVavoza"));
    BuildDesign();
}

frmIOM::~frmIOM() {
    // A window destroyed while loaded is still unloaded properly, so its place is stored;
    // m_unloading lets a close event arriving meanwhile pass instead of becoming Escape.
    if (m_loaded) {
        m_unloading = true;
        Unload();
    }
    MdiFrame::Drop(this);
}

void frmIOM::BuildDesign() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7.8);
    setFont(f);
    m_ioTemplate = new TLText(this);
    QFont entry(QStringLiteral("Arial"));
    entry.setPointSizeF(9);
    m_ioTemplate->setFont(entry);
    m_ioTemplate->Move(0, 0, 1215, 285);
    m_ioTemplate->hide();

    m_tabIO = new QTabBar(this);
    m_tabIO->addTab(QStringLiteral("Seite 1"));
    m_tabIO->setFocusPolicy(Qt::NoFocus);
    m_tabIO->hide();
    // Connected only after the first tab was added, because QTabBar reports that tab as a change
    // of the current one and the page container does not exist yet. Later changes made while
    // m_tabBuilding is set are ignored in the same way.
    connect(m_tabIO, &QTabBar::currentChanged, this, QtEdge::Slot("frmIOM", "currentChanged", [this] {
        if (!m_tabBuilding) tabIO_Click();
    }));
    m_picContainer = new QWidget(this);
    m_picContainer->setFocusPolicy(Qt::NoFocus);

    QFont bf(QStringLiteral("MS Sans Serif"));
    bf.setPointSizeF(7.8);
    const QString tips[2] = {QStringLiteral("Speichern der Daten"), QStringLiteral("Verwerfen aller Eingaben")};
    for (int k = 0; k < 2; ++k) {
        auto* b = new QPushButton(Common().RtmText(k), this);
        b->setFont(bf);
        b->setToolTip(tips[k]);
        b->setAutoDefault(false);
        // Cancel takes the focus from an entry field without its checks: a text the field
        // refuses is dropped with the mask, not told (the message would take the click).
        if (k == 1) b->setProperty("CausesValidation", false);
        // Twips: the first button spans 60 to 1275 (60 + 1215), so the second, starting at 1335,
        // leaves a gap of 60.
        Tw::Move(b, k == 0 ? 60 : 1335, 60, 1215, 340);
        b->installEventFilter(this);
        const long index = k;
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmIOM", "cmdButton_Click", [this, index] { cmdButton_Click(index); }));
        // The position in the vector is the button's index: 0 saves and 1 discards. Schliessen
        // relies on this when it passes 1.
        m_cmdButton.push_back(b);
    }
    m_sbStd = new QStatusBar(this);
    m_sbStd->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(m_sbStd);
    m_statusPanel->setTextFormat(Qt::PlainText);
    m_sbStd->addWidget(m_statusPanel, 1);
    // The window sees every key first, also its own when no control has the focus.
    installEventFilter(this);
    // Element 0 of each of these lists is a placeholder, so fields, pages and option buttons can
    // be addressed by their numbers from 1 without conversion.
    m_ctl.resize(1);
    m_feld.resize(1);
    m_picSeite.push_back(nullptr);
    m_pageFocusField.push_back(0);
    m_optButton.push_back(nullptr);
}

QWidget* frmIOM::OuterWindow() const {
    return MdiFrame::Outer(this);
}

void frmIOM::Load() {
    if (m_loaded) return;
    QWidget* main = SubClass::MDIMain();
    auto* mdi = dynamic_cast<IMdiMainForm*>(main);
    // Without a main window, or with one that is no IMdiMainForm, the area passed is null. Framing
    // has to precede the sizing below, since MinWidth and MinHeight add the margins of the
    // sub-window.
    MdiFrame::Frame(this, mdi ? mdi->MdiArea() : nullptr);
    m_picSeite.resize(1);
    m_layout.memoFields.clear();
    m_layout.chainFields.clear();
    QWidget* outer = OuterWindow();
    Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), MinWidth(), MinHeight());
    SubClass::AttachForm(this, false, nullptr);
    const long edgeY = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The style gives the edge in pixels while the sum is in twips: at 15 twips per pixel, an edge
    // of 2 pixels adds 2 * 2 * 15 = 60 twips to the text height.
    const long sbHeight = Common().TextHeight(QStringLiteral("A"), m_sbStd->font()) + 2 * edgeY * Units::TPPY();
    m_sbStd->setFixedHeight(Units::TwipsToPixelsY(int(sbHeight)));
    // Both units depend on the window's font, so a different font in BuildDesign changes them too.
    m_wideUnit = WizardLayout::RoundHalfEven(double(Common().TextWidth(QStringLiteral("W"), font())));
    m_columnUnit = WizardLayout::RoundHalfEven(double(Common().TextWidth(QStringLiteral("N"), font())));
    m_saveFocused = true;
    // From here on closeEvent turns a close into Escape and SetRegistryName moves the window to
    // its kept place; before this a close passes straight through.
    m_loaded = true;
}

void frmIOM::Show() {
    if (!m_loaded) Load();
    MdiFrame::Show(this);
    Form_Resize();
    Form_Activate();
}

void frmIOM::Unload() {
    if (!m_loaded) return;
    TLStart::HelpTopic = 0;
    m_focusHighlight.reset();
    m_validator.reset();
    (void)TLStart::SaveFormPlace(OuterWindow());
    m_owner = nullptr;
    // Cleared before the window leaves its frame, so a close event raised by that is accepted, and
    // a repeated Unload returns at once.
    m_loaded = false;
    SubClass::DetachForm(this);
    MdiFrame::Leave(this);
}

bool frmIOM::MainUnload() {
    // The program ends: the window goes without the Escape detour.
    m_unloading = true;
    Unload();
    // The object can outlive its unloading and be loaded again by Show; its closes must then
    // become Escape once more.
    m_unloading = false;
    return true;
}

void frmIOM::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmIOM", "closeEvent", [&] {
        if (!m_loaded || m_unloading) {
            e->accept();
            return;
        }
        // The user's close (close box, Alt+F4) becomes Escape: the cancel button decides.
        m_saveFocused = true;
        // The close is refused here in any case; the window goes only if the handling of the
        // Escape key unloads it.
        e->ignore();
        // At the top level, never in a loop of a handler still on the stack.
        WorkGuard::CloseRequest(this, [this] {
            // The request runs later, so the window may have been unloaded in the meantime.
            if (!m_loaded) return;
            QWidget* target = QApplication::focusWidget();
            // Escape goes to the focused control only if that lies inside this window; otherwise
            // the window gets it, and its own event filter sees the key.
            if (!target || !isAncestorOf(target)) target = this;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        });
    });
}

// Without an owner, whoever is connected to GetObject may fill in the answer, and a value left
// invalid counts as none. With an owner, an exception also becomes "no answer" and does not reach
// the caller.
std::optional<QVariant> frmIOM::Object(const QString& objType) {
    if (!m_owner) {
        QVariant v;
        Q_EMIT GetObject(objType, v);
        if (!v.isValid()) return std::nullopt;
        return v;
    }
    try {
        return m_owner->Object(objType, this);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QVariant> frmIOM::Value(const QString& valType) {
    if (!m_owner) {
        QVariant v;
        Q_EMIT GetValue(valType, v);
        if (!v.isValid()) return std::nullopt;
        return v;
    }
    try {
        return m_owner->Value(valType);
    } catch (...) {
        return std::nullopt;
    }
}

// The owner set directly takes precedence. An owner named through the signal is not stored, so
// each call asks again, and null means that nobody answered.
IIOMOwner* frmIOM::Owner() {
    if (m_owner) return m_owner;
    IIOMOwner* o = nullptr;
    Q_EMIT GetOwner(o);
    return o;
}

// A strip with a single tab counts as no strip and gives 0; otherwise the result counts from 1, so
// with three tabs and Qt's index 1 it is 2.
long frmIOM::ActiveTabStrip() const { return m_tabIO->count() >= 2 ? m_tabIO->currentIndex() + 1 : 0; }

long frmIOM::ActiveField() const {
    QWidget* focus = QApplication::focusWidget();
    for (long i = 1; i <= m_felder; ++i) {
        // The focus may sit on a child widget of the entry field, hence the ancestor test. Check
        // boxes and rich-text boxes are not looked at and give 0.
        TLText* t = m_ctl[size_t(i)].io;
        if (t && focus && (t == focus || t->isAncestorOf(focus))) return i;
    }
    return 0;
}

void frmIOM::SetRTFFocus() {
    if (m_layout.rtfField > 0) Common().SafeSetFocus(RTFBox(m_layout.rtfField));
}

QString frmIOM::RTFFontName() const {
    QTextEdit* box = RTFBox(m_layout.rtfField);
    return box ? box->font().family() : QString();
}

void frmIOM::SetRTFFontName(const QString& name) {
    // The name is kept even when the mask has no rich-text box; RTFFontName reads the box itself
    // and then still returns an empty string.
    m_rtfFontName = name;
    if (QTextEdit* box = RTFBox(m_layout.rtfField)) {
        QFont f = box->font();
        f.setFamily(name);
        box->setFont(f);
        box->document()->setDefaultFont(f);
        box->update();
    }
}

QString frmIOM::FieldRTF(long index) const {
    QTextEdit* box = RTFBox(index);
    const TLIOPtr io = Feld(index);
    // Only a field whose type carries the bit 0x100 has rich-text content: 0x102 passes, 0x22
    // gives an empty string.
    if (!box || !io || !(io->Typ & 0x100)) return QString();
    RichTextBox rtb(box->document());
    // An untouched field gives back what the record gave it, in whatever form it was stored.
    if (QString given; rtb.Unveraendert(given)) return given;
    // An emptied field yields an empty string and not the markup of an empty document. Without the
    // flag 0x20 the plain text is returned.
    if (io->Flags & 0x20) return rtb.Text().isEmpty() ? QString() : rtb.TextRTF();
    return rtb.Text();
}

void frmIOM::SetFieldRTF(long index, const QString& text) {
    QTextEdit* box = RTFBox(index);
    const TLIOPtr io = Feld(index);
    if (!box || !io || !(io->Typ & 0x100)) return;
    RichTextBox rtb(box->document());
    // The same flag decides the format here as in FieldRTF; the two must stay in step, or markup
    // would be shown as text.
    if (io->Flags & 0x20) rtb.SetTextRTF(text);
    else rtb.SetText(text);
}

std::optional<QString> frmIOM::Version() {
    const QString sep = Env().ListSep();
    return QStringLiteral("1.13") + sep + QStringLiteral("10.05.2010") + sep + QStringLiteral("Talvenor Entwicklung");
}

bool frmIOM::Schliessen() {
    // Runs the full click handling of button 1. The result is true in every case and does not tell
    // whether the window has closed.
    cmdButton_Click(1);
    return true;
}

namespace {
// The frame of the MDI sub-window (border and title bar) in twips; nothing for a window of its
// own, which is sized by its inner area.
QMargins FrameOf(const QWidget* w) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) return {};
    // The margins are returned in pixels; MinWidth and MinHeight multiply them by the twips per
    // pixel.
    QMargins m = sub->contentsMargins();
    if (sub->layout()) m += sub->layout()->contentsMargins();
    return m;
}
}  // namespace

QSize frmIOM::minimumSizeHint() const {
    // A minimum set explicitly replaces the content's size, also when it is smaller. The frame is
    // left out here, unlike in MinWidth and MinHeight, because this hint is for the inner widget:
    // 6000 twips at 15 per pixel give 400 pixels.
    const long w = m_minWidth > 0 ? m_minWidth : m_contentWidth, h = m_minHeight > 0 ? m_minHeight : m_contentHeight;
    return QSize(Units::TwipsToPixelsX(int(w)), Units::TwipsToPixelsY(int(h)));
}

long frmIOM::MinWidth() {
    const QMargins m = FrameOf(this);
    const double border = double(m.left() + m.right()) * Units::TPPX();
    // With 6000 twips of content and margins of 4 pixels on each side at 15 twips per pixel, the
    // result is 6000 + 8 * 15 = 6120.
    return WizardLayout::RoundHalfEven(double(m_minWidth > 0 ? m_minWidth : m_contentWidth) + border);
}

long frmIOM::MinHeight() {
    // The frame's height is measured once and then kept, while the width is measured on each call.
    // A result of 0, as for a window without a sub-window, is not kept and is measured again next
    // time.
    if (m_borderHeight == 0) {
        const QMargins m = FrameOf(this);
        m_borderHeight = WizardLayout::RoundHalfEven(double(m.top() + m.bottom()) * Units::TPPY());
    }
    return (m_minHeight > 0 ? m_minHeight : m_contentHeight) + m_borderHeight;
}

void frmIOM::SetCaption(const QString& c) {
    setWindowTitle(c);
    // The MDI sub-window has a title of its own, which is set along with that of the mask.
    if (QWidget* outer = OuterWindow(); outer != this) outer->setWindowTitle(c);
}

QString frmIOM::TabCaption(long index) const {
    // Callers count tabs from 1 and QTabBar from 0, so index 1 reads tab 0; any index outside the
    // strip gives an empty string.
    return index >= 1 && index <= m_tabIO->count() ? m_tabIO->tabText(int(index - 1)) : QString();
}

void frmIOM::SetTabCaption(long index, const QString& caption) {
    if (index >= 1 && index <= m_tabIO->count()) m_tabIO->setTabText(int(index - 1), caption);
}

void frmIOM::SetStatusText(const QString& text) {
    m_statusText = text;
    m_statusPanel->setText(text);
}

QString frmIOM::StatusPanel() const { return m_statusPanel->text(); }

long frmIOM::PageFocusField(long page) const {
    return page >= 1 && page < long(m_pageFocusField.size()) ? m_pageFocusField[size_t(page)] : 0;
}

TLText* frmIOM::IO(long i) const {
    // Index 0 gives the hidden template field; the accessors for the other field controls answer
    // null for it.
    if (i == 0) return m_ioTemplate;
    return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].io : nullptr;
}
QCheckBox* frmIOM::Check(long i) const { return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].check : nullptr; }
QTextEdit* frmIOM::RTFBox(long i) const { return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].rtf : nullptr; }
QLabel* frmIOM::lblTitel(long i) const { return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].titel : nullptr; }
QLabel* frmIOM::imgBild(long i) const { return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].bild : nullptr; }
QPushButton* frmIOM::cmdFunktion(long i) const { return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].funktion : nullptr; }
QGroupBox* frmIOM::frGroup(long i) const { return i >= 1 && i <= m_felder ? m_ctl[size_t(i)].frame : nullptr; }
QWidget* frmIOM::picSeite(long p) const { return p >= 1 && p < long(m_picSeite.size()) ? m_picSeite[size_t(p)] : nullptr; }
// Buttons of the row count from 0, whereas pages and option buttons skip their placeholder at 0.
QPushButton* frmIOM::cmdButton(long i) const { return i >= 0 && i < long(m_cmdButton.size()) ? m_cmdButton[size_t(i)] : nullptr; }
QPushButton* frmIOM::optButton(long k) const { return k >= 1 && k < long(m_optButton.size()) ? m_optButton[size_t(k)] : nullptr; }

// Owner may emit a signal and is therefore not const, hence the cast. An owner that is not a
// QObject gives null.
QObject* frmIOM::OwnerObject() const { return dynamic_cast<QObject*>(const_cast<frmIOM*>(this)->Owner()); }

void frmIOM::SetRegistryName(const QString& n) {
    const bool anders = n != m_registryName;
    m_registryName = n;
    clsCommon::SetFormPlaceName(this, n);
    // Setting the same name again changes nothing more, so a window the user has moved is not put
    // back to its stored place.
    if (!m_loaded || !anders) return;
    // Named once loaded: its frame is kept under the name from now on, and comes to the place
    // kept under it.
    QWidget* outer = OuterWindow();
    if (outer != this) clsCommon::SetFormPlaceName(outer, n);
    Common().RestoreFormPlace(outer, QStringLiteral("DEDovuz"));
}
