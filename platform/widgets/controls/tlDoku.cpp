/*
 * Lists the files of one folder in a details tree and an icon list, which share one sorted model
 * and one selection. SetPath watches the folder and reads it; a change on disk only raises
 * RefreshNeeded, and the rows stay as they are until Refresh or another call reads the folder
 * again. Commands work on the file SelectedFile returns, while adding, scanning, signing and the
 * owner's own commands leave as signals. The sort state is held in m_sortKey and m_sortOrder:
 * ApplySort hands it to header and proxy, and a click on the header writes it back.
 */
#include "platform/widgets/controls/tlDoku.h"

#include "platform/base/QtEdge.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/UrlOpener.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsToolTips.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The value a column sorts by.
constexpr int SortRole = Qt::UserRole + 1;
// The file's full path, stored on the name column only; a reader coming from another column has to
// step to ColName first.
constexpr int PathRole = Qt::UserRole + 2;

// Kilobytes are rounded up, so a file never looks smaller than it is: 1024 bytes give "1 KB", 1025
// give (1025 + 1023) / 1024 = "2 KB". Below 1024 the exact count is shown.
QString SizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 Bytes").arg(bytes);
    const qint64 kb = (bytes + 1023) / 1024;
    return QLocale(QLocale::German).toString(kb) + QStringLiteral(" KB");
}
}  // namespace

tlDoku::tlDoku(QWidget* parent) : QWidget(parent) {
    setProperty("HelpContextID", qlonglong(60040));
    m_model = new QStandardItemModel(0, 4, this);
    // The column numbers serve as sort keys as well, so this order has to match the row that Fill
    // builds.
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Typ"), QStringLiteral("Geändert am")});
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Sorting by the displayed text would put "2 KB" before "900 Bytes"; the separate role holds
    // the plain values.
    m_proxy->setSortRole(SortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_commandRow = new QWidget(this);
    m_commandLayout = new QHBoxLayout(m_commandRow);
    m_commandLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item of the row; AddCommand inserts its buttons before it, which
    // keeps them at the left.
    m_commandLayout->addStretch(1);
    m_commandRow->hide();
    layout->addWidget(m_commandRow);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    m_tree = new QTreeView(m_stack);
    m_tree->setObjectName(QStringLiteral("lvwDetails"));
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setModel(m_proxy);
    m_tree->setSortingEnabled(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setSectionsMovable(true);
    m_tree->header()->resizeSection(ColName, 220);
    // Taken after the default width is set and before anything else can change the header;
    // SetColumns returns to it when a stored layout cannot be used.
    m_defaultHeader = m_tree->header()->saveState();
    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("lvwIcons"));
    m_list->setModel(m_proxy);
    // Has to follow setModel, which gives the view a selection model of its own. With the shared
    // one a file stays selected when the view changes, and SelectedFile needs to ask the tree
    // only.
    m_list->setSelectionModel(m_tree->selectionModel());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_stack->addWidget(m_tree);
    m_stack->addWidget(m_list);

    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(m_tree), static_cast<QAbstractItemView*>(m_list)}) {
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives relative to the viewport; ShowContextMenu expects it relative to
        // this widget, hence the way through global coordinates.
        connect(v, &QWidget::customContextMenuRequested, this,
                QtEdge::Slot("tlDoku", "ShowContextMenu", [this, v](const QPoint& p) { ShowContextMenu(mapFromGlobal(v->viewport()->mapToGlobal(p))); }));
        connect(v, &QAbstractItemView::doubleClicked, this, QtEdge::Slot("tlDoku", "OpenSelected", [this](const QModelIndex&) { OpenSelected(); }));
        v->setDragEnabled(false);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        // Mouse and drop events reach the viewport of an item view, so the filter sits there and
        // not on the view.
        v->viewport()->installEventFilter(this);
    }
    // Keeps the stored sort state in step with clicks on the header; the sorting itself is done by
    // the tree.
    connect(m_tree->header(), &QHeaderView::sortIndicatorChanged, this, QtEdge::Slot("tlDoku", "sortIndicatorChanged", [this](int column, Qt::SortOrder order) {
        m_sortKey = column;
        m_sortOrder = order == Qt::AscendingOrder ? 0 : 1;
    }));

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, QtEdge::Slot("tlDoku", "directoryChanged", [this](const QString& p) { Q_EMIT RefreshNeeded(p); }));
    ApplySort();
    ApplyView();
}

tlDoku::~tlDoku() = default;

// ---- the folder and its files

void tlDoku::SetPath(const QString& folder) {
    m_path = folder;
    // Watching starts before the folder is read, so a file that arrives in between still raises
    // RefreshNeeded.
    WatchFolder();
    Fill();
}

