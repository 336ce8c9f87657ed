// The list window's design, rows, columns, check boxes, icons, tabs and protocol members.
#include "lists/frmList.h"

#include "core/Fehlerwacht.h"
#include "core/StepRunner.h"
#include "lists/ListModel.h"
#include "platform/base/QtEdge.h"
#include "platform/base/TLError.h"
#include "platform/base/clsEnvironment.h"
#include "platform/widgets/MdiFrame.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"
#include "shell/ImageList.h"
#include "shell/clsExtraButtons.h"
#include "wizard/TwipGeometry.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

namespace {
// The error a list view reports for a key that is already used.
constexpr long kKeyNotUnique = 35602;
}  // namespace

// The three fixed buttons land in m_buttons in the order close, preview, print; SetPrintButtons,
// Schliessen and Drucken rely on the indexes 0, 1 and 2. Many setters only store their value until
// m_loaded is set.
frmList::frmList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmList"));
    m_model = new ListModel(this);
    m_picHinweis = new QWidget(this);
    // Without this fill the window colour that SetHinweisCritical puts into the palette would not
    // be painted behind the label.
    m_picHinweis->setAutoFillBackground(true);
    m_lblHinweis = new QLabel(QStringLiteral("Akten werden bearbeitet, bitte ein wenig Geduld"), m_picHinweis);
    // Plain text keeps characters such as < in a hint from being taken for markup.
    m_lblHinweis->setTextFormat(Qt::PlainText);
    m_lblAnzahl = new QLabel(QStringLiteral("Anzahl"), this);
    m_lblAnzahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tabs = new QTabBar(this);
    m_tabs->hide();
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lstListe"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A stretched last section would change its width with the window, so the width set for it
    // would not hold; the minimum of 0 below lets a column shrink to nothing, as HideColumn needs.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setMinimumSectionSize(0);
    m_list->header()->setSectionsClickable(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lblInfo = new QLabel(QStringLiteral("Info"), this);
    m_lblInfo->setWordWrap(true);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_panel = new QLabel(m_status);
    m_status->addWidget(m_panel, 1);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, QtEdge::Slot("frmList", "timeout", [this] { Q_EMIT Timer(); }));

    const QString captions[3] = {Common().RtmText(7), Common().RtmText(101), Common().RtmText(100)};
    const QString tips[3] = {QStringLiteral("Fenster schließen"), QStringLiteral("Vorschau"), QStringLiteral("Drucken")};
    for (int k = 0; k < 3; ++k) {
        auto* b = new QPushButton(captions[k], this);
        b->setToolTip(tips[k]);
        b->setAutoDefault(false);
        Tw::Move(b, 0, 0, 1215, 340);
        b->installEventFilter(this);
        // The slot captures this copy by value; it equals the position of the button in m_buttons.
        const long index = k;
        connect(b, &QPushButton::clicked, this, QtEdge::Slot("frmList", "cmdButtons_Click", [this, index] { cmdButtons_Click(index); }));
        m_buttons.push_back(b);
    }
    // An item view gets keys itself but mouse and drop events through its viewport, so the filter
    // has to sit on both.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_list->viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, QtEdge::Slot("frmList", "HeaderClicked", [this](int s) { HeaderClicked(s); }));
    connect(m_list, &QTreeView::customContextMenuRequested, this, QtEdge::Slot("frmList", "ContextMenu", [this](const QPoint& p) { ContextMenu(p); }));
    // Model rows count from 0, the signals from 1. Row count and cursor are read again after
    // ItemClick, because a handler may have changed the list; with no current row GridClick is not
    // sent.
    connect(m_list, &QTreeView::clicked, this, QtEdge::Slot("frmList", "clicked", [this](const QModelIndex& i) {
        Q_EMIT ItemClick(i.row() + 1);
        UpdateCountLabel();
        if (GridRows() > 0 && Row() > 0) Q_EMIT GridClick(Row());
    }));
    connect(m_list, &QTreeView::doubleClicked, this, QtEdge::Slot("frmList", "doubleClicked", [this] {
        if (GridRows() > 0 && Row() > 0) Q_EMIT GridDblClick(Row());
    }));
    // Adding, removing or selecting tabs in code also fires currentChanged; m_tabBuilding keeps
    // those changes away from TabChanged.
    connect(m_tabs, &QTabBar::currentChanged, this, QtEdge::Slot("frmList", "currentChanged", [this](int i) {
        if (!m_tabBuilding) TabChanged(i);
    }));
}

