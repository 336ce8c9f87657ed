#include "platform/widgets/controls/DatenGrid.h"

#include "platform/base/QtEdge.h"

#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/AenderungsWache.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/controls/DatenGridModel.h"
#include "platform/widgets/controls/DatenGridWindow.h"
#include "platform/widgets/controls/FeldDelegate.h"
#include "platform/base/ScopeGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {
// The grid's table view, which tells whether a cell is being edited and reports the opening
// and the end of a cell editor.
class GridView : public QTableView {
public:
    GridView(QWidget* parent, std::function<void(const QModelIndex&)> begins, std::function<void()> ends)
        : QTableView(parent), m_begins(std::move(begins)), m_ends(std::move(ends)) {}
    using QTableView::edit;
    bool Editing() const { return state() == EditingState; }
    // The open cell editor's text is stored into the row it was opened on and the editor
    // closed, as when the user leaves the cell.
    void EditAbschliessen() {
        if (Editing()) currentChanged(QModelIndex(), currentIndex());
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        const bool was = Editing();
        const bool ok = QTableView::edit(index, trigger, event);
        if (ok && !was && Editing()) m_begins(index);
        return ok;
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, hint);
        if (!Editing()) m_ends();
    }

private:
    std::function<void(const QModelIndex&)> m_begins;
    std::function<void()> m_ends;
};
}  // namespace

DatenGrid::DatenGrid(QWidget* parent)
    : QWidget(parent),
      m_view(new GridView(
          this,
          [this](const QModelIndex& i) {
              QtEdge::Call("DatenGrid", "EditBegins", [&] { m_model->EditBegins(m_window->SourceRow(i.row())); });
          },
          [this] { m_model->EditEnds(); })),
      m_vbar(new QScrollBar(Qt::Vertical, this)),
      m_model(new DatenGridModel(this)),
      m_window(new DatenGridWindow(m_model, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_vbar);
    m_view->setModel(m_window);
    // The cell editor takes the length and case rule of its column's field.
    m_view->setItemDelegate(new FeldDelegate(
        [this](int column) {
            const QList<TLIOPtr>& cols = m_model->Columns();
            return column >= 0 && column < cols.size() && cols.at(column) ? Feldform::VonFeld(*cols.at(column)) : Feldform{};
        },
        m_view));
    // The view shows the window's rows only; the grid's scroll bar stands for the whole table and
    // the grid brings the current row into sight itself.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setAutoScroll(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setWordWrap(false);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);
    m_vbar->setRange(0, 0);
    connect(m_view, &QTableView::doubleClicked, this, QtEdge::Slot("DatenGrid", "doubleClicked", [this] { Q_EMIT DblClick(); }));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) { QtEdge::Call("DatenGrid", "CurrentChanged", [&] { ViewCurrentChanged(now); }); });
    connect(m_vbar, &QScrollBar::valueChanged, this, QtEdge::Slot("DatenGrid", "ScrollBar", [this](int v) {
        if (!m_syncing) ShowFrom(v);
    }));
    // A cell edit refused over a record saved elsewhere: the other rows may be as old.
    connect(m_model, &DatenGridModel::RowStale, this, QtEdge::Slot("DatenGrid", "RowStale", [this] { ScheduleRefresh(); }));
    // Row numbers corrected while the view painted: the rows move with them afterwards.
    connect(m_model, &DatenGridModel::RowsShifted, this, QtEdge::Slot("DatenGrid", "ApplyShift", [this] { ApplyShift(); }), Qt::QueuedConnection);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, QtEdge::Slot("DatenGrid", "valueChanged", [this](int v) {
        // The view scrolled itself (a cell brought into sight): the window moves instead.
        if (v == 0 || m_syncing) return;
        const int top = m_window->Top() + v;
        m_view->verticalScrollBar()->setValue(0);
        ShowFrom(top);
    }));
}

DatenGrid::~DatenGrid() {
    if (m_storage) m_storage->HoererAbmelden(this);
}

