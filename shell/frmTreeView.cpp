/*
 * Turns a flat list of path entries into a tree and returns the value of the leaf the user
 * accepts. Go prepares the window and passes the list to TVAdd, which splits each entry and has
 * AddNodeAutoKey create the node together with any missing parents. m_keys finds nodes by full
 * path, m_order by their 1-based creation index; both only point to items that the tree widget
 * owns. The buttons, a double click on a leaf and Escape all lead to cmdButtons_Click, which
 * stores selection and result before it closes the dialog.
 */
#include "shell/frmTreeView.h"

#include "core/StepRunner.h"
#include "core/TLStart.h"
#include "platform/base/QtEdge.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
// TagRole holds the entry's text after the path, IndexRole the node's 1-based place in m_order.
// Both lie above Qt::UserRole, clear of the roles Qt uses itself.
constexpr int TagRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;
const QChar PathSep = QLatin1Char('\\');

using Units::Px;
using Units::PxY;

// Removes at most one separator from each end: "\A\B\" becomes "A\B", while "\\A" keeps one
// leading separator.
QString TrimPathSeparator(QString path) {
    if (path.startsWith(PathSep)) path.remove(0, 1);
    if (path.endsWith(PathSep)) path.chop(1);
    return path;
}
}  // namespace

frmTreeView::frmTreeView(QWidget* parent)
    : QDialog(parent), m_tree(new QTreeWidget(this)), m_status(new QStatusBar(this)) {
    setObjectName(QStringLiteral("frmTreeView"));
    setWindowTitle(QStringLiteral("TreeView"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setSizeGripEnabled(true);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    // The dialog has its own size grip in the same corner, so the status bar shows none.
    m_status->setSizeGripEnabled(false);
    const char* names[] = {"cmdButtons0", "cmdButtons1"};
    const QString tips[] = {QStringLiteral("Diese Auswahl übernehmen und das Fenster schliessen"),
                            QStringLiteral("Dieses Fenster schliessen")};
    for (int i = 0; i < 2; ++i) {
        // The runtime's captions for accept and cancel.
        m_buttons[i] = new QPushButton(Common().RtmText(i), this);
        m_buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        m_buttons[i]->setToolTip(tips[i]);
        m_buttons[i]->setAutoDefault(false);  // Enter accepts nothing
        m_buttons[i]->setDefault(false);
        m_buttons[i]->resize(Px(1215), PxY(375));
        connect(m_buttons[i], &QPushButton::clicked, this, QtEdge::Slot("frmTreeView", "cmdButtons_Click", [this, i] { cmdButtons_Click(i); }));
    }
    setTabOrder(m_tree, m_buttons[0]);
    setTabOrder(m_buttons[0], m_buttons[1]);
    connect(m_tree, &QTreeWidget::itemClicked, this, QtEdge::Slot("frmTreeView", "NodeClick", [this](QTreeWidgetItem* n) { NodeClick(n); }));
    // Covers keyboard moves, which send no click. A mouse click on a new node runs NodeClick
    // twice, which merely writes the same status text again.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, QtEdge::Slot("frmTreeView", "NodeClick", [this](QTreeWidgetItem* n) { NodeClick(n); }));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, QtEdge::Slot("frmTreeView", "itemDoubleClicked", [this](QTreeWidgetItem* n) {
        // A double click on a leaf accepts; on a node with children it only opens or closes it.
        if (n && n == m_tree->currentItem() && n->childCount() == 0) cmdButtons_Click(0);
    }));
}

frmTreeView::~frmTreeView() {
    // A window whose Go received an empty list was never loaded, so no place is saved for it.
    if (m_loaded) (void)TLStart::SaveFormPlace(this);
}

QString frmTreeView::Version() const {
    const QString sep = Env().ListSep();
    return QStringLiteral("1.00") + sep + QStringLiteral("01.10.2004") + sep + QStringLiteral("Velinor");
}

// The frame's width plus 4000 twips for the client area. Before the window has a frame, the
// difference between outer and inner width is 0.
long frmTreeView::MinWidth() {
    const int frame = frameGeometry().width() - width();
    return Units::PixelsToTwipsX(frame) + 4000;
}

long frmTreeView::MinHeight() {
    const int frame = frameGeometry().height() - height();
    return Units::PixelsToTwipsY(frame) + 4000;
}

void frmTreeView::EnsureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    // MinWidth and MinHeight are outer sizes but resize expects the client size, so the frame is
    // subtracted again. That leaves about 4000 twips each way, or 267 pixels at 15 twips per
    // pixel.
    resize(Px(static_cast<int>(MinWidth())) - (frameGeometry().width() - width()),
           PxY(static_cast<int>(MinHeight())) - (frameGeometry().height() - height()));
    SubClass::AttachForm(this, false, nullptr);
    // Qt holds back the resize event of a hidden window until it is shown, so the controls are
    // placed here directly.
    Relayout();
}