// A window that is still loaded is unloaded here, with m_unloading set beforehand so that Unload
// runs with the flag already on. The frame is dropped last.
frmList::~frmList() {
    if (m_loaded) {
        m_unloading = true;
        Unload();
    }
    MdiFrame::Drop(this);
}

QWidget* frmList::OuterWindow() const {
    return MdiFrame::Outer(this);
}

QPushButton* frmList::cmdButtons(long i) const { return i >= 0 && i < ButtonCount() ? m_buttons[std::size_t(i)] : nullptr; }

// ---- settings

void frmList::SetFRMCAPTION(const QString& c) {
    m_caption = c;
    if (m_loaded) setWindowTitle(c);
}

// Before loading the text is only stored. Afterwards the layout runs again, as the wrapped label
// may need a different number of lines.
void frmList::SetInfo(const QString& text) {
    m_info = text;
    if (m_loaded) {
        m_lblInfo->setText(text);
        Form_Resize();
    }
}

void frmList::SetPanelText(const QString& text) {
    m_panelText = text;
    m_panel->setText(text);
}

// The text may carry a tool tip behind the help separator: "A", separator, "B" shows A in the
// label and B as the tip. Before loading only m_hinweis is kept; ShowLabels passes it through here
// again.
void frmList::SetHinweistext(const QString& text) {
    m_hinweis = text;
    if (!m_loaded) return;
    const QString sep = Env().HelpSep();
    const int at = text.indexOf(sep);
    if (at >= 0) {
        m_lblHinweis->setText(text.left(at));
        if (m_tips) m_tips->AddTool(m_picHinweis, 128, text.mid(at + sep.size()));
        else m_picHinweis->setToolTip(clsToolTips::PlainTip(text.mid(at + sep.size())));
    } else {
        m_lblHinweis->setText(text);
        if (m_tips) m_tips->RemoveTool(m_picHinweis);
        // The widget's own tip is cleared even if m_tips exists, since it may have been set while
        // m_tips was still null.
        m_picHinweis->setToolTip(QString());
    }
    m_lblHinweis->adjustSize();
}

void frmList::SetHinweisCritical(bool on) {
    m_hinweisCritical = on;
    // Each call starts from the window's own palette, so switching off brings the ordinary colours
    // back without saving them anywhere.
    QPalette p = palette();
    if (on) {
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    }
    m_picHinweis->setPalette(p);
    m_lblHinweis->setPalette(p);
}

// The left mark can go because CreateColumnHeaders aligns left when it finds neither > nor ^;
// those two stay in the format for it to read.
void frmList::SetFORMATSTRING(const QString& f) { m_format = QString(f).remove(QLatin1Char('<')); }

void frmList::SetPrintButtons(bool on) {
    m_printButtons = on;
    m_buttons[1]->setVisible(on);
    m_buttons[2]->setVisible(on);
    if (m_loaded) Form_Resize();
}

void frmList::SetMitSuchen(bool on) {
    m_mitSuchen = on;
    // m_searchButton holds what AddButton returned, and 0 stands for no button yet, so switching
    // the search on repeatedly does not add another button.
    if (on && m_searchButton == 0)
        m_searchButton = AddButton(QStringLiteral("S&uchen (F3)"),
                                   QStringLiteral("Suche in allen Datensätzen (F3 = Suchen oder Weitersuchen)"), -1);
}

// The selection mode of the view is the only record of this setting; there is no separate flag to
// keep in step.
bool frmList::MultiSelect() const { return m_list->selectionMode() == QAbstractItemView::ExtendedSelection; }

