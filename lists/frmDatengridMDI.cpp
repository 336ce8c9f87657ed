// The grid window's design, load, activation, unload, protocol members and the address of the
// current record.
#include "lists/frmDatengridMDI.h"

#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/WorkGuard.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/DatenGrid.h"
#include "shell/clsExtraButtons.h"
#include "wizard/TwipGeometry.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

// Builds a window around a data grid, places it in the main window's MDI area and answers
// questions about the record the grid stands on. Show leads the life cycle: it calls Load when
// needed, sizes the window if no place is stored, lays it out and activates it. A user's close
// becomes an Esc key; Unload saves the column widths and the window's place before it detaches the
// window. Three flags steer this: m_loaded lets a second Load or Unload return at once, m_busy
// holds back activation work, and m_unloading forces an immediate unload.
frmDatengridMDI::frmDatengridMDI(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDatengridMDI"));
    m_grid = new DatenGrid(this);
    QFont gf(QStringLiteral("Arial"));
    gf.setPointSizeF(10.8);
    m_grid->setFont(gf);
    Tw::Move(m_grid, 0, 0, 3000, 5745);
    const QString captions[2] = {Common().RtmText(1), Common().RtmText(0)};
    const long lefts[2] = {3990, 2715};
    for (int k = 0; k < 2; ++k) {
        auto* b = new QPushButton(captions[k], this);
        b->setAutoDefault(false);
        Tw::Move(b, lefts[k], 5790, 1215, 340);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmDatengridMDI", "clicked", [this, b] {
            // The index is looked up by pointer at click time, so it follows the button's present
            // position in m_buttons instead of the one it had when connected.
            for (long i = 0; i < ButtonCount(); ++i)
                if (m_buttons[std::size_t(i)] == b) cmdButton_Click(i);
        }));
        m_buttons.push_back(b);
    }
    m_cmdMasken = new QPushButton(QStringLiteral("Masken"), this);
    m_cmdMasken->setAutoDefault(false);
    Tw::Move(m_cmdMasken, 0, 5790, 1215, 340);
    m_cmdMasken->hide();
    connect(m_cmdMasken, &QPushButton::clicked, this, QtEdge::Slot("frmDatengridMDI", "cmdMasken_Click", [this] { cmdMasken_Click(); }));
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_status->hide();
    m_grid->View()->installEventFilter(this);
    connect(m_grid, &DatenGrid::DblClick, this, [this] {
        // Form_Activate skips focus and the masks decision while m_busy is set. The earlier value
        // is put back, not false, so a double click reported inside another busy stretch does not
        // end that stretch early.
        const bool was = m_busy;
        m_busy = true;
        Q_EMIT GridDblClick();
        m_busy = was;
    });
    connect(m_grid, &DatenGrid::RowChange, this, [this] { GridRowChange(); });
    connect(m_grid, &DatenGrid::ResetColWidths, this, [this] { ResetColWidths(); });
}

// Setting m_unloading first keeps Unload from queueing itself behind running work, which would be
// too late for an object already being destroyed.
frmDatengridMDI::~frmDatengridMDI() {
    if (m_loaded) {
        m_unloading = true;
        Unload();
    }
    MdiFrame::Drop(this);
}

QWidget* frmDatengridMDI::OuterWindow() const {
    return MdiFrame::Outer(this);
}