// Meant for one call per window: nodes and keys from an earlier call are not cleared, so a path
// given again would count as a duplicate. An empty list leaves caption and tree untouched.
void frmTreeView::Go(const QString& FRMCAPTION, const QStringList& Feld, long SelectedItem) {
    m_feld = Feld;
    m_selectedItem = SelectedItem;
    if (!Feld.isEmpty()) {
        setWindowTitle(FRMCAPTION);
        EnsureLoaded();
        TVAdd(m_feld);
    }
}

QTreeWidgetItem* frmTreeView::Node(long index) const {
    if (index < 1 || index > static_cast<long>(m_order.size())) return nullptr;
    return m_order[static_cast<std::size_t>(index - 1)];
}

QString frmTreeView::Tag(const QTreeWidgetItem* node) { return node ? node->data(0, TagRole).toString() : QString(); }

void frmTreeView::TVAdd(const QStringList& Feld) {
    Fehlerwacht::Instance().Enter(QStringLiteral("[frmTreeView] Private Sub TVAdd(ByRef Feld() As String)"),
                                  {{QStringLiteral("Feld"), ParamValue(Feld)}});
    const QString sep = Env().HelpSep();
    qsizetype i = 0;
    QString entry, tag, path;
    QTreeWidgetItem* node = nullptr;
    // The steps share their values through the locals declared above; a return inside a step ends
    // that step only.
    Procedure(QStringLiteral("frmTreeView"), QStringLiteral("TVAdd")).Run({
        {50000, [&] {
             for (i = 0; i < Feld.size(); ++i) {
                 entry = Feld.at(i);
                 entry.replace(QLatin1Char('+'), PathSep);
                 // With "@" as separator, "Fruit+Apple@Red@7" gives the path "Fruit\Apple" and the
                 // tag "Red@7". The tag keeps description and value together; NodeClick and
                 // cmdButtons_Click split it later. An entry without a separator is all path and
                 // gets an empty tag.
                 const qsizetype p = entry.indexOf(sep);
                 tag = p >= 0 ? entry.mid(p + sep.size()) : QString();
                 path = p >= 0 ? entry.left(p) : entry;
                 node = AddNodeAutoKey(path);
                 // A parent that needs a tag of its own must be listed before its children.
                 // Otherwise it has already been created without one, and its own entry is refused
                 // as a duplicate.
                 if (node) node->setData(0, TagRole, tag);
             }
         }},
        {50010, [&] {
             // The index counts parents created automatically, not just list entries: if the first
             // entry is "A+B", A is 1 and B is 2.
             if (m_selectedItem <= 0) return;
             // The preselection reports nothing when it fails.
             QTreeWidgetItem* n = Node(m_selectedItem);
             if (!n) return;
             m_tree->setCurrentItem(n);
             if (n->childCount() > 0) n->setExpanded(true);
             m_tree->scrollToItem(n);
             // Called directly because currentItemChanged stays silent when the node is already
             // the current one.
             NodeClick(n);
         }},
    });
}

// Works by recursion from the leaf upwards. In an empty tree "A\B\C" first asks for "A\B", which
// asks for "A", so the nodes arise in the order A, B, C with indexes 1, 2, 3. A following "A\D"
// finds A in m_keys and adds only D, as 4.
QTreeWidgetItem* frmTreeView::AddNodeAutoKey(const QString& pathIn) {
    Fehlerwacht::Instance().Enter(
        QStringLiteral("[frmTreeView] Private Function AddNodeAutoKey(TreeView As TreeView, Optional Relative As Variant, "
                       "Optional RelationShip As Variant, Optional Text As Variant, Optional Image As Variant, "
                       "Optional SelectedImage As Variant, Optional ByVal AddFullPath As Boolean = True) As Node"),
        {{QStringLiteral("TreeView"), ParamValue::Type()},
         {QStringLiteral("Relative"), pathIn},
         {QStringLiteral("AddFullPath"), true}});
    QString path;
    qsizetype sep = -1;
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* node = nullptr;
    const auto duplicate = [] {
        throw TLError(35602, QStringLiteral("Schlüssel ist nicht eindeutig in Auflistung"), QStringLiteral("TreeView"));
    };
    const bool ok = Procedure(QStringLiteral("frmTreeView"), QStringLiteral("AddNodeAutoKey")).Run({
        {50000, [&] {
             path = TrimPathSeparator(pathIn);
             sep = path.lastIndexOf(PathSep);
         }},
        {50010, [&] {
             if (sep >= 0) return;
             // A top-level node: refused when its key exists.
             if (m_keys.contains(path)) duplicate();
             node = new QTreeWidgetItem(m_tree, {path});
             m_order.push_back(node);
             // Read after push_back, so the first node gets 1, the index that Node expects.
             node->setData(0, IndexRole, static_cast<qlonglong>(m_order.size()));
             m_keys.insert(path, node);
         }},
        {50015, [&] {
             // A top-level node is complete here; the steps below need a separator position to cut
             // the path at.
             if (sep < 0) Procedure::Leave();
         }},
        {50020, [&] {
             const QString parentPath = path.left(sep);
             parent = m_keys.value(parentPath);
             if (!parent) parent = AddNodeAutoKey(parentPath);
             // Without a parent the node is not created at all, and the caller gets null.
             if (!parent) Procedure::Leave();
         }},
        {50030, [&] {
             // The node shows just the last part of the path, while its key is the full path.
             // Equal names under different parents therefore do not collide.
             node = new QTreeWidgetItem(parent, {path.mid(sep + 1)});
             m_order.push_back(node);
             node->setData(0, IndexRole, static_cast<qlonglong>(m_order.size()));
         }},
        {50040, [&] {
             if (m_keys.contains(path)) duplicate();
             m_keys.insert(path, node);
         }},
    });
    return ok ? node : nullptr;
}

