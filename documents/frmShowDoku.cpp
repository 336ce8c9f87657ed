/*
 * Runs a document window from the owner's call of Go to its unloading. Go hands over to a shown
 * window with the same title and folder if there is one; otherwise it loads this one from the
 * registry, passes the settings to the document control and shows it. Questions for objects,
 * values and the version go to the owner first and are answered here if it gives nothing. Unload
 * stores the layout while the controls still hold it, then lets go of database, wizard and owner.
 */
#include "documents/frmShowDoku.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/SaneSession.h"

#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/NumberText.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/tlDoku.h"
#include "wizard/TwipGeometry.h"
#include "wizard/frmTLAssistent.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Every document window alive, for the one-window-per-record rule.
QList<QPointer<frmShowDoku>>& Windows() {
    static QList<QPointer<frmShowDoku>> list;
    return list;
}

// The number a stored text begins with, read from its first n characters (all when n is 0).
long Stored(const QString& text, int n) { return long(NumberText::Val(n > 0 ? text.left(n) : text)); }

// Relative paths are made absolute and ".." steps are resolved, so base/a/../b and base/b count as
// one folder.
QString SameFolderKey(const QString& folder) { return QDir::cleanPath(QDir(TLPath::Native(folder)).absolutePath()); }

// Lengths in twips; at 96 dpi, with 15 twips to the pixel, a button is at least 81 by 25 pixels
// and the gap is 4.
constexpr long Gap = 60;
constexpr long ButtonWidth = 1215, ButtonHeight = 375;
}  // namespace

frmShowDoku::frmShowDoku(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmShowDoku"));
    setWindowTitle(QStringLiteral("Doku"));
    setAcceptDrops(true);
    m_container = new QSplitter(Qt::Horizontal, this);
    m_container->setObjectName(QStringLiteral("picContainer"));
    m_container->setChildrenCollapsible(false);
    m_container->hide();
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvOrdner"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(Units::TwipsToPixelsX(120) + 8);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    // An item view receives its mouse and drag events at the viewport, so the filter and the
    // acceptance of drops have to be set there, not just on the tree.
    m_tree->viewport()->installEventFilter(this);
    m_tree->hide();
    m_doku = new tlDoku(this);
    m_doku->setObjectName(QStringLiteral("tlDoku"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(7.8);
    m_doku->setFont(f);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timDragging"));
    m_timer->setInterval(1000);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, QtEdge::Slot("frmShowDoku", "timDragging_Timer", [this] { timDragging_Timer(); }));
    // Runtime text 7 ("Schließen") with the access key "c".
    QString closeText = Common().StripAccel(Common().RtmText(7));
    // "Schließen" becomes "S&chließen"; a text without a c simply gets no access key.
    const qsizetype key = closeText.indexOf(QLatin1Char('c'), 0, Qt::CaseInsensitive);
    if (key >= 0) closeText.insert(key, QLatin1Char('&'));
    auto* close = new QPushButton(closeText, this);
    close->setObjectName(QStringLiteral("cmdButton0"));
    close->setToolTip(QStringLiteral("Fenster schließen"));
    // The close button must be entry 0: cmdButton_Click closes on that index, Form_Resize lines
    // the others up with it, and CreateButtons numbers its own from 1.
    m_cmd.push_back(close);
    connect(close, &QPushButton::clicked, this, QtEdge::Slot("frmShowDoku", "cmdButton_Click", [this] { cmdButton_Click(0); }));
    connect(m_tree, &QTreeWidget::itemClicked, this, QtEdge::Slot("frmShowDoku", "ShowNode", [this](QTreeWidgetItem* node) { ShowNode(node); }));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, QtEdge::Slot("frmShowDoku", "TreeSelectionMoved", this, &frmShowDoku::TreeSelectionMoved));
    // The width the user gives the tree is the one kept; a window too narrow for it only
    // narrows it while it is that narrow.
    connect(m_container, &QSplitter::splitterMoved, this, QtEdge::Slot("frmShowDoku", "splitterMoved", [this](int pos, int) { m_treeWidth = Units::PixelsToTwipsX(pos); }));
    ConnectDoku();
    Windows() << QPointer<frmShowDoku>(this);
}