// Replaces the watched folder. A path that is empty or no folder is not watched; Refresh tries
// again later.
void tlDoku::WatchFolder() {
    if (!m_watcher->directories().isEmpty()) m_watcher->removePaths(m_watcher->directories());
    if (!m_path.isEmpty() && QFileInfo(m_path).isDir()) m_watcher->addPath(m_path);
}

void tlDoku::Refresh() {
    // Qt stops watching a folder that was deleted or renamed. When it exists again, the next
    // refresh takes up the watch.
    if (m_watcher->directories().isEmpty()) WatchFolder();
    // Remembered before Fill, because removing the rows loses the selection. The file is found
    // again by name; if it is gone, nothing gets selected.
    const QString chosen = QFileInfo(SelectedFile()).fileName();
    Fill();
    if (!chosen.isEmpty()) Select(chosen);
}

// Builds all rows anew. An empty path, or a folder that cannot be read, leaves the list empty.
void tlDoku::Fill() {
    m_model->removeRows(0, m_model->rowCount());
    if (m_path.isEmpty()) return;
    const QDir dir(m_path);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QFileIconProvider icons;
    QMimeDatabase mimes;
    const QLocale de(QLocale::German);
    for (const QFileInfo& f : files) {
        if (f.isHidden()) continue;
        auto* name = new QStandardItem(icons.icon(f), f.fileName());
        name->setData(f.fileName().toLower(), SortRole);
        name->setData(f.absoluteFilePath(), PathRole);
        name->setToolTip(clsToolTips::PlainTip(f.fileName()));
        auto* size = new QStandardItem(SizeText(f.size()));
        size->setData(f.size(), SortRole);
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString type = mimes.mimeTypeForFile(f).comment();
        auto* typ = new QStandardItem(type);
        typ->setData(type.toLower(), SortRole);
        const QDateTime modified = f.lastModified();
        auto* date = new QStandardItem(de.toString(modified, QStringLiteral("dd.MM.yyyy HH:mm")));
        // The date itself is the sort value: as text, "01.02.2024" would come before "31.01.2024".
        date->setData(modified, SortRole);
        QList<QStandardItem*> row{name, size, typ, date};
        for (QStandardItem* i : row) i->setEditable(false);
        // The model takes over the items and deletes them when their rows are removed.
        m_model->appendRow(row);
    }
    ApplySort();
}

// Reads the proxy, so the names come in the order the user sees.
QStringList tlDoku::FileNames() const {
    QStringList names;
    for (int r = 0; r < m_proxy->rowCount(); ++r) names << m_proxy->index(r, ColName).data().toString();
    return names;
}

QString tlDoku::SelectedFile() const {
    const QModelIndexList rows = m_tree->selectionModel()->selectedRows(ColName);
    if (!rows.isEmpty()) return rows.first().data(PathRole).toString();
    // A click in the icon list selects only the name cell, and selectedRows returns only rows
    // selected in all columns. The current cell then leads to the file, provided it is really
    // selected.
    const QModelIndex cur = m_tree->selectionModel()->currentIndex();
    if (cur.isValid() && m_tree->selectionModel()->isSelected(cur)) return cur.siblingAtColumn(ColName).data(PathRole).toString();
    return QString();
}

// The name is compared exactly, including its case, and carries no folder. On a miss the selection
// stays as it was.
bool tlDoku::Select(const QString& name) {
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex i = m_proxy->index(r, ColName);
        if (i.data().toString() == name) {
            // Selecting the whole row lets SelectedFile find it through selectedRows.
            m_tree->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            CurrentView()->scrollTo(i);
            return true;
        }
    }
    return false;
}

// Only action 8 is handled: the folder is read again and the file selected by the last part of its
// name, "/a/b.pdf" as "b.pdf". The result tells whether it is in the list.
bool tlDoku::FileAction(const QString& name, long action) {
    if (action != 8) return false;
    Fill();
    return Select(QFileInfo(name).fileName());
}

// ---- layout settings

QString tlDoku::Columns() const { return QString::fromLatin1(m_tree->header()->saveState().toBase64()); }

// An empty text, or one that does not decode to a header state, brings back the default layout.
// The state also holds the sort column, so ApplySort afterwards brings header and proxy together
// again.
void tlDoku::SetColumns(const QString& text) {
    const QByteArray state = QByteArray::fromBase64(text.toLatin1());
    if (text.isEmpty() || state.isEmpty() || !m_tree->header()->restoreState(state)) m_tree->header()->restoreState(m_defaultHeader);
    ApplySort();
}

void tlDoku::SetSortKey(long column) {
    // A column outside the model falls back to the first: with four columns 3 is kept, 4 and -1
    // become 0.
    m_sortKey = column >= 0 && column < m_model->columnCount() ? column : 0;
    ApplySort();
}

