/*
 * Shows text in a QTableWidget and edits it one row at a time, each row being saved or taken back
 * as a whole. BeginEdit backs up the row and opens a cell through the delegate, which reports to
 * the table and lets the owner change the text on entering and leaving. SaveRow commits, has the
 * owner check the row and announces the result; DiscardRow restores the backup. Keys from the
 * table and from the open editor both run through HandleKey. Row numbers count from 1 with 0 for
 * the header or for no row, while columns and Qt's own rows count from 0.
 */
#include "platform/widgets/controls/tlTabelle.h"

#include "platform/base/QtEdge.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/controls/ControlKeys.h"
#include "platform/widgets/controls/TypedLength.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kMaxColumns = 255;
// Bit in a column's options that lets the user type text which is not in its list.
constexpr long kFreeText = 256;
}  // namespace

// Opens the in-place editors of the table and reports their opening and closing to it.
class TabelleDelegate : public QStyledItemDelegate {
public:
    explicit TabelleDelegate(tlTabelle* t) : QStyledItemDelegate(t), m_t(t) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return QtEdge::Call("TabelleDelegate", "createEditor", static_cast<QWidget*>(nullptr), [&]() -> QWidget* {
            const int col = index.column();
            QWidget* editor = nullptr;
            QStringList items = m_t->m_lists.value(col).split(Env().ListSep());
            // A closing separator adds no empty choice: with ";" as separator, "A;B;" gives A and
            // B. A column without a list splits into one empty entry, which goes too, and so gets
            // a plain edit box.
            if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
            if (!items.isEmpty()) {
                auto* combo = new QComboBox(parent);
                combo->addItems(items);
                combo->setEditable(m_t->m_options.value(col) & kFreeText);
                editor = combo;
            } else {
                auto* edit = new QLineEdit(parent);
                // The column's length limits what is typed; the cell's text reaches the editor whole.
                const auto& f = m_t->m_felder.value(col);
                if (f && f->Laenge > 0) new TypedLength(edit, int(f->Laenge));
                editor = edit;
            }
            return editor;
    
        });
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QtEdge::Call("TabelleDelegate", "setEditorData", [&] {
            QString text = index.data(Qt::EditRole).toString();
            // The handler of EnterCell may change text through the reference before it is filled
            // in. The cell keeps its old text until the editor is committed.
            m_t->OnEditorOpened(editor, index.row() + 1, index.column(), text);
            if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                const int i = combo->findText(text);
                if (combo->isEditable()) combo->setEditText(text);
                else if (i >= 0) combo->setCurrentIndex(i);
            } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                edit->setText(text);
            }
    
        });
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QtEdge::Call("TabelleDelegate", "setModelData", [&] {
            QString text;
            if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
            else if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
            // The order matters: LeaveCell may still change the text, then it is stored, and
            // Berechnen comes last so that the owner calculates with the new value.
            m_t->OnEditorClosed(index.row() + 1, index.column(), text);
            model->setData(index, text, Qt::EditRole);
            Q_EMIT m_t->Berechnen(m_t->Zeilen(), index.row() + 1);
    
        });
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // If the table already refers to another editor, that reference is left alone.
        if (m_t->m_editor == editor) {
            m_t->m_editor = nullptr;
            m_t->m_editorCol = -1;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    tlTabelle* m_t;
};

tlTabelle::tlTabelle(QWidget* parent)
    : QWidget(parent), m_table(new QTableWidget(this)), m_hint(new QLabel(this)), m_delegate(new TabelleDelegate(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_table);
    layout->addWidget(m_hint);
    m_hint->hide();
    m_table->setItemDelegate(m_delegate);
    // Qt opens no editor by itself, so double click and keys have to go through BeginEdit, where
    // the row is backed up and the owner asked. The explicit edit call there works regardless of
    // this setting.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->installEventFilter(this);
    setFocusProxy(m_table);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, QtEdge::Slot("tlTabelle", "BeginEdit", [this](int row, int col) { BeginEdit(row + 1, col); }));
}

tlTabelle::~tlTabelle() = default;