void frmList::SetMultiSelect(bool on) {
    m_list->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void frmList::SetStyle(int bit, bool on) {
    // The styles reach the list once, when the window loads.
    if (on) m_styles |= bit;
    else m_styles &= ~bit;
}

// Bit 0x20 selects whole rows instead of single cells, 0x1 draws the lines and 0x4 shows check
// boxes, so 0x25 turns on all three. Without 0x20 the row selection set in the constructor is
// replaced.
void frmList::ApplyStyles() {
    m_list->setSelectionBehavior(m_styles & 0x20 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // An item rule for the lines drops the style's selection painting: the selected row then
    // gets white text on white. The selected rule paints it as the style would.
    m_list->setStyleSheet(m_styles & 0x1 ? QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); "
                                                          "border-bottom: 1px solid palette(mid); }"
                                                          "QTreeView::item:selected { background: palette(highlight); "
                                                          "color: palette(highlighted-text); }")
                                         : QString());
    m_model->SetCheckBoxes(m_styles & 0x4);
}

void frmList::SetSorted(bool on) {
    m_sorted = on;
    if (m_loaded) m_model->SetSorting(on);
}

// Rows sorted by the owner must not be reordered by the model, so its sorting goes off. Clearing
// this setting does not turn the model's sorting on again.
void frmList::SetSortedExtern(bool on) {
    m_sortedExtern = on;
    if (on) SetSorted(false);
}

// 0 means ascending and 1 descending; an externally sorted list reports 0 whatever the model
// holds.
long frmList::SortOrder() const {
    if (m_sortedExtern) return 0;
    return m_model->SortOrder() == Qt::DescendingOrder ? 1 : 0;
}

