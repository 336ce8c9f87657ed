/*
 * Shows a record set as a table: the model supplies rows and columns, the view displays them, and
 * this widget keeps the two on the right record. Database, record set and index object are
 * different ways in that all end in Bind(), which loads the model, sets the widths and picks the
 * current row. The position is carried over as a record number, since a record's row changes with
 * the order. Moves of the current row come back through the selection model and leave as
 * RowChange.
 */
#include "platform/controls/DatenGrid.h"

#include "platform/Units.h"
#include "platform/controls/DatenGridModel.h"
#include "platform/tlrtm/db/clsIndex.h"
#include "platform/tlrtm/db/clsRecordSet.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

DatenGrid::DatenGrid(QWidget* parent) : QWidget(parent), m_view(new QTableView(this)), m_model(new DatenGridModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setWordWrap(false);
    // Lets eventFilter() see the keys before the table handles them.
    m_view->installEventFilter(this);
    setFocusProxy(m_view);
    connect(m_view, &QTableView::doubleClicked, this, [this] { Q_EMIT DblClick(); });
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        const long satz = m_model->SatzNrAt(now.row());
        // Reaching the same record again, perhaps in another row, is not reported.
        if (satz == m_lastRowSatz) return;
        m_lastRowSatz = satz;
        Q_EMIT RowChange();
    });
}

void DatenGrid::Bind(clsRecordSetPtr rs, long indexNr, long satzNr) {
    // Forgets the last record, so that RowChange is emitted even when the new data starts on the
    // same record number.
    m_lastRowSatz = -1;
    m_model->Bind(std::move(rs), indexNr, m_model->Maske());
    DefaultWidths();
    // A record number of 0 or one that is not found leads to the first row; with no rows
    // GeheZuZeile() refuses and nothing becomes current.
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
    // Only a record set whose KettenFeld() is 0 takes over the index and current record of its
    // database; the others start with index 0 on the first row.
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
    // Read before the model changes, because the view's current index may not survive that.
    const long satz = Result();
    m_lastRowSatz = -1;
    m_model->SetMaske(std::move(maske));
    DefaultWidths();
    const int row = satz > 0 ? m_model->RowOf(satz) : -1;
    GeheZuZeile(row >= 0 ? row : 0);
}

void DatenGrid::DefaultWidths() {
    const int charWidth = m_view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto& cols = m_model->Columns();
    for (int c = 0; c < cols.size(); ++c) {
        const long display = cols.at(c)->AnzeigeBreite();
        // Without a display width the field length counts, held between 4 and 40 characters: a
        // length of 100 at 7 pixels per digit gives 40 * 7 + 12 = 292 pixels.
        const long chars = display > 0 ? display : qBound(4L, cols.at(c)->Laenge, 40L);
        m_view->setColumnWidth(c, int(chars) * charWidth + 12);
    }
}

clsTLRecordPtr DatenGrid::Record() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? m_model->RecordAt(i.row()) : nullptr;
}

long DatenGrid::Result() const {
    const QModelIndex i = m_view->currentIndex();
    // 0 means no current row, which is why callers test for a number above 0 before looking up a
    // row.
    return i.isValid() ? m_model->SatzNrAt(i.row()) : 0;
}

int DatenGrid::AktuelleZeile() const { return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1; }

bool DatenGrid::GeheZuZeile(int r) {
    if (r < 0 || r >= m_model->rowCount()) return false;
    const int col = qMax(0, m_view->currentIndex().column());
    // Stays in the current column as far as the table has it: column 5 becomes column 2 when there
    // are three columns, and no current column becomes column 0.
    const QModelIndex i = m_model->index(r, qMin(col, qMax(0, m_model->columnCount() - 1)));
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
    return true;
}

bool DatenGrid::Suchen(const QString& key) {
    const int r = m_model->Suchen(key);
    return r >= 0 && GeheZuZeile(r);
}

int DatenGrid::Cols() const { return m_model->columnCount(); }
int DatenGrid::ColWidth(int index) const { return Units::PixelsToTwipsX(m_view->columnWidth(index)); }
void DatenGrid::SetColWidth(int index, int twips) { m_view->setColumnWidth(index, Units::TwipsToPixelsX(twips)); }
// columnAt() gives -1 when no column lies at the left edge, as in an empty table; that is reported
// as 0.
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
    const long satz = Result();
    // Unlike in Bind(), the current record counts as already reported: returning to it stays
    // silent, while falling back to the first row because it is gone emits RowChange.
    m_lastRowSatz = satz;
    m_model->Reload();
    const int row = satz > 0 ? m_model->RowOf(satz) : -1;
    GeheZuZeile(row >= 0 ? row : 0);
}

bool DatenGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_R && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::ShiftModifier)) {
            Q_EMIT ResetColWidths();
            // Swallows the key, so that the table does not take it as the start of an edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