bool tlTabelle::FelderSetzen(const QList<std::shared_ptr<TLIO>>& felder) {
    // All checks come before the first change, so a refused call leaves the table as it was.
    // Success removes the rows, and DatenSetzen has to fill them again.
    if (felder.isEmpty() || felder.size() > kMaxColumns || EditMode()) return false;
    for (const auto& f : felder)
        if (!f) return false;
    m_felder = felder;
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(int(felder.size()));
    const int charWidth = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < felder.size(); ++c) {
        const auto& f = felder.at(c);
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(Common().StripAccel(f->Caption).trimmed()));
        // Without a set width the field length counts, held between 4 and 40 characters: length
        // 100 gives 40, which at 7 pixels per digit makes 40 * 7 + 12 = 292 pixels.
        const long chars = f->Breite > 0 ? f->Breite : qBound(4L, f->Laenge, 40L);
        m_table->setColumnWidth(c, int(chars) * charWidth + 12);
    }
    return true;
}

// Both lists are indexed by column and may be shorter than the table; missing entries mean no
// options and no list. They are read when an editor is created, so an open one keeps its choices.
void tlTabelle::AuswahlListen(const QList<long>& options, const QStringList& lists) {
    m_options = options;
    m_lists = lists;
}

void tlTabelle::DatenSetzen(const TextTable& daten) {
    if (EditMode()) DiscardRow();
    int rows = 0;
    // The outer list holds columns, and the longest one sets the row count: columns with 3 and 1
    // entries give 3 rows, the gaps being filled with empty text. Columns beyond the table's own
    // are dropped.
    for (const QStringList& col : daten) rows = qMax(rows, int(col.size()));
    m_table->setRowCount(rows);
    for (int c = 0; c < m_table->columnCount(); ++c)
        for (int r = 0; r < rows; ++r) m_table->setItem(r, c, new QTableWidgetItem(daten.value(c).value(r)));
    m_geaendert = false;
    if (rows > 0) m_table->setCurrentCell(0, 0);
}

// Returns columns of rows, the same shape that DatenSetzen takes. Text in an open editor is
// missing until it has been committed.
TextTable tlTabelle::Daten() const {
    TextTable t;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        QStringList col;
        for (int r = 0; r < m_table->rowCount(); ++r) col << TextMatrix(r + 1, c);
        t << col;
    }
    return t;
}

long tlTabelle::Zeilen() const { return m_table->rowCount(); }

// Qt reports -1 when no cell is current, which becomes 0 here.
long tlTabelle::AktuelleZeile() const { return m_table->currentRow() + 1; }

void tlTabelle::SetAktuelleZeile(long zeile) {
    // Numbers outside the table are ignored. Without a current column the first one is taken.
    if (zeile >= 1 && zeile <= Zeilen()) m_table->setCurrentCell(int(zeile - 1), qMax(0, m_table->currentColumn()));
}