// Ignored while the list is unsorted. The sort column stays, and the order is clamped first: 5
// becomes 1 and sorts descending, -3 becomes 0 and sorts ascending.
void frmList::SetSortOrder(long order) {
    if (!m_sorted) return;
    m_model->SortBy(m_model->SortColumn(), qBound(0L, order, 1L) ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// This column number counts from 0, unlike those of CellText or HideColumn. A result of 0
// therefore means either the first column or an unsorted list.
long frmList::SortSpalte() const { return m_sorted ? m_model->SortColumn() : 0; }

void frmList::SetSortSpalte(long index) {
    // Takes the same path as a click on the header. The index is clamped, so with four columns 9
    // becomes 3, and with no columns it becomes 0.
    if (!m_sorted) return;
    HeaderClicked(int(qBound(0L, index, qMax(0L, GridCols() - 1))));
}

// ---- rows and columns

void frmList::CreateColumnHeaders(const QString& format) {
    // The columns are built from the format, which a non-empty argument replaces for later calls
    // too. Widths are read before the columns are set and applied after it, when the header has
    // the sections they belong to.
    Fehlerwacht::Instance().CallStack(QStringLiteral("[frmList] Public Sub CreateColumnHeaders(Optional FORMATSTRING As String)"));
    if (!format.isEmpty()) Fehlerwacht::Instance().CallStackParam(QStringLiteral("FORMATSTRING"), format);
    bool apply = false;
    QStringList captions;
    Procedure(QStringLiteral("frmList"), QStringLiteral("CreateColumnHeaders"))
        .Run({{50000, [&] { if (!format.isEmpty()) SetFORMATSTRING(format); }},
              {50010, [&] {
                   // Splitting an empty format would still give one entry and so a column without
                   // a caption; leaving here keeps the present columns.
                   if (m_format.isEmpty()) Procedure::Leave();
                   captions = m_format.split(Env().ListSep());
               }},
              {50020, [&] { apply = ReadColWidth(long(captions.size())); }},
              {50030, [&] {
                   QList<ListModel::Column> cols;
                   for (const QString& c : captions) {
                       // The marks can stand anywhere in an entry and are cut from the caption:
                       // ">Betrag" gives Betrag aligned right, "^Art" gives Art centred. With both
                       // marks present > wins.
                       ListModel::Column col;
                       col.caption = QString(c).remove(QLatin1Char('>')).remove(QLatin1Char('^'));
                       col.align = c.contains(QLatin1Char('>')) ? Qt::AlignRight
                                   : c.contains(QLatin1Char('^')) ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
                       cols << col;
                   }
                   m_model->SetColumns(cols);
                   // A provisional width of 100 twips for each character of the caption, so Betrag
                   // gets 600. Stored widths replace it in the next step if there are any.
                   for (int i = 0; i < cols.size(); ++i)
                       m_list->setColumnWidth(i, Units::TwipsToPixelsX(100 * int(cols.at(i).caption.size())));
               }},
              {50040, [&] {
                   m_widthsStored = apply;
                   if (apply) ApplyColWidths();
               }}});
}

// Position counts from 1; below 1 the model gets -1 instead of a row, while 3 becomes model row 2.
// A refused key is reported in a message box and not thrown, so the caller carries on without the
// row.
void frmList::EintragHinzufuegen(const QStringList& daten, const QString& satzSchluessel, long position, long imageIndex) {
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmList] Public Sub EintragHinzufuegen(ByRef Daten() As String, Optional ByVal SatzSchluessel "
                                "As String, Optional ByVal Position As Long, Optional ByVal ImageIndex As Long)"));
    if (imageIndex) fw.CallStackParam(QStringLiteral("ImageIndex"), qlonglong(imageIndex));
    if (position) fw.CallStackParam(QStringLiteral("Position"), qlonglong(position));
    if (!satzSchluessel.isEmpty()) fw.CallStackParam(QStringLiteral("SatzSchluessel"), satzSchluessel);
    fw.CallStackParam(QStringLiteral("Daten()"), daten);
    Procedure(QStringLiteral("frmList"), QStringLiteral("EintragHinzufuegen"))
        .Run({{50000, [&] {
                   if (daten.isEmpty())
                       throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Datenfeld ist nicht dimensioniert"),
                                     QStringLiteral("frmList:EintragHinzufuegen"));
               }},
              {50010, [&] {
                   ListModel::Row row;
                   // k is the last cell index to keep. With three columns, five values give k = 2
                   // and the surplus is dropped; two values give k = 1 and a short row. Before any
                   // columns exist one value is kept. The previous step has ruled out an empty
                   // array, which would make k -1.
                   const int k = int(qMin<qsizetype>(qMax(0L, GridCols() - 1), daten.size() - 1));
                   row.cells = daten.mid(0, k + 1);
                   row.key = satzSchluessel;
                   row.icon = imageIndex >= 1 ? int(imageIndex) : 0;
                   if (!m_model->Insert(position < 1 ? -1 : int(position - 1), std::move(row))) {
                       const QString cr = QStringLiteral("\r");
                       Common().MsgBox(QStringLiteral("Der Eintrag \"") + daten.at(0) +
                                           QStringLiteral("\" konnte nicht zur Liste hinzugefügt werden.") + cr +
                                           QStringLiteral("Fehler ") + QString::number(kKeyNotUnique) +
                                           QStringLiteral(": Der Schlüssel ist in der Auflistung nicht eindeutig.") + cr +
                                           QStringLiteral("Eventuell sollen hier zu viele Datensätze angezeigt werden. Falls "
                                                          "möglich, löschen Sie überflüssige Daten."),
                                       16, windowTitle());
                   }
               }},
              {50020, [&] {
                   // The first row becomes the current one, so Row() is no longer 0 and the
                   // functions that need a current row work at once.
                   if (m_model->Count() == 1) m_list->setCurrentIndex(m_model->index(0, 0));
                   UpdateCountLabel();
               }}});
}

