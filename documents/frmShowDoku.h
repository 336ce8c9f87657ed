#pragma once
// The document window: an MDI child that shows the documents of one folder in the document
// control, optionally with a folder tree beside it, and a column of buttons in its lower right
// corner. An owner sets its properties and calls Go; one window stands per record (same caption
// and same folder). It keeps its layout in the registry, answers the shell's child-window
// protocol, takes files by drop and paste and adds documents through its add-document wizard.
//
// frmShowDoku.cpp: properties, Go, load, layout, buttons, protocol and unload;
// frmShowDokuTree.cpp: the folder tree; frmShowDokuDrop.cpp: dragging onto the tree and pasting;
// frmShowDokuCommands.cpp: the document control's events; frmShowDokuAdd.cpp: the add path
// with its wizard and the transfer.
#include "core/SubClass.h"
#include "platform/base/ArgDict.h"
#include "platform/storage/DbTypes.h"
#include "shell/IShellChild.h"
#include "wizard/IAssistentOwner.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class frmShowDoku;
#include "wizard/frmTLAssistent.h"
class tlDoku;

// What the document window asks of its owner; every member is optional and a failure of one is
// passed over (the window then answers by itself).
class IShowDokuOwner {
public:
    virtual ~IShowDokuOwner() = default;
    // Fills the folder tree instead of the folders; false: the window drops its owner and does
    // not show.
    virtual bool SetNodes(QTreeWidget* tree) { return false; }
    virtual std::optional<QVariant> Object(const QString& objType, frmShowDoku* caller) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& valType, frmShowDoku* caller) { return std::nullopt; }
    virtual std::optional<QString> Version() { return std::nullopt; }
    virtual bool FileOperation(long& progID) { return false; }
};

// The window owns the add-document wizard: the wizard's requests come to it.
class frmShowDoku : public QWidget, public ISubClassForm, public IShellChild, public IAssistentOwner {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
public:
    QObject* OwnerObject() const;
    // Node data of the folder tree: its key ("R", "RS1", ...) and its tag (a folder name that
    // stands instead of the text when not empty).
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int TagRole = Qt::UserRole + 2;

    explicit frmShowDoku(QWidget* parent = nullptr);
    ~frmShowDoku() override;

    // ---- properties set by the owner before Go
    IShowDokuOwner* Owner() const { return m_owner; }
    void SetOwner(IShowDokuOwner* owner) { m_owner = owner; }
    QString RegistryName() const { return m_registryName; }
    void SetRegistryName(const QString& n) { m_registryName = n; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& t) { m_title = t; }
    QString DocumentBase() const { return m_documentBase; }
    void SetDocumentBase(const QString& f) { m_documentBase = f; }
    long Typ() const { return m_typ; }
    void SetTyp(long t) { m_typ = t; }
    clsTLDBPtr DatenBank() const { return m_datenBank; }
    void SetDatenBank(clsTLDBPtr db) { m_datenBank = std::move(db); }
    long LinkField() const { return m_linkField; }
    void SetLinkField(long f) { m_linkField = f == 0 ? 1 : f; }
    long AddID() const { return m_addID; }
    void SetAddID(long id) { m_addID = id; }
    QString Buttons() const { return m_buttons; }
    void SetButtons(const QString& b) { m_buttons = b; }
    QString ExplorerPath() const { return m_explorerPath; }
    void SetExplorerPath(const QString& p) { m_explorerPath = p; }
    long ExplorerView() const { return m_explorerView; }
    void SetExplorerView(long v) { m_explorerView = v; }
    bool CanChangeView() const { return m_canChangeView; }
    void SetCanChangeView(bool on) { m_canChangeView = on; }
    bool CanChangeOrientation() const { return m_canChangeOrientation; }
    void SetCanChangeOrientation(bool on) { m_canChangeOrientation = on; }
    bool CanCopyMove() const { return m_canCopyMove; }
    void SetCanCopyMove(bool on) { m_canCopyMove = on; }
    bool CanScan() const { return m_canScan; }
    void SetCanScan(bool on) { m_canScan = on; }
    long View() const { return m_view; }
    void SetView(long v) { m_view = v; }
    long Orientation() const { return m_orientation; }
    void SetOrientation(long o) { m_orientation = o; }

    // ---- operations
    // Shows the window (args "Add": adds documents first). Always 0. A window of the same
    // caption over the same folder comes to the front instead, and this one stays hidden.
    long Go(long progID, const ArgDictPtr& args);
    bool Schliessen() override;
    bool Drucken(bool preview) override;
    bool FileOperation(long& progID) override;
    std::optional<long> FileCaps() override { return 20611L; }
    long MinWidth() override;
    long MinHeight() override;
    std::optional<QVariant> Object(const QString& objType) override;
    std::optional<QVariant> Value(const QString& valType) override;
    std::optional<QString> Version() override;
    bool MainUnload() override;
    void ClearDoku();
    long AddDokuCommand(long id, bool contextMenu, bool needsFile, const QString& caption);
    static QString DefaultVersion();

    bool Loaded() const { return m_loaded; }
    // The window of the same record that the last Go brought forward instead of showing this one.
    frmShowDoku* FrontedWindow() const { return m_fronted; }
    // A window whose owner has gone: it deletes itself when it unloads.
    void SetDeleteOnUnload(bool on) { m_deleteOnUnload = on; }
    bool Shown() const { return m_shown; }
    long ProgID() const { return m_progID; }
    // The window as the desktop sees it (its MDI sub-window, else itself).
    QWidget* OuterWindow() const;