QString tlTabelle::TextMatrix(long zeile, long spalte) const {
    if (zeile == 0) {
        const QTableWidgetItem* h = m_table->horizontalHeaderItem(int(spalte));
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* i = m_table->item(int(zeile - 1), int(spalte));
    return i ? i->text() : QString();
}

void tlTabelle::SetTextMatrix(long zeile, long spalte, const QString& text) {
    if (spalte < 0 || spalte >= m_table->columnCount() || zeile < 0 || zeile > Zeilen()) return;
    if (zeile == 0) {
        m_table->setHorizontalHeaderItem(int(spalte), new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* i = m_table->item(int(zeile - 1), int(spalte))) i->setText(text);
    else m_table->setItem(int(zeile - 1), int(spalte), new QTableWidgetItem(text));
}

void tlTabelle::SetEditierbar(bool on) {
    // The row in edit is taken back, not saved, when editing is switched off.
    if (!on && EditMode()) DiscardRow();
    m_editierbar = on;
}

QString tlTabelle::Tastenhinweis() const { return m_hint->text(); }

void tlTabelle::SetTastenhinweis(const QString& text) {
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

QLineEdit* tlTabelle::EditBox() const {
    if (auto* e = qobject_cast<QLineEdit*>(m_editor)) return e;
    // A combo box without free text has no line edit, so the result is null although an editor is
    // open.
    if (auto* c = qobject_cast<QComboBox*>(m_editor)) return c->lineEdit();
    return nullptr;
}

void tlTabelle::LayoutLaden(const QString& key) {
    for (int c = 0; c < m_table->columnCount(); ++c) {
        const QString v = Common().RegRead(RegRoot::CurrentUser, key, QStringLiteral("Spalte%1").arg(c + 1));
        bool ok = false;
        const int twips = v.toInt(&ok);
        // A value that is missing, not a number or not positive leaves the column's width as it
        // is.
        if (ok && twips > 0) m_table->setColumnWidth(c, Units::TwipsToPixelsX(twips));
    }
}

void tlTabelle::LayoutSpeichern(const QString& key) {
    // A folder that refuses the first width refuses the rest: the user has been told once.
    for (int c = 0; c < m_table->columnCount(); ++c)
        if (!Common().RegWrite(RegRoot::CurrentUser, key, QStringLiteral("Spalte%1").arg(c + 1),
                               QString::number(Units::PixelsToTwipsX(m_table->columnWidth(c)))))
            break;
}

bool tlTabelle::CellEditable(int col) const {
    // Columns outside the field list count as not editable, so callers may pass -1 or a number
    // past the end.
    if (col < 0 || col >= m_felder.size()) return false;
    return !m_felder.at(col)->ReadOnly();
}

// The search starts behind col, so -1 covers the whole row. The result is -1 when nothing editable
// follows.
int tlTabelle::NextEditable(int col) const {
    for (int c = col + 1; c < m_table->columnCount(); ++c)
        if (CellEditable(c)) return c;
    return -1;
}

bool tlTabelle::BeginEdit(int row, int col) {
    if (!m_editierbar || row < 1 || row > Zeilen()) return false;
    // Moving to another row first saves the one in edit. If the owner rejects it, that row stays
    // open and the new one is not started.
    if (m_editRow != 0 && m_editRow != row && !SaveRow()) return false;
    bool okay = true;
    long spalte = col;
    // The owner may refuse or choose another column. This is asked for each cell, also when moving
    // within the row, and before a new row is backed up, so a refusal leaves nothing to undo.
    Q_EMIT Bearbeiten(row, okay, spalte);
    if (!okay) return false;
    col = int(spalte);
    // A read-only column passes the edit to the next editable one on its right, then to the first
    // in the row. With only column 1 editable, a request for column 2 finds nothing behind it and
    // ends in column 1.
    if (!CellEditable(col)) col = NextEditable(col);
    if (col < 0) col = NextEditable(-1);
    if (col < 0) return false;
    // The backup is taken once per row, not per cell, so that DiscardRow can also undo cells that
    // were already committed on the way.
    if (m_editRow == 0) {
        m_editRow = row;
        m_backup.clear();
        for (int c = 0; c < m_table->columnCount(); ++c) m_backup << TextMatrix(row, c);
        Q_EMIT EditON(row);
    }
    if (m_editor && m_editorCol == col && m_table->currentRow() == row - 1) return true;  // already open
    if (!m_table->item(row - 1, col)) m_table->setItem(row - 1, col, new QTableWidgetItem());
    // The current cell moves before the editor opens, because Qt commits and closes an editor
    // still open in the cell being left.
    m_table->setCurrentCell(row - 1, col);
    m_table->edit(m_table->model()->index(row - 1, col));
    return true;
}

void tlTabelle::OnEditorOpened(QWidget* editor, int row, int col, QString& text) {
    // The editor is registered before EnterCell goes out, so that its handler can already reach it
    // through EditBox.
    m_editor = editor;
    m_editorCol = col;
    // Installed after the view's own filter, so the table sees the editor's keys first.
    editor->installEventFilter(this);
    Q_EMIT EnterCell(row, col, text);
}

void tlTabelle::OnEditorClosed(int row, int col, QString& text) { Q_EMIT LeaveCell(row, col, text); }

// Emits the delegate's signals, to which the view responds: commitData leads to setModelData and
// closeEditor to destroyEditor. Without commit the cell keeps its text and LeaveCell is not sent.
// The local pointer is needed because destroyEditor clears m_editor on the way.
void tlTabelle::CloseEditor(bool commit) {
    QWidget* editor = m_editor;
    if (!editor) return;
    if (commit) Q_EMIT m_delegate->commitData(editor);
    Q_EMIT m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editor = nullptr;
    m_editorCol = -1;
    // Keys must go on reaching the table's filter after the editor has gone.
    m_table->setFocus();
}

bool tlTabelle::SaveRow() {
    // With no row in edit there is nothing to refuse, so callers can use the result as permission
    // to go on.
    if (m_editRow == 0) return true;
    // Closing the editor clears m_editorCol, so the column is kept to reopen the same cell if the
    // check fails.
    const int col = m_editorCol;
    CloseEditor(true);
    long fehler = 0;
    QString meldung;
    // The check comes after the commit so that it covers the text just typed. An error above 0
    // keeps the row in edit with its backup, so the user can correct it or still discard it.
    Q_EMIT Pruefen(Zeilen(), fehler, meldung);
    if (fehler > 0) {
        if (!meldung.isEmpty()) Common().MsgBox(meldung, 48);
        if (col >= 0) BeginEdit(m_editRow, col);
        return false;
    }
    // A new row counts as changed even when it was left empty; other rows are compared with the
    // backup. Typing a value and then restoring it is therefore no change.
    bool changed = m_newRow;
    for (int c = 0; c < m_table->columnCount() && !changed; ++c)
        changed = TextMatrix(m_editRow, c) != m_backup.value(c);
    if (changed) m_geaendert = true;
    const long row = m_editRow;
    // The edit state ends before the signals go out, so their handlers find no row in edit.
    // Speichern is sent for an unchanged row too, with changed telling the difference.
    m_editRow = 0;
    m_newRow = false;
    Q_EMIT EditOFF(row, true);
    Q_EMIT Speichern(Zeilen(), changed);
    return true;
}

void tlTabelle::DiscardRow() {
    if (m_editRow == 0) return;
    CloseEditor(false);
    const long row = m_editRow;
    // A new row has no earlier state to return to and is removed. In other rows every column is
    // restored, including those the owner calculated during the edit.
    if (m_newRow) {
        m_table->removeRow(int(row - 1));
    } else {
        for (int c = 0; c < m_table->columnCount(); ++c) SetTextMatrix(row, c, m_backup.value(c));
    }
    m_editRow = 0;
    m_newRow = false;
    Q_EMIT EditOFF(row, false);
}

void tlTabelle::AddRow() {
    if (!m_editierbar || m_table->columnCount() == 0) return;
    if (EditMode() && !SaveRow()) return;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int c = 0; c < m_table->columnCount(); ++c) m_table->setItem(row, c, new QTableWidgetItem());
    // The flag is set before BeginEdit so that handlers it calls already meet the row as new. With
    // 3 rows present, the new one has index 3 and is edited as row 4; if the edit is refused, it
    // goes again.
    m_newRow = true;
    if (!BeginEdit(row + 1, 0)) {
        m_table->removeRow(row);
        m_newRow = false;
    }
}

void tlTabelle::DeleteRow() {
    // The row number is taken before the question is shown. A row in edit must be saved or
    // discarded first.
    const long row = AktuelleZeile();
    if (!m_editierbar || EditMode() || row < 1) return;
    if (Common().MsgBox(QStringLiteral("Möchten Sie diese Zeile löschen?"), MB::YesNo | MB::Question | MB::DefaultButton2,
                        QStringLiteral("Zeile löschen")) != MB::IdYes)
        return;
    m_table->removeRow(int(row - 1));
    m_geaendert = true;
}

// Returns true for a key that is used up here, which then reaches neither the table nor the
// editor. The codes are Windows virtual key codes, with F1 to F12 at 0x70 to 0x7B, so code - 0x6F
// gives the numbers 1 to 12.
bool tlTabelle::HandleKey(QKeyEvent& e, bool inEditor) {
    const int code = ControlKeys::KeyCode(e);
    const int shift = ControlKeys::Shift(e);
    const bool fkey = code >= 0x70 && code <= 0x7B;
    const int col = inEditor ? m_editorCol : m_table->currentColumn();
    if (EditMode()) {
        // F10 and Escape are taken before the general function key branch and so are not reported
        // as FTaste. The key is used up even if the save is refused.
        if (code == 0x79) return SaveRow(), true;  // F10
        if (code == 0x1B) return DiscardRow(), true;
        if (fkey) {
            Q_EMIT FTaste(m_editRow, col, code - 0x6F);
            return true;
        }
        if (inEditor && (code == 0x0D || code == 0x09)) {
            const bool back = e.key() == Qt::Key_Backtab || (shift & 1);
            // Row and column are held in locals because closing the editor clears m_editorCol and
            // runs the owner's handlers.
            const long row = m_editRow;
            CloseEditor(true);
            int next = -1;
            if (back) {
                for (int c = col - 1; c >= 0 && next < 0; --c)
                    if (CellEditable(c)) next = c;
            } else {
                next = NextEditable(col);
            }
            // With column 2 read-only, Enter in column 1 goes to 3 and going back from 3 leads to
            // 1. At either end no cell opens, although BeginEdit would start over from the first
            // column; the row stays in edit with the focus on the table.
            if (next >= 0) BeginEdit(int(row), next);
            return true;
        }
        // Enter or F2 on the table opens the cell again, but only within the row being edited.
        if (!inEditor && (code == 0x0D || code == 0x71) && AktuelleZeile() == m_editRow)
            return BeginEdit(m_editRow, col), true;
    } else if (!inEditor) {
        if (code == 0x0D) return Q_EMIT Weiter(), true;
        if (code == 0x1B) return Q_EMIT Abbrechen(0, 0), true;
        if (code == 0x28 && shift == 2) {
            if (Zeilen() > 0) m_table->setCurrentCell(int(Zeilen() - 1), qMax(0, col));
            return true;
        }
        // Down on the last row adds one. An empty table qualifies as well, since 0 >= 0, and gets
        // its first row this way.
        if (code == 0x28 && shift == 0 && AktuelleZeile() >= Zeilen()) return AddRow(), true;
        if (code == 0x2E && shift == 2) return DeleteRow(), true;
        if (code == 0x71 && AktuelleZeile() > 0) return BeginEdit(int(AktuelleZeile()), qMax(0, col)), true;
        if (fkey) {
            long count = Zeilen(), pointer = AktuelleZeile();
            bool refresh = false;
            Q_EMIT Funktion(count, pointer, code - 0x6F, refresh);
            // The handler moves the current row by changing pointer; a number outside the table is
            // ignored. A changed count is not read back.
            if (pointer != AktuelleZeile()) SetAktuelleZeile(pointer);
            if (refresh) m_table->viewport()->update();
            return true;
        }
    }
    // A character typed on a cell starts its edit and goes into the edit box.
    if (!inEditor && !e.text().isEmpty() && e.text().at(0).isPrint() && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        AktuelleZeile() > 0) {
        // The typed character replaces the cell's text. A list without free text has no edit box,
        // so it just opens, and the key is used up even when BeginEdit refuses.
        if (BeginEdit(int(AktuelleZeile()), qMax(0, col)) && m_editor) {
            if (QLineEdit* box = EditBox()) {
                box->clear();
                box->insert(e.text());
            }
        }
        return true;
    }
    return false;
}

bool tlTabelle::eventFilter(QObject* watched, QEvent* event) {
    return QtEdge::Call("tlTabelle", "eventFilter", false, [&]() -> bool {
        if (event->type() == QEvent::KeyPress) {
            // An editor that the table no longer refers to is treated as foreign, so its remaining
            // keys do not steer the table.
            const bool inEditor = watched != m_table && watched == m_editor;
            if ((watched == m_table || inEditor) && HandleKey(*static_cast<QKeyEvent*>(event), inEditor)) return true;
        }
        return QWidget::eventFilter(watched, event);
    });
}