void frmList::RemoveItem(long index, bool removeAll) {
    // Index counts from 1 and must exist unless removeAll is set. An empty list is left before the
    // index is checked, so there no index raises an error.
    Fehlerwacht& fw = Fehlerwacht::Instance();
    fw.CallStack(QStringLiteral("[frmList] Public Sub RemoveItem(ByVal Index As Long, Optional ByVal RemoveAll As Boolean)"));
    if (removeAll) fw.CallStackParam(QStringLiteral("RemoveAll"), true);
    fw.CallStackParam(QStringLiteral("Index"), qlonglong(index));
    Procedure(QStringLiteral("frmList"), QStringLiteral("RemoveItem"))
        .Run({{50000, [&] {
                   if (m_model->Count() == 0) Procedure::Leave();
                   if (removeAll) {
                       m_model->Clear();
                   } else {
                       if (index < 1 || index > GridRows())
                           throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Index außerhalb des gültigen Bereichs"));
                       m_model->Remove(int(index - 1));
                       // The cursor goes to the row that moved up into the gap, or to the new last
                       // row. Of five rows, removing 2 leaves it on 2, removing 5 puts it on 4;
                       // after the only row has gone it is not set.
                       if (index < GridRows() + 1 && index <= GridRows()) SetCursorToRow(index);
                       else if (GridRows() > 0) SetCursorToRow(GridRows());
                   }
               }},
              {50010, [&] { UpdateCountLabel(); }}});
}

void frmList::Clear(bool enableWindowUpdate) {
    // With true, painting stops while the rows go and is switched on again afterwards. With false
    // the update state is left alone, so a caller that has suspended painting for a longer refill
    // keeps it suspended.
    if (enableWindowUpdate) m_list->setUpdatesEnabled(false);
    m_model->Clear();
    if (enableWindowUpdate) m_list->setUpdatesEnabled(true);
    UpdateCountLabel();
}

void frmList::UpdateRow(long index, const QStringList& daten) {
    if (daten.isEmpty() || GridRows() == 0) return;
    // The index is clamped, not refused: in a list of five rows 0 changes row 1 and 9 changes row
    // 5.
    const int r = int(qBound(1L, index, GridRows())) - 1;
    // A sorted list keeps its order: the row moves to the place of its new text.
    m_model->SetRow(r, daten);
}

void frmList::UpdateCell(long zeile, long spalte, const QString& wert) {
    if (GridRows() == 0) return;
    // Rows are clamped at both ends, but columns only at the lower one: column 0 writes to the
    // first, while a column past the last is ignored.
    const int r = int(qBound(1L, zeile, GridRows())) - 1;
    const long c = qMax(1L, spalte);
    if (c > GridCols()) return;
    m_model->SetCell(r, int(c - 1), wert);
}

// Reading clamps row and column to the nearest existing cell, whereas SetCellText refuses numbers
// out of range with a message and writes nothing.
QString frmList::CellText(long row, long col) const {
    if (GridRows() == 0 || GridCols() == 0) return {};
    return m_model->Cell(int(qBound(1L, row, GridRows())) - 1, int(qBound(1L, col, GridCols())) - 1);
}

void frmList::SetCellText(long row, long col, const QString& text) {
    if (col < 1 || col > GridCols()) {
        Common().MsgBox(QStringLiteral("Ungültige Spalte ") + QString::number(col), 64, QStringLiteral("Saldoblick"));
        return;
    }
    if (row < 1 || row > GridRows()) {
        Common().MsgBox(QStringLiteral("Ungültige Zeile ") + QString::number(row), 64, QStringLiteral("Saldoblick"));
        return;
    }
    m_model->SetCell(int(row - 1), int(col - 1), text);
}

// Fills feld with one entry per column: empty strings if leer is set, otherwise the cells of the
// row at index, clamped to the list. imageIndex is written only for a real row in a list with
// icons, so the caller should preset it.
void frmList::GibDatensatz(long index, QStringList& feld, bool leer, long* imageIndex) const {
    feld.clear();
    const int cols = int(GridCols());
    // Without a current row a real record is not delivered even if index is given, and feld stays
    // empty; an empty record is still built below.
    if (Row() > 0) {
        const long r = leer ? index : qBound(1L, index, GridRows());
        for (int c = 0; c < cols; ++c) feld << (leer ? QString() : m_model->Cell(int(r - 1), c));
        if (!leer && imageIndex && m_model->HasIcons()) *imageIndex = m_model->At(int(r - 1)).icon;
    } else if (leer) {
        for (int c = 0; c < cols; ++c) feld << QString();
    }
}