void frmTreeView::NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const QString tag = Tag(node);
    const qsizetype p = tag.indexOf(Env().HelpSep());
    // "Red@7" shows "Red", a tag without a separator shows whole, and an empty tag clears the
    // message left by the previous node.
    m_status->showMessage(p >= 0 ? tag.left(p) : tag);
}

void frmTreeView::cmdButtons_Click(int index) {
    if (m_busy) return;
    if (index == 0) {
        if (QTreeWidgetItem* n = m_tree->currentItem()) {
            // Stored for a node with children too, whereas the result below needs a leaf with a
            // value part: the tag "Red@7" gives "7". OK can therefore be true while Result is
            // still empty, and a caller has to look at both.
            m_selectedItem = n->data(0, IndexRole).toLongLong();
            const QString tag = Tag(n);
            const qsizetype p = tag.indexOf(Env().HelpSep());
            if (n->childCount() == 0 && !tag.isEmpty() && p >= 0) m_result = tag.mid(p + Env().HelpSep().size());
        }
    }
    // Closing the dialog can lead back into this method through reject; the flag makes such a
    // nested call return at once.
    m_busy = true;
    m_ok = index == 0;
    m_closedByButton = true;
    // The cancel branch names the base class on purpose: this class's own reject would come back
    // here, meet m_busy and leave the dialog open.
    if (index == 0)
        accept();
    else
        QDialog::reject();
    hide();
    m_busy = false;
}

void frmTreeView::reject() {
    QtEdge::Call("frmTreeView", "reject", [&] {
        // Escape presses the cancel button.
        cmdButtons_Click(1);
    });
}

void frmTreeView::closeEvent(QCloseEvent* e) {
    QtEdge::Call("frmTreeView", "closeEvent", [&] {
        // The close box leaves OK false.
        if (!m_closedByButton) m_ok = false;
        m_closedByButton = false;
        // For a visible dialog the base class calls the virtual reject, so the close box also
        // passes through cmdButtons_Click(1).
        QDialog::closeEvent(e);
    });
}

void frmTreeView::resizeEvent(QResizeEvent* e) {
    QtEdge::Call("frmTreeView", "resizeEvent", [&] {
        QDialog::resizeEvent(e);
        Relayout();
    });
}

// Stacks the controls from the bottom up in twips: status bar, button row, tree, with gaps of 60.
// In a client area 4000 wide with buttons of 1215, cancel starts at 4000 - 1215 - 60 = 2725 and
// accept at 2725 - 1215 - 60 = 1450.
void frmTreeView::Relayout() {
    const int w = Units::PixelsToTwipsX(width());
    const int h = Units::PixelsToTwipsY(height());
    const int sb = Units::PixelsToTwipsY(m_status->sizeHint().height());
    const int bw = Units::PixelsToTwipsX(m_buttons[1]->width());
    const int bh = Units::PixelsToTwipsY(m_buttons[1]->height());
    // A window too small for the controls leaves them where they were.
    const int cancelLeft = w - bw - 60, top = h - sb - bh - 60;
    if (cancelLeft >= 0 && top >= 0) {
        m_buttons[1]->move(Px(cancelLeft), PxY(top));
        const int okLeft = cancelLeft - Units::PixelsToTwipsX(m_buttons[0]->width()) - 60;
        if (okLeft >= 0) m_buttons[0]->move(Px(okLeft), PxY(top));
    }
    // 120 is the gap above the buttons plus the one below. At height 4000 with a status bar of 300
    // and buttons of 375, the tree ends at 3205 and the buttons start at 3265.
    const int treeH = h - sb - Units::PixelsToTwipsY(m_buttons[0]->height()) - 120;
    if (treeH > 0) m_tree->setGeometry(0, 0, width(), PxY(treeH));
    m_status->setGeometry(0, height() - m_status->sizeHint().height(), width(), m_status->sizeHint().height());
}