void DatenGrid::Listen() {
    const clsRecordSetPtr rs = m_model->RecordSet();
    const clsTLDBPtr db = rs ? rs->DatenBank() : nullptr;
    // The storage is listened to for the numbers a purge of this process moves; what changed
    // comes from the database's watch.
    std::shared_ptr<DbStorage> storage = db && db->IsOpen() ? db->StoragePtr() : nullptr;
    if (storage != m_storage) {
        if (m_storage) m_storage->HoererAbmelden(this);
        m_storage = std::move(storage);
        if (m_storage) m_storage->HoererAnmelden(this);
    }
    m_refreshPending = false;
    m_geaendert.clear();
    m_allesNeu = false;
    m_renumbered = 0;
}

void DatenGrid::Watch() {
    const clsRecordSetPtr rs = m_model->RecordSet();
    const clsTLDBPtr db = rs ? rs->DatenBank() : nullptr;
    if (m_wache) {
        m_wache->disconnect(this);
        m_wache->deleteLater();
        m_wache = nullptr;
    }
    if (!db) return;
    m_wache = new AenderungsWache(db, this);
    connect(m_wache, &AenderungsWache::Geaendert, this,
            QtEdge::Slot("DatenGrid", "Geaendert", [this](const AenderungsWache::Aenderung& a) {
                // A chain's rows belong to its record: its change reads them anew.
                const clsRecordSetPtr rs = m_model->RecordSet();
                // Told at a turn of the event loop already: read now.
                if (a.alle || !rs || rs->KettenFeld() != 0) ScheduleRefresh();
                else if (!a.saetze.empty()) ScheduleRefresh(a.saetze);
                else return;
                PendingRefresh();
            }));
}

void DatenGrid::OnRecordChange(long) {}

void DatenGrid::OnRenumber() {
    // Called at once after the purge, while the rows read before still carry the old numbers.
    const clsRecordSetPtr rs = m_model->RecordSet();
    if (!m_storage || !rs || rs->KettenFeld() != 0) return;
    const long alt = m_lastRowSatz > 0 ? m_lastRowSatz : Result();
    if (alt <= 0) return;
    const long neu = m_storage->NummerNachEntfernen(alt);
    m_renumbered = neu > 0 ? neu : -1;
    ScheduleRefresh();
}

void DatenGrid::ScheduleRefresh(const std::vector<long>& nrs) {
    m_geaendert.insert(m_geaendert.end(), nrs.begin(), nrs.end());
    if (m_geaendert.size() > std::size_t(DatenGridModel::PageSize)) m_allesNeu = true;
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, QtEdge::Slot("DatenGrid", "PendingRefresh", [this] { PendingRefresh(); }));
}

void DatenGrid::ScheduleRefresh() {
    m_allesNeu = true;
    if (m_refreshPending) return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, QtEdge::Slot("DatenGrid", "PendingRefresh", [this] { PendingRefresh(); }));
}

void DatenGrid::PendingRefresh() {
    if (!m_refreshPending) return;
    // A cell being edited keeps its text: the grid reads anew once the edit has ended.
    if (static_cast<GridView*>(m_view)->Editing()) {
        QTimer::singleShot(100, this, QtEdge::Slot("DatenGrid", "PendingRefresh", [this] { PendingRefresh(); }));
        return;
    }
    if (!m_allesNeu) {
        std::vector<long> nrs;
        nrs.swap(m_geaendert);
        std::sort(nrs.begin(), nrs.end());
        nrs.erase(std::unique(nrs.begin(), nrs.end()), nrs.end());
        // Rows that keep their places are read again where they are: the current row and the
        // screen stay as they were.
        if (m_model->SaetzeGeaendert(nrs)) {
            m_refreshPending = false;
            return;
        }
    }
    Refresh();
}

void DatenGrid::RefreshIfChanged() {
    if (m_wache) m_wache->Pruefen();
}

void DatenGrid::ApplyShift() {
    const int d = m_model->TakeShift();
    if (d == 0) return;
    m_shifted += d;
    if (m_cur >= 0) m_cur = qBound(0, m_cur + d, qMax(0, m_model->rowCount() - 1));
    ShowFrom(m_window->Top() + d);
}