// Returns the caption without its alignment marks; the column is clamped and an empty string comes
// back while there are no columns.
QString frmList::ColumnHeader(long col) const {
    if (GridCols() == 0) return {};
    return m_model->Columns().at(int(qBound(1L, col, GridCols())) - 1).caption;
}

// A wrong column throws here instead of being clamped, as otherwise a neighbouring column would
// vanish.
void frmList::HideColumn(long col) {
    if (col < 1 || col > GridCols()) throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    m_list->setColumnWidth(int(col - 1), 0);
    m_list->setColumnHidden(int(col - 1), true);
    // The remembered width follows, so that it does not contradict the hidden column. m_widths can
    // be shorter than the column list, hence the size test.
    if (std::size_t(col - 1) < m_widths.size()) m_widths[std::size_t(col - 1)] = 0;
}

void frmList::ShowColumn(long col) {
    if (col < 1 || col > GridCols()) throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    const int c = int(col - 1);
    // A column the user has dragged below 100 twips counts as hidden too and comes back 1000 twips
    // wide; a wider visible one keeps its width.
    if (m_list->isColumnHidden(c) || Units::PixelsToTwipsX(m_list->columnWidth(c)) < 100) {
        m_list->setColumnHidden(c, false);
        m_list->setColumnWidth(c, Units::TwipsToPixelsX(1000));
        // m_widths holds pixels here, so the width is read back from the view and not taken from
        // the twips above.
        if (std::size_t(c) < m_widths.size()) m_widths[std::size_t(c)] = m_list->columnWidth(c);
    }
}

long frmList::GridRows() const { return m_model->Count(); }
long frmList::GridCols() const { return long(m_model->Columns().size()); }

// Counts from 1; 0 means no current row, which callers test before they use it as an index.
long frmList::Row() const {
    const QModelIndex i = m_list->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

QString frmList::RowKey(long row) const { return row >= 1 && row <= GridRows() ? m_model->At(int(row - 1)).key : QString(); }

// Model row 0 becomes 1, so a model result of -1 comes out as 0, a number no row has.
long frmList::RowOfKey(const QString& key) const { return long(m_model->RowOfKey(key)) + 1; }

// A row that does not exist is ignored, so the cursor stays where it is. The count label is
// refreshed here because it shows the current row.
void frmList::SetCursorToRow(long row) {
    if (row < 1 || row > GridRows()) return;
    const QModelIndex i = m_model->index(int(row - 1), 0);
    m_list->setCurrentIndex(i);
    m_list->scrollTo(i);
    UpdateCountLabel();
}

void frmList::SetFocusToListView() { Common().SafeSetFocus(m_list); }

bool frmList::IsSelected(long row) const {
    if (GridRows() == 0) return false;
    return m_list->selectionModel()->isRowSelected(int(qBound(1L, row, GridRows())) - 1, QModelIndex());
}

long frmList::SelectedCount() const {
    const long n = long(m_list->selectionModel()->selectedRows().size());
    return MultiSelect() ? n : qMin(n, 1L);
}

// Check marks are not clamped like cell access: a wrong number would otherwise read or mark a
// different row.
void frmList::CheckRow(long row) const {
    if (row < 1 || row > GridRows()) throw TLError(TLErr::SubscriptOutOfRange, QStringLiteral("Index außerhalb des gültigen Bereichs"));
}

bool frmList::Checked(long index) const {
    CheckRow(index);
    // Without check boxes no row shows the unchecked box.
    return !CheckBoxes() || m_model->At(int(index - 1)).checked;
}

void frmList::SetChecked(long index, bool state) {
    CheckRow(index);
    m_model->SetChecked(int(index - 1), state);
}

// Because Checked answers true when there are no check boxes, a list of four rows without them
// counts four.
long frmList::CheckedCount() const {
    long n = 0;
    for (long r = 1; r <= GridRows(); ++r) n += Checked(r) ? 1 : 0;
    return n;
}

void frmList::SortList(bool sortieren) {
    // Sorting starts over in ascending order on the column the model already uses, even if the
    // last order was descending.
    if (sortieren) m_model->SortBy(m_model->SortColumn(), Qt::AscendingOrder);
    else m_model->SetSorting(false);
}

void frmList::AddImages(long abIndex, long bisIndex) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[frmList] Public Sub AddImages(ByVal AbIndex As Long, ByVal BisIndex As Long)"));
    QList<QIcon> icons;
    // Calling with 0 and 0 hands the model an empty set, which removes the icons. Numbers without
    // a picture are skipped and later ones move up: for 10 to 12 with 11 lacking, 12 becomes the
    // second icon.
    if (abIndex != 0 || bisIndex != 0)
        for (long n = abIndex; n <= bisIndex; ++n) {
            const QPixmap p = ImageList::OwnIcon(int(n), 16);
            if (!p.isNull()) icons << QIcon(p);
        }
    m_model->SetIcons(icons);
}