frmShowDoku::~frmShowDoku() {
    // Unload reads the state of the child controls, which still exist in this body; they are
    // destroyed only after it.
    if (m_loaded) {
        m_unloading = true;
        Unload();
    } else {
        // A window that never loaded closes its wizard too.
        CloseAssi();
    }
    Windows().removeAll(QPointer<frmShowDoku>(this));
    Windows().removeAll(QPointer<frmShowDoku>());
    MdiFrame::Drop(this);
}

QList<frmShowDoku*> frmShowDoku::OpenWindows() {
    QList<frmShowDoku*> out;
    // A window that is loaded but was not shown, as when its owner gave no tree, is left out, so
    // Go does not bring it forward.
    for (const QPointer<frmShowDoku>& w : Windows())
        if (w && w->m_loaded && w->m_shown) out << w.data();
    return out;
}

QWidget* frmShowDoku::OuterWindow() const { return MdiFrame::Outer(this); }

long frmShowDoku::MinWidth() { return Tw::FrameWidth(this) + 7200; }
long frmShowDoku::MinHeight() { return Tw::FrameHeight(this) + 6000; }

QString frmShowDoku::DefaultVersion() {
    return QStringList{QStringLiteral("1.02"), QStringLiteral("27.03.2012"), QStringLiteral("Talvenor Software")}.join(Env().ListSep());
}

// ---- Go and loading

long frmShowDoku::Go(long progID, const ArgDictPtr& args) {
    m_progID = progID;
    m_fronted = nullptr;
    const bool add = args && args->Exists(QStringLiteral("Add"));
    // One window per record: the same caption over the same folder. The documents to add go to
    // that window: this one does not show, and a wizard of its own would outlive it.
    const QString folder = SameFolderKey(m_documentBase);
    // This window is skipped, so a second Go on it runs through and refreshes it. On a match Go
    // stops before loading, and the caller can tell by FrontedWindow, since the result is 0 either
    // way.
    for (frmShowDoku* w : OpenWindows()) {
        if (w == this) continue;
        if (w->windowTitle().compare(m_title, Qt::CaseInsensitive) == 0 && SameFolderKey(w->m_documentBase) == folder) {
            MdiFrame::Show(w);
            w->OuterWindow()->raise();
            m_fronted = w;
            if (add) w->AddDoc(args);
            return 0;
        }
    }
    if (add) AddDoc(args);
    setWindowTitle(m_title);
    setProperty("HelpContextID", qlonglong(progID));
    m_doku->setProperty("HelpContextID", qlonglong(60040));
    // Loading has to come first: ReadSettings replaces m_orientation and m_view with the stored
    // values, which go to the document control further down, and the tree width read there sizes
    // the splitter.
    if (!m_loaded) Form_Load();
    if (m_typ == 1) {
        m_container->addWidget(m_tree);
        m_container->addWidget(m_doku);
        m_tree->setMinimumWidth(Units::TwipsToPixelsX(600));
        m_doku->setMinimumWidth(Units::TwipsToPixelsX(3000));
        m_container->setSizes({Units::TwipsToPixelsX(int(m_treeWidth)), qMax(1, width() - Units::TwipsToPixelsX(int(m_treeWidth)))});
        m_tree->show();
        m_doku->show();
        m_container->show();
        // The buttons are siblings of the splitter and lie over its lower right corner, so without
        // this it could cover them.
        for (QPushButton* b : m_cmd) b->raise();
    } else {
        m_tree->hide();
    }
    if (m_typ == 0) {
        m_doku->SetPath(m_documentBase);
    } else if (!BuildTree()) {
        // The owner gave no root: the window does not show.
        m_owner = nullptr;
        return 0;
    }
    if (m_typ == 1) SelectStartNode();
    m_doku->SetExplorerView(m_explorerView);
    m_doku->SetExplorerPath(m_explorerPath);
    m_doku->SetCanChangeOrientation(m_canChangeOrientation);
    m_doku->SetCanChangeView(m_canChangeView);
    m_doku->SetCanCopyMove(m_canCopyMove);
    // Scanning is offered where the scanner library can be loaded.
    m_doku->SetCanScan(m_canScan && SaneSession::LibraryPresent());
    m_doku->SetSignCheck([] { return Common().CanSignFiles(); });
    m_doku->SetOptionA(true);
    m_doku->SetOptionB(true);
    m_doku->SetOrientation(m_orientation);
    m_doku->SetView(m_view);
    m_shown = true;
    MdiFrame::Show(this);
    // A child does not count as visible while its window is hidden, so only after Show does the
    // splitter report itself visible. Form_Resize picks its branch by that, so the layout has to
    // run here.
    Form_Resize();
    Form_Activate();
    return 0;
}