    // ---- controls
    tlDoku* Doku() const { return m_doku; }
    QTreeWidget* tvOrdner() const { return m_tree; }
    QSplitter* picContainer() const { return m_container; }
    QPushButton* cmdButton(int i) const { return i >= 0 && i < int(m_cmd.size()) ? m_cmd[std::size_t(i)] : nullptr; }
    int ButtonCount() const { return int(m_cmd.size()); }
    QTimer* timDragging() const { return m_timer; }
    frmTLAssistent* Assi() const { return m_assi; }
    QTreeWidgetItem* DragNode() const { return m_dragNode; }
    QTreeWidgetItem* DropHighlight() const { return m_dropHighlight; }
    // The folder of a tree node.
    QString UseDir(QTreeWidgetItem* node) const;
    // The node of a key; null when there is none.
    QTreeWidgetItem* NodeOf(const QString& key) const;
    // The tree's context menu for the node at pos (pixels in the tree's viewport), right
    // button only.
    void TreeMouseUp(Qt::MouseButton button, const QPoint& pos);
    void Form_Resize();
    // The tree's width in twips (the stored width while the tree does not show).
    long TreeWidth() const;

    // ---- seams of the add path
    // The root of a path for the default of copy or move (default: Common().PathRoot).
    using RootHook = std::function<QString(const QString& path)>;
    static RootHook SetRootHook(RootHook hook);
    // Every open document window that shows.
    static QList<frmShowDoku*> OpenWindows();

Q_SIGNALS:
    void GetObject(const QString& ObjType, QVariant& This);
    void GetValue(const QString& ValType, QVariant& This);
    void ButtonClick(long ID);
    void Added(const QString& Dokument);
    void Command(long ID, const QString& FileName);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void Unload();
    void ReadSettings();
    void CreateButtons();
    void cmdButton_Click(int index);

    // Tree.
    bool BuildTree();
    void InsertFolder(QTreeWidgetItem* parent, const QString& folder);
    void SelectStartNode();
    // The selected picture moves with the selection.
    void TreeSelectionMoved(QTreeWidgetItem* now, QTreeWidgetItem* before);
    void ShowNode(QTreeWidgetItem* node);
    void PasteInto(QTreeWidgetItem* node);
    // Drag and drop on the tree.
    bool TreeDrag(QEvent* e);
    void timDragging_Timer();
    // Hands files to the add path (a paste copies or moves as the clipboard says); what was
    // done, as tlDoku::DoneEffect reads it.
    int DoInsert(QTreeWidgetItem* item, const QStringList& files, int dropEffect, bool silent, bool paste);
    void SetDropHighlight(QTreeWidgetItem* node);
    // The document control's events.
    void ConnectDoku();
    void tlDoku_AddRequest(ArgDictPtr& args);
    void tlDoku_ScanRequest();
    void tlDoku_SignRequest(const QString& fileName);
    // The add path.
    void AddDoc(const ArgDictPtr& args);
    void ExtractArgs(const ArgDictPtr& args);
    void InitAssi();
    // The transfer; what was done: 0 nothing arrived, 2 every file moved, else 1.
    int SaveData();
    void Assi_LoadPage(long page, QString& titel, QString& hilfe);
    void Assi_AssValidate(long page, bool& cancel, QString& msg, long& errObjNr);
    void Assi_SaveResults(long page);
    void Assi_Ready();
    void Assi_AssTerminate();
    // Closes and releases an open wizard.
    void CloseAssi();
    void LoadDetailPage(QString& titel);
    void ValidateDetailPage(bool& cancel, QString& msg, long& errObjNr);
    QString NameWithExtension(const QString& value) const;

    // Properties.
    IShowDokuOwner* m_owner = nullptr;
    QString m_registryName, m_title, m_documentBase, m_buttons, m_explorerPath;
    long m_typ = 0;
    clsTLDBPtr m_datenBank;
    long m_linkField = 1, m_addID = 0, m_explorerView = 1, m_view = 3, m_orientation = 1;
    bool m_canChangeView = true, m_canChangeOrientation = true, m_canCopyMove = true, m_canScan = true;

    // State.
    long m_progID = 0;
    bool m_loaded = false, m_shown = false, m_activated = false, m_unloading = false, m_deleteOnUnload = false;
    QPointer<frmShowDoku> m_fronted;
    long m_treeWidth = 2400;
    QTreeWidgetItem* m_dragNode = nullptr;
    QTreeWidgetItem* m_dropHighlight = nullptr;
    int m_dragButton = 1;
    bool m_inMenu = false;

    // The add run.
    QPointer<frmTLAssistent> m_assi;
    clsTLRecordPtr m_targetRecord;
    QString m_docFile;
    QStringList m_docFiles;
    bool m_copyMode = false, m_silentAdd = false;
    QString m_targetFolder, m_dialogFolder, m_newFileName;
    long m_stepCount = 1, m_recordPage = 0, m_detailPage = 1;
    // The pictures of the tree's nodes: normal and selected.
    QIcon m_nodeIcon, m_selectedIcon;

    // Controls.
    tlDoku* m_doku;
    QTreeWidget* m_tree;
    QSplitter* m_container;
    QTimer* m_timer;
    std::vector<QPushButton*> m_cmd;
};