long frmList::IconNr() const { return m_model->HasIcons() && Row() > 0 ? m_model->At(int(Row() - 1)).icon : 0; }

void frmList::InitTabStrip(const QString& headerCaptions) {
    Fehlerwacht::Instance().CallStack(QStringLiteral("[frmList] Public Sub InitTabStrip(ByVal HeaderCaptions As String)"));
    Fehlerwacht::Instance().CallStackParam(QStringLiteral("HeaderCaptions"), headerCaptions);
    const QStringList entries = headerCaptions.isEmpty() ? QStringList() : headerCaptions.split(Env().ListSep());
    // An empty string clears only m_hasTabs; from then on SetTab no longer touches the bar.
    m_hasTabs = !entries.isEmpty();
    if (!m_hasTabs) return;
    m_tabBuilding = true;
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    for (const QString& e : entries) {
        // The part behind @ becomes the tool tip: "Offen@Nur offene Akten" gives a tab Offen with
        // the tip Nur offene Akten.
        const int at = e.indexOf(QLatin1Char('@'));
        const int i = m_tabs->addTab(at < 0 ? e : e.left(at));
        if (at >= 0) m_tabs->setTabToolTip(i, e.mid(at + 1));
    }
    m_tabs->setCurrentIndex(0);
    // TabChanged returns to this index to store widths, so it must name an existing tab of the new
    // bar before the guard is lifted.
    m_tabBefore = 0;
    m_tabBuilding = false;
    m_tabs->show();
    if (m_loaded) Form_Resize();
}

// Tabs count from 1 and are clamped: with three tabs, 7 selects the third. With raiseNoEvent the
// tab comes from indexBeiNoEvent and nummer is not used for it. Without tabs the number is merely
// remembered in m_lastTab.
void frmList::SetTab(long nummer, bool raiseNoEvent, long indexBeiNoEvent) {
    m_suppressTabEvent = raiseNoEvent;
    long chosen = nummer;
    if (m_hasTabs) {
        const long n = m_tabs->count();
        chosen = qBound(1L, raiseNoEvent ? indexBeiNoEvent : nummer, n);
        if (m_tabs->currentIndex() != int(chosen - 1)) m_tabs->setCurrentIndex(int(chosen - 1));
    }
    // TabChanged clears the flag itself, but it does not run if the wanted tab is already current;
    // left set, the flag would swallow the event of the user's next click.
    m_suppressTabEvent = false;
    m_lastTab = chosen;
}

void frmList::TabChanged(int index) {
    // The widths of the tab being left are stored first; a change that is not allowed is undone.
    if (m_noTabChange && m_tabBefore >= 0 && index != m_tabBefore) {
        m_tabBuilding = true;
        m_tabs->setCurrentIndex(m_tabBefore);
        m_tabBuilding = false;
        return;
    }
    const int now = index;
    m_tabBuilding = true;
    // The bar steps back for a moment so that SaveColWidths runs with the tab being left as the
    // current one; the guard keeps both steps from calling this method again.
    m_tabs->setCurrentIndex(m_tabBefore);
    SaveColWidths();
    m_tabs->setCurrentIndex(now);
    m_tabBuilding = false;
    m_tabBefore = now;
    if (!m_suppressTabEvent) {
        // The owner hears of the tab before the widths are applied, so ApplyColWidths works on the
        // columns and rows its handler may have set up.
        Q_EMIT TabstripClick(now + 1);
        if (GridRows() > 0 && Row() > 0) Q_EMIT GridClick(Row());
        Common().SafeSetFocus(m_list);
    }
    m_suppressTabEvent = false;
    ApplyColWidths();
    UpdateCountLabel();
    m_lastTab = now + 1;
}