void frmDatengridMDI::Load() {
    if (m_loaded) return;
    auto* mdi = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    if (QMdiSubWindow* sub = MdiFrame::Frame(this, mdi ? mdi->MdiArea() : nullptr)) {
        // Activation work is put off to the next turn of the event loop, because aboutToActivate
        // fires before the subwindow has become active. With this window as the timer's context,
        // the call is dropped if the window is deleted meanwhile.
        connect(sub, &QMdiSubWindow::aboutToActivate, this, QtEdge::Slot("frmDatengridMDI", "aboutToActivate", [this] { QTimer::singleShot(0, this, QtEdge::Slot("frmDatengridMDI", "Form_Activate", [this] { Form_Activate(); })); }));
    }
    Tw::Move(this, Tw::Left(this), Tw::Top(this), m_minWidth, m_minHeight);
    QWidget* outer = OuterWindow();
    // The inner window gets the bare least size, the frame around it the same size plus its
    // borders, which MinWidth and MinHeight add.
    if (outer != this) Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), MinWidth(), MinHeight());
    // A stored place wins (AttachForm restores it); else the first showing sizes the window.
    m_fitPending = !Common().HasFormPlace(this, QStringLiteral("DEDovuz"));
    SubClass::AttachForm(this, false, nullptr);
    // Loading clears the flag, so SetNoFocus(true) takes effect only when called after Load.
    m_noFocus = false;
    m_status->setVisible(m_statusVisible);
    // Both settings are read only here, so they must be set before Load. The extra buttons start
    // 60 twips below button 1; at its constructor position that is 5790 + 340 + 60 = 6190.
    if (m_buttonsRight && m_useExtra) {
        m_extra = std::make_unique<clsExtraButtons>();
        m_extra->Init(this, m_registryName, 25, true, false, 60, Tw::Top(m_buttons[1]) + Tw::Height(m_buttons[1]) + 60, true,
                      true);
        m_extra->SetVisible(true);
        m_status->raise();
        m_buttons[0]->raise();
        m_buttons[1]->raise();
    }
    m_loaded = true;
}

// The order matters: the frame must be shown before FitToColumns measures it, and Form_Resize then
// lays out the controls in the final size.
void frmDatengridMDI::Show() {
    if (!m_loaded) Load();
    MdiFrame::Show(this);
    // Sized once shown: only then does the frame around the window have its size.
    if (m_fitPending) {
        // Cleared before the fit, so the fit is tried once per Load, even if FitToColumns gives up
        // because the grid has no columns yet.
        m_fitPending = false;
        FitToColumns();
    }
    Form_Resize();
    Form_Activate();
}

void frmDatengridMDI::FitToColumns() {
    QWidget* outer = OuterWindow();
    auto* sub = qobject_cast<QMdiSubWindow*>(outer);
    // Without columns there is nothing to measure, and a maximized or minimized frame must keep
    // its state.
    if (m_grid->Cols() == 0 || (sub && (sub->isMaximized() || sub->isMinimized()))) return;
    QTableView* v = m_grid->View();
    // The grid's width for every column with a width, its row headers, its scroll bar and frame.
    int columns = 0;
    for (int c = 0; c < m_grid->Cols(); ++c)
        if (!v->isColumnHidden(c)) columns += v->columnWidth(c);
    const int gridWidth = columns + v->verticalHeader()->sizeHint().width() + m_grid->VerticalScrollBar()->sizeHint().width() +
                          2 * v->frameWidth() + 2;
    // Twenty rows below the captions.
    const int gridHeight = v->horizontalHeader()->sizeHint().height() + 20 * v->verticalHeader()->defaultSectionSize() +
                           v->horizontalScrollBar()->sizeHint().height() + 2 * v->frameWidth();
    // Room beside and below the grid as Form_Resize lays the window out.
    const long bw = Tw::Width(m_buttons[0]), bh = Tw::Height(m_buttons[0]);
    // The status bar's height in twips, 0 when it is not wanted; it is added into the room below
    // the grid.
    const long S = m_statusVisible ? Units::PixelsToTwipsY(m_status->sizeHint().height()) : 0;
    // With the buttons on the right, a button of 1215 twips needs 120 + 1215 = 1335 twips beside
    // the grid. With the buttons below, a button of 340 twips and no status bar needs 0 + 120 +
    // 340 = 460 twips under it.
    const int besideGrid = m_buttonsRight ? Units::TwipsToPixelsX(120 + bw) : 0;
    const int belowGrid = Units::TwipsToPixelsY(m_buttonsRight ? (m_statusVisible ? S + 60 : 0) : S + 120 + bh);
    const QSize frame = MdiFrame::Allowance(this);
    const int frameW = frame.width(), frameH = frame.height();
    QSize want(gridWidth + besideGrid + frameW, gridHeight + belowGrid + frameH);
    QRect room;
    // A subwindow's position counts from the MDI viewport's corner, so the room starts at 0,0; a
    // window of its own is measured in screen coordinates.
    if (sub && sub->mdiArea()) room = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    else if (const QScreen* s = outer->screen()) room = s->availableGeometry();
    if (room.isEmpty()) return;
    const QSize least(Units::TwipsToPixelsX(MinWidth()), Units::TwipsToPixelsY(MinHeight()));
    // The least size is applied last and therefore wins, even where the room is smaller.
    want = want.boundedTo(room.size()).expandedTo(least);
    QRect r(outer->pos(), want);
    // Shifts the window back into the room without passing its left edge. In a room of 0 to 999, a
    // window 800 wide at 300 would end at 1099; it moves to 999 - 800 + 1 = 200 and ends at 999.
    // The next line does the same for the height.
    if (r.right() > room.right()) r.moveLeft(qMax(room.left(), room.right() - r.width() + 1));
    if (r.bottom() > room.bottom()) r.moveTop(qMax(room.top(), room.bottom() - r.height() + 1));
    outer->setGeometry(r);
}