void DatenGrid::Bind(clsRecordSetPtr rs, long indexNr, long satzNr) {
    m_lastRowSatz = -1;
    m_cur = -1;
    // The view resizes while the new columns are laid out: the screen is placed after that, once
    // (a screen placed at the top meanwhile would be read for nothing).
    m_binden = true;
    const ScopeGuard ende([this] { m_binden = false; });
    m_model->Bind(std::move(rs), indexNr, m_model->Maske());
    Listen();
    Watch();
    DefaultWidths();
    // The rows are read around the record to be shown, a screen at a time; the first screen is
    // read only where there is no such record.
    if (satzNr > 0) {
        m_model->SetReadSize(PageRows() + 2);
        m_window->SetWindow(0, 0);
        m_binden = false;
    } else {
        m_binden = false;
        ShowFrom(0);
    }
    const int row = satzNr > 0 ? m_model->RowOf(satzNr) : -1;
    GeheZuZeile(row >= 0 ? row : 0);
}

void DatenGrid::SetDatabase(clsTLDBPtr db) {
    if (!db) {
        m_index.reset();
        Bind(nullptr, 0, 0);
        return;
    }
    clsRecordSetPtr rs = db->RecordSet();
    m_index = std::make_shared<clsIndex>(rs, db->Index());
    Bind(rs, db->Index(), db->SatzNr());
}

clsTLDBPtr DatenGrid::DatenBank() const { return m_model->RecordSet() ? m_model->RecordSet()->DatenBank() : nullptr; }

clsRecordSetPtr DatenGrid::RecordSet() const { return m_model->RecordSet(); }

void DatenGrid::SetRecordSet(clsRecordSetPtr rs) {
    if (!rs) return;
    const long ix = rs->KettenFeld() == 0 && rs->DatenBank() ? rs->DatenBank()->Index() : 0;
    m_index = std::make_shared<clsIndex>(rs, ix);
    const long satz = rs->KettenFeld() == 0 && rs->DatenBank() ? rs->DatenBank()->SatzNr() : 0;
    Bind(rs, ix, satz);
}

void DatenGrid::SetIndexObj(clsIndexPtr index) {
    if (!index) return;
    // Another order of the same records: stay on the current record.
    const long satz = Result() > 0 ? Result() : index->SatzNr();
    m_index = index;
    Bind(index->RecordSet(), index->IndexNr(), satz);
}

clsControlPtr DatenGrid::Maske() const { return m_model->Maske(); }

void DatenGrid::SetMaske(clsControlPtr maske) {
    const long satz = Result();
    m_lastRowSatz = -1;
    m_cur = -1;
    m_model->SetMaske(std::move(maske));
    DefaultWidths();
    ShowFrom(0);
    const int row = satz > 0 ? m_model->RowOf(satz) : -1;
    GeheZuZeile(row >= 0 ? row : 0);
}

void DatenGrid::DefaultWidths() {
    const int charWidth = m_view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto& cols = m_model->Columns();
    for (int c = 0; c < cols.size(); ++c) {
        // As wide as the shown value and its header.
        const long chars = Feldform::Spaltenzeichen(*cols.at(c));
        m_view->setColumnWidth(c, qMax(int(chars) * charWidth + 12, m_view->horizontalHeader()->sectionSizeHint(c)));
    }
}

clsTLRecordPtr DatenGrid::Record() const { return m_cur >= 0 ? m_model->RecordAt(m_cur) : nullptr; }

long DatenGrid::Result() const { return m_cur >= 0 ? m_model->SatzNrAt(m_cur) : 0; }

void DatenGrid::Nummerieren() {
    if (m_model->Exact()) return;
    m_model->Nummerieren();
    ApplyShift();
}

int DatenGrid::AktuelleZeile() const {
    // A number asked for is the true one: counted now where it is still estimated.
    const_cast<DatenGrid*>(this)->Nummerieren();
    return m_cur;
}

int DatenGrid::TopRow() const {
    const_cast<DatenGrid*>(this)->Nummerieren();
    return m_window->Top();
}

int DatenGrid::PageRows() const {
    const int rowHeight = qMax(1, m_view->verticalHeader()->defaultSectionSize());
    return qMax(1, m_view->viewport()->height() / rowHeight);
}

