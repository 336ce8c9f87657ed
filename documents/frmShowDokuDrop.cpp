// Files dragged onto the document window's folder tree or pasted through its menu: a drop with
// the left button adds at once, a drop with the right button and every paste go through the
// add-document wizard. A collapsed node that the pointer rests on for a second opens; resting on
// the window's free surface brings the window to the front.
#include "documents/frmShowDoku.h"

#include "core/TLStart.h"
#include "platform/base/ArgDict.h"
#include "platform/base/QtEdge.h"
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
#include "platform/widgets/controls/DropArgs.h"
#include "platform/widgets/controls/tlDoku.h"
#include "platform/base/ScopeGuard.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

bool frmShowDoku::eventFilter(QObject* watched, QEvent* e) {
    return QtEdge::Call("frmShowDoku", "eventFilter", false, [&]() -> bool {
        if (watched == m_tree->viewport()) {
            switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::DragLeave:
            case QEvent::Drop: return TreeDrag(e);
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                TreeMouseUp(m->button(), m->position().toPoint());
                break;
            }
            default: break;
            }
        }
        return QWidget::eventFilter(watched, e);
    });
}

void frmShowDoku::SetDropHighlight(QTreeWidgetItem* node) {
    if (m_dropHighlight == node) return;
    if (m_dropHighlight) m_dropHighlight->setBackground(0, QBrush());
    m_dropHighlight = node;
    if (node) node->setBackground(0, m_tree->palette().highlight().color().lighter(160));
}

bool frmShowDoku::TreeDrag(QEvent* e) {
    if (e->type() == QEvent::DragLeave) {
        m_timer->stop();
        m_dragNode = nullptr;
        SetDropHighlight(nullptr);
        return true;
    }
    auto* d = static_cast<QDropEvent*>(e);
    const QStringList files = tlDoku::LocalFiles(d->mimeData());
    if (e->type() == QEvent::Drop) {
        m_timer->stop();
        m_dragNode = nullptr;
        QTreeWidgetItem* target = m_dropHighlight;
        if (files.isEmpty() || !target) {
            DropArgs::Answer(*d, 0);
            return true;
        }
        // The source is told what was done: a move lets it drop its files, a copy keeps them.
        DropArgs::Answer(*d, DoInsert(target, files, 2, m_dragButton != 2, false));
        SetDropHighlight(nullptr);
        return true;
    }
    // A drag over the tree: the button, the node under the pointer, the wait for a collapsed node.
    // The drag stays the tree's (the window's surface does not take it over), whether or not a
    // node can take it.
    const ScopeGuard keep([e] {
        if (e->type() == QEvent::DragEnter) e->accept();
    });
    const int button = DropArgs::Buttons(d->buttons());
    m_dragButton = button == 0 ? 1 : button;
    if (files.isEmpty()) {
        DropArgs::Answer(*d, 0);
        return true;
    }
    QTreeWidgetItem* node = m_tree->itemAt(d->position().toPoint());
    if (node != m_dragNode && m_dragNode) {
        m_timer->stop();
        m_dragNode = nullptr;
    }
    if (!node) {
        SetDropHighlight(nullptr);
        DropArgs::Answer(*d, 0);
        return true;
    }
    if (node == m_tree->currentItem() && m_doku->Dragging()) {
        SetDropHighlight(nullptr);
        DropArgs::Answer(*d, 0);
    } else {
        SetDropHighlight(node);
        const int offered = DropArgs::Effect(d->proposedAction());
        DropArgs::Answer(*d, offered ? offered : 1);
    }
    if (node->isExpanded() || node->childCount() == 0 || m_dragNode) return true;
    m_dragNode = node;
    m_timer->start();
    return true;
}

void frmShowDoku::timDragging_Timer() {
    m_timer->stop();
    if (m_dragNode) {
        m_dragNode->setExpanded(true);
        return;
    }
    MdiFrame::Show(this);
    OuterWindow()->raise();
}

// The window's own surface: no drop, but resting there brings the window to the front.
void frmShowDoku::dragEnterEvent(QDragEnterEvent* e) {
    QtEdge::Call("frmShowDoku", "dragEnterEvent", [&] {
        m_timer->start();
        e->accept();
    });
}

void frmShowDoku::dragMoveEvent(QDragMoveEvent* e) {
    QtEdge::Call("frmShowDoku", "dragMoveEvent", [&] {
        e->ignore();
    });
}

void frmShowDoku::dragLeaveEvent(QDragLeaveEvent*) {
    QtEdge::Call("frmShowDoku", "dragLeaveEvent", [&] {
        m_timer->stop();
    });
}

void frmShowDoku::dropEvent(QDropEvent* e) {
    QtEdge::Call("frmShowDoku", "dropEvent", [&] {
        m_timer->stop();
        e->ignore();
    });
}

void frmShowDoku::PasteInto(QTreeWidgetItem* node) {
    QStringList files;
    long effect = 1;
    if (Common().ClipboardFiles(files, effect) > 0) DoInsert(node, files, int(effect), false, true);
}

int frmShowDoku::DoInsert(QTreeWidgetItem* item, const QStringList& files, int dropEffect, bool silent, bool paste) {
    ArgDictPtr args = paste ? tlDoku::MakePasteArgs(UseDir(item), files, dropEffect)
                            : tlDoku::MakeDropArgs(UseDir(item), files, dropEffect, silent);
    if (m_addID != 0) TLStart::StartProgID(m_addID, QVariant::fromValue(args));
    else AddDoc(args);
    return tlDoku::DoneEffect(args);
}