void frmDatengridMDI::Form_Activate() {
    if (!m_loaded) return;
    // Changes another process made meanwhile show when the window comes to the front.
    m_grid->RefreshIfChanged();
    // Returning here leaves m_masksDecided untouched, so the masks decision is made at a later
    // activation.
    if (m_busy || m_noFocus) return;
    Common().SafeSetFocus(m_grid);
    if (!m_masksDecided) {
        // Set before the message boxes below, so that an activation arriving while one is open
        // does not repeat the check.
        m_masksDecided = true;
        clsRecordSetPtr rs = m_grid->RecordSet();
        clsControlPtr own = rs ? rs->Maske() : nullptr;
        QStringList fehler;
        // The button is offered only if masks are not hidden, no alternative mask is set yet, the
        // grid is bound through an index and the record set's own mask has alternatives. Masken is
        // evaluated last, so its error texts arise only when the other conditions hold.
        const bool masken = !m_hideMasks && !m_maske && m_grid->IndexObj() && own && own->Masken(&fehler)->Count() > 0;
        for (const QString& text : fehler) Common().MsgBox(text, MB::Exclamation);
        if (masken) {
            m_cmdMasken->show();
            Form_Resize();
        }
    }
}

void frmDatengridMDI::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmDatengridMDI", "closeEvent", [&] {
        if (!m_loaded || m_unloading) {
            e->accept();
            return;
        }
        // The user's close takes the Esc path: button 0 reports the click and its receiver
        // unloads, at the top level (never in a loop of a handler that is still on the stack).
        e->ignore();
        WorkGuard::CloseRequest(this, [this] {
            // The request may run later, so m_loaded is asked again; the window may have been
            // unloaded in between.
            if (m_loaded) Common().SendKey(27, m_grid->View());
        });
    });
}

// m_unloading makes Unload run now even while work is under way; it is reset afterwards so that a
// later Load starts with the normal, deferred behaviour.
bool frmDatengridMDI::MainUnload() {
    m_unloading = true;
    Unload();
    m_unloading = false;
    return true;
}