void frmShowDoku::Form_Load() {
    m_activated = false;
    auto* mdi = dynamic_cast<IMdiMainForm*>(SubClass::MDIMain());
    if (QMdiSubWindow* sub = MdiFrame::Frame(this, mdi ? mdi->MdiArea() : nullptr)) {
        // aboutToActivate comes before the sub-window is active; the zero timer puts Form_Activate
        // off until control is back in the event loop.
        connect(sub, &QMdiSubWindow::aboutToActivate, this, QtEdge::Slot("frmShowDoku", "aboutToActivate", [this] { QTimer::singleShot(0, this, QtEdge::Slot("frmShowDoku", "Form_Activate", [this] { Form_Activate(); })); }));
    }
    Tw::Move(this, Tw::Left(this), Tw::Top(this), 7200, 6000);
    QWidget* outer = OuterWindow();
    if (outer != this) Tw::Move(outer, Tw::Left(outer), Tw::Top(outer), MinWidth(), MinHeight());
    SubClass::AttachForm(this, false, nullptr);
    setWindowIcon(QIcon(Common().LoadRtmPicture(16001)));
    ReadSettings();
    if (m_typ != 0) {
        m_tree->setIconSize(QSize(240 / Units::TPPX(), 240 / Units::TPPY()));
        const long stored = Stored(Common().RegRead(RegRoot::CurrentUser, m_registryName, QStringLiteral("OrdnerWidth")), 0);
        // A value below 1 gives 2400 and a small one is lifted to 600: 350 becomes 600, 3000
        // stays.
        m_treeWidth = stored < 1 ? 2400 : (stored < 600 ? 600 : stored);
    }
    CreateButtons();
    m_loaded = true;
}

void frmShowDoku::ReadSettings() {
    auto read = [this](const char* name) { return Common().RegRead(RegRoot::CurrentUser, m_registryName, QString::fromLatin1(name)); };
    const long listHeight = Stored(read("ListHeight"), 6);
    if (listHeight > 0) m_doku->SetListHeight(listHeight);
    const QString orientation = read("DokOrientation");
    // An empty entry is told apart from a stored 0: the first gives 1, the second stays 0. The
    // view below works the same way with 3.
    m_orientation = orientation.isEmpty() ? 1 : Stored(orientation, 2);
    m_doku->SetColumns(read("DokColumns"));
    m_doku->SetSortKey(Stored(read("DokSortKey"), 2));
    m_doku->SetSortOrder(Stored(read("DokSortOrder"), 2));
    const QString view = read("DokView");
    m_view = view.isEmpty() ? 3 : Stored(view, 2);
}

void frmShowDoku::CreateButtons() {
    const QStringList items = m_buttons.split(Env().ListSep());
    for (const QString& item : items) {
        if (item.isEmpty()) continue;
        QStringList parts = item.split(QLatin1Char('@'));
        // An entry reads caption@tooltip@id@tag. The tag may hold further @ signs, so the rest is
        // joined again: "Brief@Tipp@0@5@7" gives the tag "5@7".
        if (parts.size() > 4) parts = QStringList{parts[0], parts[1], parts[2], parts.mid(3).join(QLatin1Char('@'))};
        auto* b = new QPushButton(parts.value(0), this);
        const int index = int(m_cmd.size());
        b->setObjectName(QStringLiteral("cmdButton%1").arg(index));
        b->setToolTip(parts.value(1));
        if (parts.size() >= 3) b->setProperty("HelpContextID", qlonglong(Stored(parts[2], 0)));
        if (parts.size() == 4) b->setProperty("Tag", parts[3]);
        b->show();
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmShowDoku", "cmdButton_Click", [this, index] { cmdButton_Click(index); }));
        m_cmd.push_back(b);
    }
}

