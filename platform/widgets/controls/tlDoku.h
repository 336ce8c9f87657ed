#pragma once
// The suite's document control: the files of one folder (not hidden ones) with name, size, type
// and date modified, shown as large or small icons, a list or details. It opens a file on double
// click, offers its commands in a context menu (open, print, add, scan, sign, copy, cut, paste,
// views, orientation, refresh and the owner's own commands), takes files dropped on it and lets
// files be dragged out. What it cannot do itself (adding, scanning, signing, the owner's
// commands) it asks for through its signals; the argument dictionary of AddRequest has the keys
// "TargetDir", "Files", "DropEffect", for a drop with the left button "Silent" = "-1", and for a
// paste "Kopieren" (false after a cut). A drop is answered with the "DoneEffect" its receiver
// leaves in the dictionary.
//
// tlDoku.cpp: list, views, settings, commands and menus; tlDokuTransfer.cpp: drag, drop,
// clipboard and printing.
#include "platform/base/ArgDict.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class QFileSystemWatcher;
class QHBoxLayout;
class QListView;
class QMimeData;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class QAbstractItemView;

class tlDoku : public QWidget {
    Q_OBJECT
public:
    // Columns of the details view.
    enum Column { ColName = 0, ColSize = 1, ColType = 2, ColModified = 3 };
    // View numbers of the list view: large icons, small icons, list, details.
    enum ViewMode { ViewIcon = 0, ViewSmallIcon = 1, ViewList = 2, ViewReport = 3 };

    explicit tlDoku(QWidget* parent = nullptr);
    ~tlDoku() override;

    // ---- the folder and its files
    QString Path() const { return m_path; }
    void SetPath(const QString& folder);
    // Reads the folder again; the chosen file stays chosen when it is still there.
    void Refresh();
    // The file names in the order shown.
    QStringList FileNames() const;
    // The chosen file's full path, empty when none is chosen.
    QString SelectedFile() const;
    // Chooses the file of that name; false when the list has none.
    bool Select(const QString& name);
    // Action 8: reads the folder again and chooses the file name. Other actions: false.
    bool FileAction(const QString& name, long action);

    // ---- layout settings, kept and read back
    long ListHeight() const { return m_listHeight; }
    void SetListHeight(long h) { m_listHeight = h; }
    // The header layout of the details view as text; empty or unreadable text: the default.
    QString Columns() const;
    void SetColumns(const QString& text);
    long SortKey() const { return m_sortKey; }
    void SetSortKey(long column);
    // 0 ascending, 1 descending.
    long SortOrder() const { return m_sortOrder; }
    void SetSortOrder(long order);
    long View() const { return m_view; }
    void SetView(long view);
    // The flow of the icons: 0 top to bottom, 1 left to right.
    long Orientation() const { return m_orientation; }
    void SetOrientation(long orientation);
    long ExplorerView() const { return m_explorerView; }
    void SetExplorerView(long v) { m_explorerView = v; }
    QString ExplorerPath() const { return m_explorerPath; }
    void SetExplorerPath(const QString& p) { m_explorerPath = p; }
    bool OptionA() const { return m_optionA; }
    void SetOptionA(bool on) { m_optionA = on; }
    bool OptionB() const { return m_optionB; }
    void SetOptionB(bool on) { m_optionB = on; }

    // ---- what the context menu offers
    bool CanChangeView() const { return m_canChangeView; }
    void SetCanChangeView(bool on) { m_canChangeView = on; }
    bool CanChangeOrientation() const { return m_canChangeOrientation; }
    void SetCanChangeOrientation(bool on) { m_canChangeOrientation = on; }
    bool CanCopyMove() const { return m_canCopyMove; }
    void SetCanCopyMove(bool on) { m_canCopyMove = on; }
    bool CanScan() const { return m_canScan; }
    void SetCanScan(bool on) { m_canScan = on; }
    // Whether signing is offered, asked when the context menu opens (none: never).
    bool CanSign() const { return m_signCheck && m_signCheck(); }
    void SetSignCheck(std::function<bool()> check) { m_signCheck = std::move(check); }

    // True while a drag that started in this list runs.
    bool Dragging() const { return m_dragging; }