void frmDatengridMDI::Unload() {
    if (!m_loaded) return;
    // While a run or a dialog is under way the window unloads once they have returned; the
    // program's end and the window's deletion unload at once.
    if (!m_unloading && WorkGuard::Busy()) {
        WorkGuard::Request(this, [this] { Unload(); });
        return;
    }
    // Must come while the grid is still bound, since the widths and the key are read from it.
    SaveLayout();
    // From here on Object, Value and Version no longer call the owner, which may itself be going
    // away.
    m_owner = nullptr;
    if (m_extra) {
        m_extra->Destroy();
        m_extra.reset();
    }
    (void)TLStart::SaveFormPlace(OuterWindow());
    // Cleared before the signal, so a receiver of Unloaded that calls Unload again returns at
    // once.
    m_loaded = false;
    SubClass::DetachForm(this);
    int cancel = 0;
    Q_EMIT Unloaded(cancel);
    MdiFrame::Leave(this);
}

// ---- settings

namespace {
// The desktop's size in twips: no minimum size may reach it.
long ScreenTwipsX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // The width spans the whole virtual desktop, not one screen. Without a screen the limit is 1
    // << 20 = 1048576 twips.
    return s ? Units::PixelsToTwipsX(s->virtualGeometry().width()) : 1 << 20;
}
long ScreenTwipsY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? Units::PixelsToTwipsY(s->virtualGeometry().height()) : 1 << 20;
}
}  // namespace

// m_minWidth is the inner width; callers get the outer one, so 5400 twips inside means 5400 plus
// the frame.
long frmDatengridMDI::MinWidth() { return m_minWidth + Tw::FrameWidth(this); }
long frmDatengridMDI::MinHeight() { return m_minHeight + Tw::FrameHeight(this); }

// A width of 0 or less, or one reaching the desktop's, is ignored and the old minimum stays. A
// valid one widens a window that is too narrow but does not shrink a wider one.
void frmDatengridMDI::SetMinWidth(long w) {
    if (w <= 0 || w >= ScreenTwipsX()) return;
    m_minWidth = w;
    // Measured on the frame: until it shows, the window inside it keeps its load size, while the
    // frame already stands at the place restored for it.
    QWidget* outer = OuterWindow();
    if (Tw::Width(outer) - Tw::FrameWidth(this) < w) Tw::SetWidth(outer, w + Tw::FrameWidth(this));
}

void frmDatengridMDI::SetMinHeight(long h) {
    if (h <= 0 || h >= ScreenTwipsY()) return;
    m_minHeight = h;
    QWidget* outer = OuterWindow();
    if (Tw::Height(outer) - Tw::FrameHeight(this) < h) Tw::SetHeight(outer, h + Tw::FrameHeight(this));
}

long frmDatengridMDI::LeftCol() const { return m_grid->LeftCol(); }
void frmDatengridMDI::SetLeftCol(long c) { m_grid->SetLeftCol(int(c)); }

// Passes only real changes on to the grid. OeffneGrid also reads the flag as the mode for its
// first attempt at opening.
void frmDatengridMDI::SetReadOnly(bool on) {
    if (on == m_readOnly) return;
    m_readOnly = on;
    m_grid->SetReadOnly(on);
}

long frmDatengridMDI::Result() const { return m_grid->Result(); }

QString frmDatengridMDI::PanelText() const { return m_status->currentMessage(); }
void frmDatengridMDI::SetPanelText(const QString& t) { m_status->showMessage(t); }

void frmDatengridMDI::SetHelpContextID(long id) {
    m_helpContextID = id;
    setProperty("HelpContextID", qlonglong(id));
}

clsTLRecordPtr frmDatengridMDI::Record() const { return m_grid->Record(); }
clsRecordSetPtr frmDatengridMDI::RecordSet() const { return m_grid->RecordSet(); }
clsIndexPtr frmDatengridMDI::IndexObj() const { return m_grid->IndexObj(); }

clsTLDBPtr frmDatengridMDI::DatenBank() const {
    clsRecordSetPtr rs = m_grid->RecordSet();
    return rs ? rs->DatenBank() : nullptr;
}

long frmDatengridMDI::COLWIDTH(long spalte) const { return m_grid->ColWidth(int(spalte)); }
void frmDatengridMDI::SetCOLWIDTH(long spalte, long width) { m_grid->SetColWidth(int(spalte), int(width)); }

// ---- protocol