void tlDoku::SetSortOrder(long order) {
    m_sortOrder = order == 1 ? 1 : 0;
    ApplySort();
}

void tlDoku::ApplySort() {
    const Qt::SortOrder order = m_sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Both values are read before the header is touched, since setSortIndicator can raise
    // sortIndicatorChanged, whose handler writes m_sortKey and m_sortOrder.
    const long key = m_sortKey;
    m_tree->header()->setSortIndicator(int(key), order);
    m_proxy->sort(int(key), order);
    m_sortKey = key;
}

void tlDoku::SetView(long view) {
    // An unknown view number shows the details.
    m_view = view >= ViewIcon && view <= ViewReport ? view : long(ViewReport);
    ApplyView();
}

void tlDoku::SetOrientation(long orientation) {
    m_orientation = orientation == 0 ? 0 : 1;
    ApplyView();
}

void tlDoku::ApplyView() {
    QAbstractItemView* before = CurrentView();
    // Changing the page hides the view that has the focus, so this is noted first and the focus
    // handed to the new view at the end.
    const bool hadFocus = before && before->hasFocus();
    if (m_view == ViewReport) {
        m_stack->setCurrentWidget(m_tree);
    } else {
        // Qt adapts layout properties not yet set to the view mode, so grid, flow and wrapping are
        // set after it.
        m_list->setViewMode(m_view == ViewList ? QListView::ListMode : QListView::IconMode);
        const int px = m_view == ViewIcon ? 32 : 16;
        m_list->setIconSize(QSize(px, px));
        // Large icons of 32 pixels get fixed cells of 96 by 72; the empty size switches the grid
        // off for the other modes.
        m_list->setGridSize(m_view == ViewIcon ? QSize(96, 72) : QSize());
        // The plain list runs downwards and wraps into columns whatever the orientation; only the
        // two icon views follow m_orientation.
        m_list->setFlow(m_view == ViewList ? QListView::TopToBottom
                                           : (m_orientation == 0 ? QListView::TopToBottom : QListView::LeftToRight));
        m_list->setWrapping(true);
        m_stack->setCurrentWidget(m_list);
    }
    if (hadFocus) CurrentView()->setFocus();
}

QAbstractItemView* tlDoku::CurrentView() const {
    return m_stack->currentWidget() == m_list ? static_cast<QAbstractItemView*>(m_list) : static_cast<QAbstractItemView*>(m_tree);
}

// ---- commands

bool tlDoku::FileOperation(long& progID) {
    switch (progID) {
    case 11: {
        ArgDictPtr args = std::make_shared<ArgDict>();
        args->Set(QStringLiteral("TargetDir"), m_path);
        Q_EMIT AddRequest(args);
        return true;
    }
    case 12: return OpenSelected();
    case 23: return PrintSelected();
    default: return false;
    }
}

// Without a selection it returns false silently; only a failed attempt to open shows the message.
bool tlDoku::OpenSelected() {
    const QString file = SelectedFile();
    if (file.isEmpty()) return false;
    if (UrlOpener::OpenLocalFile(file)) return true;
    Common().MsgBox(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(QFileInfo(file).fileName()), MB::Information,
                    QStringLiteral("Dokumente"));
    return false;
}

long tlDoku::AddCommand(long id, bool contextMenu, bool needsFile, const QString& caption) {
    OwnerCommand c{id, contextMenu, needsFile, caption, nullptr};
    if (!contextMenu) {
        c.button = new QPushButton(caption, m_commandRow);
        c.button->setObjectName(QStringLiteral("cmdCommand%1").arg(id));
        m_commandLayout->insertWidget(m_commandLayout->count() - 1, c.button);
        connect(c.button, &QPushButton::clicked, this, QtEdge::Slot("tlDoku", "clicked", [this, id, needsFile] {
            // Read at the time of the click, so the command gets the file selected then and not
            // the one from when the button was made.
            const QString file = SelectedFile();
            if (needsFile && file.isEmpty()) return;
            Q_EMIT Command(id, file);
        }));
        m_commandRow->show();
    }
    m_commands.push_back(c);
    // Gives the new button its first state; later states follow the selection.
    UpdateCommandButtons();
    // The button is the receiver, so the connection ends when it is deleted.
    if (c.button) connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, c.button, QtEdge::Slot("tlDoku", "UpdateCommandButtons", [this] { UpdateCommandButtons(); }));
    return 0;
}

// Null for an unknown id and for a command that exists only in the context menu. If an id was
// added twice, the first entry counts.
QPushButton* tlDoku::CommandButton(long id) const {
    for (const OwnerCommand& c : m_commands)
        if (c.id == id) return c.button;
    return nullptr;
}