    // File commands: 11 asks to add documents to the folder (AddRequest), 12 opens the chosen
    // file, 23 prints it on a printer the user chooses. Others: false.
    bool FileOperation(long& progID);
    // A command of the owner under caption: in the context menu (contextMenu) or as a button in
    // a row above the list that shows only when it holds one; needsFile: only with a chosen
    // file. Its use raises Command(id, file). Always 0.
    long AddCommand(long id, bool contextMenu, bool needsFile, const QString& caption);
    // The button of an owner command (null for a menu command).
    QPushButton* CommandButton(long id) const;
    QWidget* CommandRow() const { return m_commandRow; }

    // Shows the context menu at pos (pixels in the control) through the dialog driver.
    void ShowContextMenu(const QPoint& pos);
    // The context menu's captions as the last call built them.
    QStringList LastMenu() const { return m_lastMenu; }

    // Copies (cut false) or cuts the chosen file to the clipboard as a file list; Paste asks to
    // add the clipboard's files to the folder.
    bool CopyToClipboard(bool cut);
    bool Paste();

    // Opens the chosen file in the desktop's program for it; a German message when that fails.
    bool OpenSelected();
    // Prints the chosen file (command 23).
    bool PrintSelected();

    QAbstractItemView* CurrentView() const;
    QTreeView* DetailsView() const { return m_tree; }
    QListView* IconView() const { return m_list; }

    // The dictionary of a drop or paste (pure): TargetDir, Files, DropEffect, Silent when silent.
    static ArgDictPtr MakeDropArgs(const QString& targetDir, const QStringList& files, int dropEffect, bool silent);
    // The dictionary of a paste (pure): as a drop's, and Kopieren: a paste after a copy copies,
    // one after a cut (effect 2) moves.
    static ArgDictPtr MakePasteArgs(const QString& targetDir, const QStringList& files, int effect);
    // What the receiver of a drop did, as it left it in the dictionary under "DoneEffect": 0
    // nothing arrived, 1 copied, 2 moved (every file, none kept at its source). A receiver that
    // says nothing (a wizard that asks first) counts as a copy: the source keeps its files.
    static int DoneEffect(const ArgDictPtr& args);
    // The local files of drag data or the clipboard, and the effect its source offers (2 when
    // the desktop marks it cut, else 1).
    static QStringList LocalFiles(const QMimeData* data);
    static int OfferedEffect(const QMimeData* data);
    // Drag data for files: text/uri-list, and the desktop's marks of a cut when cut.
    static QMimeData* FileMimeData(const QStringList& files, bool cut);

Q_SIGNALS:
    // Files to add; a receiver may leave "DoneEffect" in Args (see DoneEffect).
    void AddRequest(ArgDictPtr& Args);
    void ScanRequest();
    void RefreshNeeded(const QVariant& Value);
    void SignRequest(const QString& FileName);
    void Command(long ID, const QString& FileName);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct OwnerCommand {
        long id = 0;
        bool contextMenu = true;
        bool needsFile = false;
        QString caption;
        QPushButton* button = nullptr;
    };
    void Fill();
    void ApplyView();
    void ApplySort();
    void StartDrag();
    bool HandleDrag(QEvent* e);
    void UpdateCommandButtons();
    void WatchFolder();

    QString m_path;
    long m_listHeight = 1090;
    long m_sortKey = 0, m_sortOrder = 0, m_view = ViewReport, m_orientation = 1;
    long m_explorerView = 1;
    QString m_explorerPath;
    bool m_optionA = false, m_optionB = false;
    bool m_canChangeView = true, m_canChangeOrientation = true, m_canCopyMove = true, m_canScan = true;
    std::function<bool()> m_signCheck;
    bool m_dragging = false;
    QPoint m_pressPos;
    bool m_pressed = false;
    QStringList m_lastMenu;
    QByteArray m_defaultHeader;

    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QStackedWidget* m_stack;
    QTreeView* m_tree;
    QListView* m_list;
    QWidget* m_commandRow;
    QHBoxLayout* m_commandLayout;
    QFileSystemWatcher* m_watcher;
    std::vector<OwnerCommand> m_commands;
};