void frmShowDoku::Form_Activate() {
    // Runs once per load: Go calls it directly, and later activations of the sub-window stop here,
    // so the current node is not shown afresh each time the window comes to the front.
    if (m_activated || !m_loaded) return;
    for (QPushButton* b : m_cmd) b->raise();
    if (m_typ != 0 && m_tree->currentItem()) ShowNode(m_tree->currentItem());
    m_activated = true;
}

// ---- layout

void frmShowDoku::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmShowDoku", "resizeEvent", [&] {
        QWidget::resizeEvent(e);
        Form_Resize();
    });
}

void frmShowDoku::Form_Resize() {
    if (OuterWindow()->isMinimized()) return;
    const long w = Tw::Width(this), h = Tw::Height(this);
    if (m_container->isVisible()) {
        Tw::Move(m_container, 0, 0, qMax(0L, w - Gap), h);
        // The handle takes part of the width but is no pane. With 500 pixels, a handle of 5 and a
        // tree of 160, the panes are given 160 and 335.
        const int total = m_container->width() - m_container->handleWidth();
        const int tree = Units::TwipsToPixelsX(int(m_treeWidth));
        m_container->setSizes({tree, qMax(0, total - tree)});
    } else {
        Tw::Move(m_doku, 0, Gap, qMax(0L, w - Gap), qMax(0L, h - Gap));
    }
    long top = 0;
    for (std::size_t i = 0; i < m_cmd.size(); ++i) {
        QPushButton* b = m_cmd[i];
        // The access key mark is not drawn, so it is left out of the measure. A text of 1000 twips
        // needs 1360 with its margin; one of 600 gets the minimum of 1215.
        const long textWidth = Units::PixelsToTwipsX(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&')))) + 360;
        const long bw = qMax(ButtonWidth, textWidth);
        if (i == 0) {
            top = h - ButtonHeight - Gap;
            Tw::Move(b, w - bw - Gap, top, bw, ButtonHeight);
        } else {
            // Each further button goes above the last, its right edge in line with button 0. At a
            // height of 6000 the tops are 5565, 5130 and 4695.
            top = top - Gap - ButtonHeight;
            Tw::Move(b, Tw::Left(m_cmd[0]) + Tw::Width(m_cmd[0]) - bw, top, bw, ButtonHeight);
        }
    }
}

long frmShowDoku::TreeWidth() const { return m_treeWidth; }

// ---- buttons

void frmShowDoku::cmdButton_Click(int index) {
    if (index == 0) {
        Schliessen();
        return;
    }
    QPushButton* b = cmdButton(index);
    if (!b) return;
    const long id = b->property("HelpContextID").toLongLong();
    const QString tag = b->property("Tag").toString();
    // A positive ID starts that program and hands it the tag; otherwise the signal carries the
    // number the tag begins with, so "5@7" sends 5.
    if (id > 0) TLStart::StartProgID(id, tag);
    else Q_EMIT ButtonClick(Stored(tag, 0));
}

void frmShowDoku::keyPressEvent(QKeyEvent* e) {
    QtEdge::Call("frmShowDoku", "keyPressEvent", [&] {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            cmdButton_Click(0);
            return;
        }
        QWidget::keyPressEvent(e);
    });
}

// ---- child-window protocol

bool frmShowDoku::Schliessen() {
    if (m_loaded) Unload();
    return true;
}

bool frmShowDoku::Drucken(bool) {
    long id = 23;
    m_doku->FileOperation(id);
    return true;
}

bool frmShowDoku::FileOperation(long& progID) {
    // The document control comes first, then the owner, whose exception counts as not handled. The
    // ID goes by reference, so either of them can change it for the caller.
    if (m_doku->FileOperation(progID)) return true;
    if (m_owner) {
        try {
            return m_owner->FileOperation(progID);
        } catch (...) {
        }
    }
    return false;
}