void DatenGrid::ShowFrom(int top) {
    const int count = m_model->rowCount();
    const int page = PageRows();
    const int maxTop = qMax(0, count - page);
    top = qBound(0, top, maxTop);
    // Other rows are about to move under the cell being typed: its text goes into its own
    // record first, never into the one that scrolls into its place.
    if (top != m_window->Top()) static_cast<GridView*>(m_view)->EditAbschliessen();
    // Reads of a screen: the first screen costs the reads of its own rows only.
    m_model->SetReadSize(page + 2);
    // Far from rows of estimated numbers the screen goes to a row by its true number: the
    // current row's is counted first (the row asked for stays).
    if (!m_model->Exact() && !m_model->NaheFenster(top)) {
        m_model->Nummerieren();
        const int d = m_model->TakeShift();
        m_shifted += d;
        if (m_cur >= 0) m_cur = qBound(0, m_cur + d, qMax(0, count - 1));
    }
    // The rows are read before the view paints them; a correction of estimated row numbers
    // found on the way moves the rows and the current row with it.
    for (int i = 0; i < 3; ++i) {
        m_model->Prefetch(top, top + page);
        const int d = m_model->TakeShift();
        if (d == 0) break;
        m_shifted += d;
        if (m_cur >= 0) m_cur = qBound(0, m_cur + d, qMax(0, count - 1));
        top = qBound(0, top + d, maxTop);
    }
    const bool was = m_syncing;
    m_syncing = true;
    m_vbar->setRange(0, maxTop);
    m_vbar->setPageStep(page);
    m_vbar->setSingleStep(1);
    m_vbar->setValue(top);
    // One row more than fits wholly: the last one shows in part, as in any table.
    m_window->SetWindow(top, qMin(count - top, page + 1));
    m_syncing = was;
    SyncCurrent();
}

void DatenGrid::SyncCurrent() {
    QItemSelectionModel* sel = m_view->selectionModel();
    const bool was = m_syncing;
    m_syncing = true;
    const int wr = m_cur >= 0 ? m_window->WindowRow(m_cur) : -1;
    if (wr >= 0 && m_window->columnCount() > 0) {
        const QModelIndex i = m_window->index(wr, qBound(0, m_curCol, m_window->columnCount() - 1));
        if (sel->currentIndex() != i || !sel->isRowSelected(wr))
            sel->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (sel->currentIndex().isValid() || sel->hasSelection()) {
        // The current row is off the screen: nothing on it is marked.
        sel->clear();
    }
    m_syncing = was;
}

void DatenGrid::ViewCurrentChanged(const QModelIndex& now) {
    if (m_syncing || !now.isValid()) return;
    m_cur = m_window->SourceRow(now.row());
    m_curCol = now.column();
    NotifyRowChange();
}

void DatenGrid::NotifyRowChange() {
    const long satz = m_cur >= 0 ? m_model->SatzNrAt(m_cur) : 0;
    if (satz == m_lastRowSatz) return;
    m_lastRowSatz = satz;
    Q_EMIT RowChange();
}

bool DatenGrid::GeheZuZeile(int r) {
    if (r < 0 || r >= m_model->rowCount()) return false;
    // A row far from rows of estimated numbers is the row of that true number: the estimate
    // is dropped, as the current row leaves it.
    if (!m_model->Exact() && !m_model->NaheFenster(r)) m_model->SchaetzungAufgeben();
    m_cur = r;
    m_curCol = qBound(0, m_curCol, qMax(0, m_model->columnCount() - 1));
    // Brought into sight as a table does: at the top when above, at the bottom when below.
    const int top = m_window->Top(), page = PageRows();
    int newTop = top;
    if (r < top) newTop = r;
    else if (r >= top + page) newTop = r - page + 1;
    ShowFrom(newTop);
    // The current column into sight (the first window row never needs vertical scrolling).
    if (m_window->rowCount() > 0 && m_window->columnCount() > 0) m_view->scrollTo(m_window->index(0, m_curCol));
    NotifyRowChange();
    return true;
}

bool DatenGrid::MoveKey(int key, Qt::KeyboardModifiers mods) {
    const int count = m_model->rowCount();
    if (count == 0 || (mods & (Qt::AltModifier | Qt::MetaModifier))) return false;
    const bool ctrl = mods & Qt::ControlModifier;
    const int page = PageRows();
    const int cur = qMax(0, m_cur);
    int r = cur;
    switch (key) {
    case Qt::Key_Up: r = cur - 1; break;
    case Qt::Key_Down: r = cur + 1; break;
    case Qt::Key_PageUp: r = cur - page; break;
    case Qt::Key_PageDown: r = cur + page; break;
    case Qt::Key_Home:
        if (!ctrl) return false;
        r = 0;
        m_curCol = 0;
        break;
    case Qt::Key_End:
        if (!ctrl) return false;
        r = count - 1;
        m_curCol = qMax(0, m_model->columnCount() - 1);
        break;
    default: return false;
    }
    r = qBound(0, r, count - 1);
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        // A page moves the rows on the screen with the current row; numbers corrected on the
        // way move the target with them.
        const int top = m_window->Top() + (r - cur);
        const int shifted = m_shifted;
        ShowFrom(top);
        r = qBound(0, r + m_shifted - shifted, qMax(0, m_model->rowCount() - 1));
    }
    GeheZuZeile(r);
    return true;
}

