// Dragging the stored content of a memo, extra-field or chain field out of the mask from the
// field's function button.
#include "masks/frmIOM.h"

#include "platform/storage/TLIO.h"
#include "platform/widgets/Units.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

// Starts a drag from a function button once the mouse has moved far enough with the left button
// held. FunctionButtonMouse gets press and move events from eventFilter, notes the press point in
// twips and lets OLEStartDrag fill the data. The distance adds both axes and must exceed ten
// pixels' worth of twips.
bool frmIOM::DragDistancePassed(long dxTwips, long dyTwips) {
    return std::abs(dxTwips) + std::abs(dyTwips) > long(std::lround(10 * Units::TPPX()));
}

bool frmIOM::FunctionButtonMouse(long i, QEvent* e) {
    if (m_dragging) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const long x = std::lround(me->position().x() * Units::TPPX()), y = std::lround(me->position().y() * Units::TPPY());
    if (e->type() == QEvent::MouseButtonPress) {
        if (me->button() == Qt::LeftButton) {
            m_dragStartX = x;
            m_dragStartY = y;
        }
        return false;
    }
    if (!(me->buttons() & Qt::LeftButton)) return false;
    const TLIOPtr io = Feld(i);
    if (!io || !(io->Typ == 22 || io->Typ == 38 || io->Typ == 86)) return false;
    if (!DragDistancePassed(x - m_dragStartX, y - m_dragStartY)) return false;
    auto* data = new QMimeData;
    long effects = 0;
    Q_EMIT OLEStartDrag(i, data, effects);
    // Effects still at 0 mean that nothing was offered; the data then has no other owner and is
    // deleted here.
    if (effects == 0) {
        delete data;
        return false;
    }
    m_dragging = true;
    // The mask may be destroyed while exec runs, so the flag is reset only if it still exists.
    QPointer<frmIOM> self(this);
    auto* drag = new QDrag(cmdFunktion(i));
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    if (self) m_dragging = false;
    return true;
}