void tlDoku::UpdateCommandButtons() {
    const bool hasFile = !SelectedFile().isEmpty();
    for (const OwnerCommand& c : m_commands)
        if (c.button) c.button->setEnabled(!c.needsFile || hasFile);
}

void tlDoku::ShowContextMenu(const QPoint& pos) {
    // Signing and the owner's commands get this file, as it was when the menu opened; opening,
    // printing and copying ask for the selection again.
    const QString file = SelectedFile();
    const bool hasFile = !file.isEmpty();
    PopupMenuRequest req;
    req.parent = this;
    req.atMouse = false;
    req.pos = pos;
    // Runs parallel to req.items: every entry, separators included, adds exactly one action, or
    // the chosen number would run the wrong one.
    std::vector<std::function<void()>> actions;
    auto add = [&](const QString& caption, bool enabled, std::function<void()> action, bool checked = false) {
        PopupMenuItem item;
        item.caption = caption;
        item.enabled = enabled;
        item.checked = checked;
        req.items << item;
        actions.push_back(std::move(action));
    };
    auto separator = [&] {
        // No separator at the top and never two in a row, so optional groups can ask for one
        // without checking what came before.
        if (req.items.isEmpty() || req.items.last().separator) return;
        PopupMenuItem item;
        item.separator = true;
        item.caption = QStringLiteral("-");
        req.items << item;
        actions.push_back(nullptr);
    };
    add(QStringLiteral("Ö&ffnen"), hasFile, [this] { OpenSelected(); });
    add(QStringLiteral("&Drucken..."), hasFile, [this] { PrintSelected(); });
    separator();
    add(QStringLiteral("&Hinzufügen..."), !m_path.isEmpty(), [this] {
        // FileOperation takes its number by reference and therefore needs a variable.
        long id = 11;
        FileOperation(id);
    });
    if (m_canScan) add(QStringLiteral("&Scannen..."), !m_path.isEmpty(), [this] { Q_EMIT ScanRequest(); });
    if (CanSign()) add(QStringLiteral("Si&gnieren"), hasFile, [this, file] { Q_EMIT SignRequest(file); });
    if (m_canCopyMove) {
        separator();
        add(QStringLiteral("&Kopieren"), hasFile, [this] { CopyToClipboard(false); });
        add(QStringLiteral("A&usschneiden"), hasFile, [this] { CopyToClipboard(true); });
        // Pasting needs both a folder as its target and local files on the clipboard.
        add(QStringLiteral("&Einfügen"), !m_path.isEmpty() && !LocalFiles(QApplication::clipboard()->mimeData()).isEmpty(),
            [this] { Paste(); });
    }
    if (m_canChangeView) {
        separator();
        const QStringList views{QStringLiteral("&Große Symbole"), QStringLiteral("K&leine Symbole"), QStringLiteral("&Liste"),
                                QStringLiteral("De&tails")};
        // The position of a caption is the view number passed to SetView, so the order of the
        // captions must follow the view values.
        for (int v = 0; v < views.size(); ++v) add(views[v], true, [this, v] { SetView(v); }, m_view == v);
    }
    if (m_canChangeOrientation) {
        separator();
        const bool icons = m_view == ViewIcon || m_view == ViewSmallIcon;
        add(QStringLiteral("&Waagerecht anordnen"), icons, [this] { SetOrientation(1); }, m_orientation == 1);
        add(QStringLiteral("Se&nkrecht anordnen"), icons, [this] { SetOrientation(0); }, m_orientation == 0);
    }
    bool first = true;
    for (const OwnerCommand& c : m_commands) {
        if (!c.contextMenu) continue;
        // Only the first owner command asks for a separator, so without such commands none is
        // added here.
        if (first) separator();
        first = false;
        const long id = c.id;
        add(c.caption, !c.needsFile || hasFile, [this, id, file] { Q_EMIT Command(id, file); });
    }
    separator();
    add(QStringLiteral("A&ktualisieren"), !m_path.isEmpty(), [this] { Refresh(); });
    m_lastMenu.clear();
    for (const PopupMenuItem& i : req.items) m_lastMenu << i.caption;
    const int chosen = Dialogs().PopupMenu(req);
    // The answer counts from 1, separators included: with "Öffnen", "Drucken", a separator and
    // "Hinzufügen", the answer 4 runs actions[3]. Anything below 1 or beyond the list does
    // nothing.
    if (chosen < 1 || chosen > int(actions.size())) return;
    // A separator has an empty action, and calling an empty std::function would throw.
    if (!req.items[chosen - 1].enabled || !actions[std::size_t(chosen - 1)]) return;
    actions[std::size_t(chosen - 1)]();
}
