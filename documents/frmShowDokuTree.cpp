// The document window's folder tree: the base folder at the root and its subfolders below it
// (sorted by name, case ignored, so that the keys stay the same between openings), the node
// shown in the list, the node kept between openings and the node's context menu.
#include "documents/frmShowDoku.h"

#include "core/TLStart.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/RunPulse.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/tlDoku.h"
#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

namespace {
// Builds the folder tree and turns its nodes back into paths. BuildTree either leaves the nodes to
// the owner or walks the disk through InsertFolder, giving each node a key by its position;
// SelectStartNode then looks for the stored key and loads the icons. UseDir derives a node's
// directory from the texts or tags on its branch, and ShowNode and the menu's paste rely on it.
// SelectStartNode must run after BuildTree, as it sets icons only on nodes that exist.
QTreeWidgetItem* NewNode(const QString& key, const QString& text) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, frmShowDoku::KeyRole, key);
    return node;
}
}  // namespace

// An owner replaces the disk walk entirely, and an exception from its SetNodes counts as a plain
// false. Without an owner the result is true even if the base folder has no subfolders.
bool frmShowDoku::BuildTree() {
    m_tree->clear();
    if (m_owner) {
        bool given = false;
        try {
            given = m_owner->SetNodes(m_tree);
        } catch (...) {
            given = false;
        }
        return given;
    }
    QTreeWidgetItem* root = NewNode(QStringLiteral("R"), QStringLiteral("Dokumente"));
    m_tree->addTopLevelItem(root);
    root->setExpanded(true);
    InsertFolder(root, TLPath::Native(m_documentBase));
    return true;
}

// Keys grow by position: the second folder below the root is "RS2" and its first subfolder
// "RS2S1". A folder added or removed therefore shifts the keys of those sorted after it. A folder
// that is missing or has no subfolders gives an empty list, which ends the recursion.
void frmShowDoku::InsertFolder(QTreeWidgetItem* parent, const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps names that the collator treats as equal, such as "Akten" and "akten",
    // in the order they were listed.
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return byName.compare(a, b) < 0; });
    const QString relation = parent->data(0, KeyRole).toString();
    int n = 0;
    for (const QString& name : names) {
        ++n;
        QTreeWidgetItem* child = NewNode(relation + QStringLiteral("S") + QString::number(n), name);
        parent->addChild(child);
        // A link to a folder shows as a node of its own but is not descended into: it may lead
        // back up the tree and never end.
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isSymLink()) InsertFolder(child, path);
    }
}

// Walks the whole tree for an exact match. A null result covers both an empty key and a node that
// is gone, so callers need a fallback.
QTreeWidgetItem* frmShowDoku::NodeOf(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key) return *it;
    return nullptr;
}

void frmShowDoku::SelectStartNode() {
    m_nodeIcon = QIcon(Common().LoadRtmPicture(16007));
    m_selectedIcon = QIcon(Common().LoadRtmPicture(16006));
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) (*it)->setIcon(0, m_nodeIcon);
    // On the first opening, or when the stored node no longer exists, the first top-level node is
    // taken. An owner may have supplied no nodes at all, hence the second check.
    QTreeWidgetItem* node = NodeOf(Common().RegRead(RegRoot::CurrentUser, m_registryName, QStringLiteral("ActiveNode")));
    if (!node) node = m_tree->topLevelItem(0);
    if (!node) return;
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
    m_tree->scrollToItem(node);
    m_tree->setCurrentItem(node);
    // Comes after the loop that gave every node the normal icon, which would otherwise overwrite
    // it.
    node->setIcon(0, m_selectedIcon);
}

void frmShowDoku::TreeSelectionMoved(QTreeWidgetItem* now, QTreeWidgetItem* before) {
    // Until SelectStartNode has loaded the icons there is nothing to swap, so selection changes
    // during the building of the tree are ignored.
    if (m_selectedIcon.isNull()) return;
    if (before) before->setIcon(0, m_nodeIcon);
    if (now) now->setIcon(0, m_selectedIcon);
}

// Climbs from the node to the top and puts each part in front. The top-level node adds nothing, as
// m_documentBase stands for it: "2024" below "Rechnungen" gives the base, "Rechnungen", "2024". A
// tag replaces the shown text, so a node's label may differ from its folder. A null node yields
// the base folder.
QString frmShowDoku::UseDir(QTreeWidgetItem* node) const {
    QStringList parts;
    for (; node && node->parent(); node = node->parent()) {
        const QString tag = node->data(0, TagRole).toString();
        parts.prepend(tag.isEmpty() ? node->text(0) : tag);
    }
    parts.prepend(m_documentBase);
    return TLPath::MakePath(parts);
}

void frmShowDoku::ShowNode(QTreeWidgetItem* node) {
    if (node) m_doku->SetPath(UseDir(node));
}

void frmShowDoku::TreeMouseUp(Qt::MouseButton button, const QPoint& pos) {
    // Another mouse release can arrive while the menu is open; the flag keeps it from opening a
    // second one. The guard resets the flag on every way out.
    if (m_inMenu) return;
    m_inMenu = true;
    const ScopeGuard reset([this] { m_inMenu = false; });
    if (button != Qt::RightButton) return;
    QTreeWidgetItem* node = m_tree->itemAt(pos);
    if (!node) return;
    QString first;
    // The prefix "#100" is put before an entry that has nothing to act on: expanding a node
    // without children, or pasting with no files on the clipboard.
    if (node->isExpanded()) first = QStringLiteral("&Reduzieren");
    else first = (node->childCount() == 0 ? QStringLiteral("#100") : QString()) + QStringLiteral("E&rweitern");
    QStringList files;
    long effect = 0;
    const QString third = (Common().ClipboardFiles(files, effect) > 0 ? QString() : QStringLiteral("#100")) + QStringLiteral("Ei&nfügen");
    RunPulse::MitEingabe();
    const QPoint at = m_tree->viewport()->mapTo(this, pos);
    QString chosen;
    const long choice = TLStart::ShowPopUpMenue(Units::PixelsToTwipsX(at.x()), Units::PixelsToTwipsY(at.y()), 1, chosen,
                                                QStringList{first, QStringLiteral("-"), third});
    // The separator counts as entry 2, so pasting is choice 3; an entry added to the list moves
    // these numbers.
    if (choice == 1) node->setExpanded(!node->isExpanded());
    else if (choice == 3) PasteInto(node);
}
