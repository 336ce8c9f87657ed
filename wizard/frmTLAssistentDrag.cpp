// Drag and drop on a page: the page area, entry fields, lists, combo boxes, buttons and labels
// accept drops and hand their drag events to the owner as OLEDragOver and OLEDragDrop with the
// page number and the target's element index. No event flag or building state is consulted.
#include "wizard/frmTLAssistent.h"

#include "platform/base/VirtualKeys.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/DropArgs.h"
#include "platform/widgets/controls/TLText.h"
#include "wizard/DropIndex.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>

namespace {
bool IsDropTarget(const QString& collection) {
    static const QStringList targets = {QStringLiteral("cmbBox"), QStringLiteral("cmbEdit"), QStringLiteral("lstBox"),
                                        QStringLiteral("cmdButton"), QStringLiteral("lblLabel"), QStringLiteral("picControls")};
    return targets.contains(collection);
}

// The event's place in twips within the target control.
void Place(QWidget* receiver, QWidget* ctrl, const QPointF& at, float& x, float& y) {
    const QPoint p = receiver->mapTo(ctrl, at.toPoint());
    x = float(Units::PixelsToTwipsX(p.x()));
    y = float(Units::PixelsToTwipsY(p.y()));
}
}  // namespace

void frmTLAssistent::ConnectDrag(QWidget* w, const QString& collection, long index) {
    if (collection == QLatin1String("TLText")) {
        // The entry field reports its drags itself.
        if (auto* t = qobject_cast<TLText*>(w)) {
            connect(t, &TLText::OLEDragOver, this,
                    [this, index](const QMimeData* data, int& effect, int& button, int& shift, float& x, float& y, int& state) {
                        Q_EMIT OLEDragOver(m_pageNr, index, data, effect, button, shift, x, y, state);
                    });
            connect(t, &TLText::OLEDragDrop, this,
                    [this, index](const QMimeData* data, int& effect, int& button, int& shift, float& x, float& y) {
                        Q_EMIT OLEDragDrop(m_pageNr, index, data, effect, button, shift, x, y);
                    });
        }
        return;
    }
    if (!IsDropTarget(collection)) return;
    w->setAcceptDrops(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->setAcceptDrops(true);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->setAcceptDrops(true);
}

bool frmTLAssistent::DragEvent(QObject* watched, QEvent* e) {
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver) return false;
    QWidget* ctrl = nullptr;
    long index = 0;
    if (receiver == m_picControls) {
        ctrl = m_picControls;
    } else {
        QString collection;
        ctrl = RegisteredControl(receiver, &collection, &index);
        if (!ctrl || !IsDropTarget(collection)) return false;
        if (collection == QLatin1String("lblLabel")) index = DropIndex::OfLabelTag(ctrl->property("Tag").toString(), Env().ListSep());
    }
    // A drag reaches the deepest widget under it that accepts drops first; what comes up to
    // its parents after it was refused there has been reported.
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
        const QPoint at = static_cast<QDragMoveEvent*>(e)->position().toPoint();
        for (QWidget* w = receiver->childAt(at); w && w != receiver; w = w->parentWidget())
            if (w->acceptDrops() && w->isEnabled()) return true;
    }
    float x = 0, y = 0;
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        int effect = DropArgs::Effect(d->proposedAction()), button = DropArgs::Buttons(d->buttons()),
            shift = VirtualKeys::ShiftState(d->modifiers()), state = e->type() == QEvent::DragEnter ? 0 : 2;
        Place(receiver, ctrl, d->position(), x, y);
        Q_EMIT OLEDragOver(m_pageNr, index, d->mimeData(), effect, button, shift, x, y, state);
        DropArgs::Answer(*d, effect);
        return true;
    }
    case QEvent::DragLeave: {
        int effect = 0, button = 0, shift = 0, state = 1;
        Q_EMIT OLEDragOver(m_pageNr, index, nullptr, effect, button, shift, x, y, state);
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        int effect = DropArgs::Effect(d->proposedAction()), button = DropArgs::Buttons(d->buttons()),
            shift = VirtualKeys::ShiftState(d->modifiers());
        Place(receiver, ctrl, d->position(), x, y);
        Q_EMIT OLEDragDrop(m_pageNr, index, d->mimeData(), effect, button, shift, x, y);
        DropArgs::Answer(*d, effect);
        return true;
    }
    default:
        return false;
    }
}