std::optional<QVariant> frmShowDoku::Object(const QString& objType) {
    QVariant answer;
    // GetObject is sent only when there is no owner. An exception from the owner leaves the answer
    // empty, and the search goes on below.
    if (m_owner) {
        try {
            if (auto v = m_owner->Object(objType, this)) answer = *v;
        } catch (...) {
        }
    } else {
        Q_EMIT GetObject(objType, answer);
    }
    // A null variant is passed over as well, so that the window's own database or record set can
    // still answer.
    if (answer.isValid() && !answer.isNull()) return answer;
    const QString t = objType.toUpper();
    if (t == QLatin1String("DB")) return m_datenBank ? QVariant::fromValue(m_datenBank) : QVariant();
    if (t == QLatin1String("RS") && m_datenBank) {
        if (clsRecordSetPtr rs = m_datenBank->RecordSet()) return QVariant::fromValue(rs);
    }
    return QVariant();
}

std::optional<QVariant> frmShowDoku::Value(const QString& valType) {
    QVariant answer;
    if (m_owner) {
        try {
            if (auto v = m_owner->Value(valType, this)) answer = *v;
        } catch (...) {
        }
    } else {
        Q_EMIT GetValue(valType, answer);
    }
    if (answer.isValid()) return answer;
    if (valType.compare(QLatin1String("TARGETDIR"), Qt::CaseInsensitive) == 0) return QVariant(m_doku->Path());
    return QVariant();
}

std::optional<QString> frmShowDoku::Version() {
    if (m_owner) {
        try {
            if (auto v = m_owner->Version(); v && !v->isEmpty()) return v;
        } catch (...) {
        }
    }
    return DefaultVersion();
}

bool frmShowDoku::MainUnload() {
    if (!m_loaded) return false;
    // Keeps closeEvent from starting a second Unload if a close arrives during this one.
    m_unloading = true;
    Unload();
    m_unloading = false;
    return true;
}

void frmShowDoku::ClearDoku() { m_doku->Refresh(); }

// ---- unloading

void frmShowDoku::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmShowDoku", "closeEvent", [&] {
        if (m_loaded && !m_unloading) Unload();
        e->accept();
    });
}

void frmShowDoku::Unload() {
    if (!m_loaded) return;
    // Saved only for a window that has been shown; otherwise the place would be the one Form_Load
    // gave it, not one the user chose.
    if (m_shown) (void)TLStart::SaveFormPlace(OuterWindow());
    auto write = [this](const char* name, const QString& value) {
        (void)Common().RegWrite(RegRoot::CurrentUser, m_registryName, QString::fromLatin1(name), value);
    };
    write("OrdnerWidth", QString::number(TreeWidth()));
    write("ListHeight", QString::number(m_doku->ListHeight()));
    write("DokOrientation", QString::number(m_doku->Orientation()));
    write("DokColumns", m_doku->Columns());
    write("DokSortKey", QString::number(m_doku->SortKey()));
    write("DokSortOrder", QString::number(m_doku->SortOrder()));
    write("DokView", QString::number(m_doku->View()));
    if (m_typ != 0 && m_tree->currentItem()) write("ActiveNode", m_tree->currentItem()->data(0, KeyRole).toString());
    m_datenBank.reset();
    CloseAssi();
    m_owner = nullptr;
    m_targetRecord.reset();
    // Cleared before the calls below, so a second Unload arriving through them returns at once.
    m_loaded = false;
    m_shown = false;
    m_timer->stop();
    SubClass::DetachForm(this);
    MdiFrame::Leave(this);
    // Unload can run from this window's own button or close event, so the deletion waits for the
    // event loop.
    if (m_deleteOnUnload) deleteLater();
}

void frmShowDoku::CloseAssi() {
    if (!m_assi) return;
    frmTLAssistent* assi = m_assi;
    // The member is cleared and the signals are cut before the wizard closes, so its closing sends
    // no signal back here and a nested CloseAssi finds nothing to do.
    m_assi = nullptr;
    disconnect(assi, nullptr, this, nullptr);
    assi->Schliessen();
    assi->deleteLater();
}

// IShowDokuOwner is no QObject, so the cast goes across to another base of the owner's class; it
// gives null without an owner or for one that is not a QObject.
QObject* frmShowDoku::OwnerObject() const { return dynamic_cast<QObject*>(m_owner); }