std::optional<QVariant> frmDatengridMDI::Object(const QString& objType) {
    // The owner's valid answer wins. An empty answer or an exception from it falls through to the
    // window's own objects.
    if (m_owner) {
        try {
            if (auto v = m_owner->Object(objType, this); v && v->isValid()) return v;
        } catch (...) {
        }
    }
    try {
        const QString t = objType.toUpper();
        if (t == QLatin1String("ADRESSE")) {
            if (auto a = GetAdresse()) return QVariant::fromValue(a);
        } else if (t == QLatin1String("RECORD")) {
            if (auto r = m_grid->Record()) return QVariant::fromValue(r);
        } else if (t == QLatin1String("DB")) {
            if (auto db = m_grid->DatenBank()) return QVariant::fromValue(db);
        }
    } catch (...) {
        // With an owner set, a failure here counts as no answer; without one the caller gets the
        // exception.
        if (!m_owner) throw;
    }
    return std::nullopt;
}

// Without an owner the GetValue signal asks its receivers, and a variant left invalid means no
// answer. With an owner only the owner is asked, and its exception becomes no answer.
std::optional<QVariant> frmDatengridMDI::Value(const QString& valType) {
    if (!m_owner) {
        QVariant v;
        Q_EMIT GetValue(valType, v);
        if (!v.isValid()) return std::nullopt;
        return v;
    }
    try {
        return m_owner->Value(valType, this);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> frmDatengridMDI::Version() {
    if (m_owner) {
        try {
            if (auto v = m_owner->Version(); v && !v->isEmpty()) return v;
        } catch (...) {
        }
    }
    return QStringLiteral("1.07") + Env().ListSep() + QStringLiteral("13.02.2004") + Env().ListSep() + QStringLiteral("Velinor");
}

// The order is crossed: 12 clicks button 1 and 13 clicks button 0. Other numbers do nothing, yet
// the result is still true.
bool frmDatengridMDI::FileOperation(long& progID) {
    if (progID == 12) cmdButton_Click(1);
    else if (progID == 13) cmdButton_Click(0);
    return true;
}

std::shared_ptr<Adresse> frmDatengridMDI::GetAdresse() const {
    clsTLRecordPtr rec = m_grid->Record();
    if (!rec) return nullptr;
    clsRecordSetPtr rs = m_grid->RecordSet();
    clsControlPtr mask = rs ? rs->Maske() : nullptr;
    if (!mask) return nullptr;
    auto adr = std::make_shared<Adresse>();
    // If the mask defines an address object, its filling alone decides; a failure gives null and
    // the caption search below is not tried.
    if (mask->ObjektFelder(QStringLiteral("Adresse")) >= 0) return rec->ObjektFuellen(QStringLiteral("Adresse"), *adr, 0) ? adr : nullptr;
    for (long p = 1; p <= mask->Count(); ++p) {
        TLIOPtr f = mask->Item(p);
        if (!f || !Common().StripAccel(f->Caption).toUpper().contains(QLatin1String("PLZ"))) continue;
        // The three fields before the first caption containing PLZ are taken as names and street.
        // With PLZ at position 5, fields 2, 3 and 4 are used; at position 3 or less they would not
        // exist, so there is no address.
        if (p <= 3) return nullptr;
        adr->NAME1 = rec->Feld(p - 3);
        adr->NAME2 = rec->Feld(p - 2);
        adr->STRASSE = rec->Feld(p - 1);
        adr->PLZORT = rec->Feld(p);
        return adr;
    }
    return nullptr;
}

// Casts across from the owner interface; the result is null without an owner or when the owner is
// not a QObject.
QObject* frmDatengridMDI::OwnerObject() const { return dynamic_cast<QObject*>(m_owner); }

// Load hands the name to the extra buttons, so set it before Load.
void frmDatengridMDI::SetRegistryName(const QString& n) {
    m_registryName = n;
    clsCommon::SetFormPlaceName(this, n);
}