void frmList::ShowLabels() {
    // Text set before loading was only stored; going through the setter splits off the tip and
    // sizes the label now.
    SetHinweistext(m_hinweis);
    m_panel->setText(m_panelText);
}

void frmList::UpdateCountLabel() {
    const long n = GridRows();
    // The label reads current/total, such as 3/12. With multiple selection, or in an empty list,
    // the first number is 0.
    const long cur = MultiSelect() || n == 0 ? 0 : Row();
    m_lblAnzahl->setText(QString::number(cur) + QLatin1Char('/') + QString::number(n));
    m_lblAnzahl->adjustSize();
    // The label has just changed its width, so its left edge is worked out anew to keep the right
    // edge 60 twips from the border: in a window of 6000 a label of 900 goes to 5040.
    if (m_loaded) Tw::Move(m_lblAnzahl, Tw::Width(this) - Tw::Width(m_lblAnzahl) - 60, Tw::Top(m_lblAnzahl));
}

// ---- protocol

std::optional<QVariant> frmList::Object(const QString& objType) {
    // A missing owner and one that throws give the same answer, nullopt, so an error in the owner
    // does not reach the asking side.
    if (!m_owner) return std::nullopt;
    try {
        return m_owner->Object(objType, this);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QVariant> frmList::Value(const QString& valType) {
    if (!m_owner) return std::nullopt;
    try {
        return m_owner->Value(valType, this);
    } catch (...) {
        return std::nullopt;
    }
}

QString frmList::MyVersion() {
    return QStringLiteral("1.17") + Env().ListSep() + QStringLiteral("13.04.2010") + Env().ListSep() + QStringLiteral("Velinor");
}

// The owner's version goes first; if it is absent, empty or throws, the window answers with its
// own.
std::optional<QString> frmList::Version() {
    if (m_owner) {
        try {
            if (auto v = m_owner->Version(); v && !v->isEmpty()) return v;
        } catch (...) {
        }
    }
    return MyVersion();
}

std::optional<long> frmList::FileCaps() {
    // No owner, no answer, -1 and an exception all end as 0, so callers get a plain number without
    // special cases.
    if (!m_owner) return 0L;
    try {
        const auto c = m_owner->FileCaps();
        return c && *c != -1 ? *c : 0L;
    } catch (...) {
        return 0L;
    }
}

// The owner can change action, which is passed on by reference. The result is true whatever the
// owner does, even if it throws.
bool frmList::FileOperation(long& action) {
    if (m_owner) try {
            m_owner->FileOperation(action);
        } catch (...) {
        }
    return true;
}

// Does not close anything itself: it sends the index of the close button, and what follows is up
// to whoever handles ButtonClick.
bool frmList::Schliessen() {
    Q_EMIT ButtonClick(0, -1);
    return true;
}

bool frmList::Drucken(bool preview) {
    // 1 and 2 are the positions of the preview and print buttons, so the handler treats the call
    // like a press of one of them.
    Q_EMIT ButtonClick(preview ? 1 : 2, -1);
    return true;
}

// The stored minimum is for the inner area; the frame is added because the result describes the
// whole window.
long frmList::MinWidth() { return m_minWidth + Tw::FrameWidth(this); }
long frmList::MinHeight() { return m_minHeight + Tw::FrameHeight(this); }

// Null if there is no owner or if the owner is not a QObject.
QObject* frmList::OwnerObject() const { return dynamic_cast<QObject*>(m_owner); }

void frmList::SetRegistryName(const QString& n) {
    m_registryName = n;
    // The window's place is filed under the same name, so both must change together.
    clsCommon::SetFormPlaceName(this, n);
}