bool DatenGrid::Suchen(const QString& key) {
    const int r = m_model->Suchen(key);
    return r >= 0 && GeheZuZeile(r);
}

int DatenGrid::Cols() const { return m_model->columnCount(); }
int DatenGrid::ColWidth(int index) const { return Units::PixelsToTwipsX(m_view->columnWidth(index)); }
void DatenGrid::SetColWidth(int index, int twips) { m_view->setColumnWidth(index, Units::TwipsToPixelsX(twips)); }
int DatenGrid::LeftCol() const { return qMax(0, m_view->columnAt(0)); }

void DatenGrid::SetLeftCol(int col) {
    if (col < 0 || col >= Cols()) return;
    m_view->horizontalScrollBar()->setValue(m_view->columnViewportPosition(col) + m_view->horizontalScrollBar()->value());
}

void DatenGrid::SetReadOnly(bool on) { m_model->SetReadOnly(on); }

bool DatenGrid::KeepEscape() const {
    // A cell editor has the focus: Esc belongs to it.
    const QWidget* f = QApplication::focusWidget();
    return f && f != m_view && m_view->isAncestorOf(f);
}

void DatenGrid::Refresh() {
    // The record last reported current: the row may hold another record by now.
    long satz = m_lastRowSatz > 0 ? m_lastRowSatz : Result();
    if (m_renumbered != 0) satz = m_renumbered;
    const int oldCur = m_cur;
    const int offset = m_cur >= 0 ? m_cur - m_window->Top() : 0;
    // The user scrolled away from the current row: the screen stays where the user is.
    const bool weggerollt = m_cur >= 0 && m_window->WindowRow(m_cur) < 0;
    const int oldTop = m_window->Top();
    m_model->Reload();
    Listen();
    const int count = m_model->rowCount();
    int row = satz > 0 ? m_model->RowOf(satz, oldCur) : -1;
    // A record that is gone leaves the current row where it stood.
    if (row < 0 && count > 0) row = qBound(0, oldCur, count - 1);
    if (row < 0) {
        m_cur = -1;
        ShowFrom(0);
        NotifyRowChange();
        return;
    }
    m_cur = row;
    m_curCol = qBound(0, m_curCol, qMax(0, m_model->columnCount() - 1));
    // The current record keeps its place on the screen.
    ShowFrom(weggerollt ? oldTop : row - qBound(0, offset, qMax(0, PageRows() - 1)));
    NotifyRowChange();
}

bool DatenGrid::eventFilter(QObject* watched, QEvent* event) {
    // The view's keys, focus and resizes reach the rows here, inside Qt's event delivery: a
    // failing read is reported from the event loop and the event goes on as unfiltered.
    return QtEdge::Call("DatenGrid", "eventFilter", false, [&] { return Filter(watched, event); });
}

bool DatenGrid::Filter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_R && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier)) {
            Q_EMIT ResetColWidths();
            return true;
        }
        if (MoveKey(e->key(), e->modifiers())) return true;
    }
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::Wheel) {
            // Up and down turn the grid's scroll bar; sideways stays with the view.
            auto* w = static_cast<QWheelEvent*>(event);
            const QPoint d = w->angleDelta();
            if (qAbs(d.y()) > qAbs(d.x()) && !(w->modifiers() & Qt::AltModifier)) {
                QCoreApplication::sendEvent(m_vbar, event);
                return true;
            }
        }
        if (event->type() == QEvent::Resize && !m_binden) ShowFrom(m_window->Top());
    }
    return QWidget::eventFilter(watched, event);
}
