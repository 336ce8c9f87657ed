#pragma once
// The list window: an MDI child that shows rows of texts in columns for an owner (a tree view in
// report style over ListModel), with optional tabs, a hint strip and row counter at the top, an
// information line and a row of command buttons at the bottom and a status bar. The owner fills
// and reads the rows and answers the window's signals; reference arguments are answered on a
// direct connection. Rows and columns count from 1 in this interface. Lengths are twips.
//
// frmList.cpp holds the rows, columns and protocol members; frmListButtons.cpp the buttons,
// keys, search, sorting, column widths, load, layout and unload.
#include "core/SubClass.h"
#include "shell/IShellChild.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class ListModel;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTimer;
class QMimeData;
class QTreeView;
class clsExtraButtons;
class clsToolTips;

// What the list window asks of its owner; every member is optional.
class IListOwner {
public:
    virtual ~IListOwner() = default;
    virtual std::optional<QVariant> Object(const QString& objType, QWidget* caller) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& valType, QWidget* caller) { return std::nullopt; }
    virtual std::optional<QString> Version() { return std::nullopt; }
    virtual std::optional<long> FileCaps() { return std::nullopt; }
    virtual bool FileOperation(long& action) { return false; }
};

class frmList : public QWidget, public ISubClassForm, public IShellChild {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
public:
    QObject* OwnerObject() const;
    explicit frmList(QWidget* parent = nullptr);
    ~frmList() override;

    // ---- life cycle
    void Load();
    void Unload();
    bool Loaded() const { return m_loaded; }
    void Show();
    QWidget* OuterWindow() const;

    // ---- settings
    QString FRMCAPTION() const { return m_caption; }
    void SetFRMCAPTION(const QString& c);
    void SetInfo(const QString& text);
    void SetPanelText(const QString& text);
    void SetHinweistext(const QString& text);
    void SetHinweisCritical(bool on);
    QString RegistryName() const { return m_registryName; }
    // Also the name the window's place is kept under (each database's window keeps its own).
    void SetRegistryName(const QString& n);
    IListOwner* Owner() const { return m_owner; }
    void SetOwner(IListOwner* o) { m_owner = o; }
    QString FORMATSTRING() const { return m_format; }
    void SetFORMATSTRING(const QString& f);
    bool BUTTONSRIGHT() const { return m_buttonsRight; }
    void SetBUTTONSRIGHT(bool on) { m_buttonsRight = on; }
    bool PrintButtons() const { return m_printButtons; }
    void SetPrintButtons(bool on);
    bool MitSuchen() const { return m_mitSuchen; }
    void SetMitSuchen(bool on);
    void SetMinWidthTwips(long w) { m_minWidth = w; }
    void SetMinHeightTwips(long h) { m_minHeight = h; }
    long SetMinWidthValue() const { return m_minWidth; }
    bool TimerEnabled() const { return m_timerEnabled; }
    void SetTimerEnabled(bool on) { m_timerEnabled = on; }
    long TimerInterval() const { return m_timerInterval; }
    void SetTimerInterval(long ms) { m_timerInterval = ms; }
    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    bool FullRowSelect() const { return m_styles & 0x20; }
    void SetFullRowSelect(bool on) { SetStyle(0x20, on); }
    bool GridLines() const { return m_styles & 0x1; }
    void SetGridLines(bool on) { SetStyle(0x1, on); }
    bool CheckBoxes() const { return m_styles & 0x4; }
    void SetCheckBoxes(bool on) { SetStyle(0x4, on); }
    bool OneClickActivate() const { return m_styles & 0x40; }
    void SetOneClickActivate(bool on) { SetStyle(0x40, on); }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on);
    bool SortedExtern() const { return m_sortedExtern; }
    void SetSortedExtern(bool on);
    long SortOrder() const;
    void SetSortOrder(long order);
    long SortSpalte() const;
    void SetSortSpalte(long index);
    bool NoTabChangeAllowed() const { return m_noTabChange; }
    void SetNoTabChangeAllowed(bool on) { m_noTabChange = on; }
    long LastTabStripIndex() const { return m_lastTab; }

    // ---- rows and columns
    void CreateColumnHeaders(const QString& format = QString());
    void EintragHinzufuegen(const QStringList& daten, const QString& satzSchluessel = QString(), long position = 0,
                            long imageIndex = 0);
    void RemoveItem(long index, bool removeAll = false);
    void Clear(bool enableWindowUpdate = true);
    void UpdateRow(long index, const QStringList& daten);
    void UpdateCell(long zeile, long spalte, const QString& wert);
    QString CellText(long row, long col) const;
    void SetCellText(long row, long col, const QString& text);
    // Fills feld with row index's texts; see the class comment of the window.
    void GibDatensatz(long index, QStringList& feld, bool leer = false, long* imageIndex = nullptr) const;
    QString ColumnHeader(long col) const;
    // Throws TLError 9 for a column outside 1..columns.
    void HideColumn(long col);
    void ShowColumn(long col);
    long GridRows() const;
    long AnzahlEintraege() const { return GridRows(); }
    long GridCols() const;
    long Row() const;
    QString RowKey(long row) const;
    // The row (from 1) whose key is key; 0 when no row has it.
    long RowOfKey(const QString& key) const;
    void SetCursorToRow(long row);
    void SetFocusToListView();
    bool IsSelected(long row) const;
    long SelectedCount() const;
    // Throw TLError 9 for a row outside 1..rows.
    bool Checked(long index) const;
    void SetChecked(long index, bool state);
    long CheckedCount() const;
    void SortList(bool sortieren);
    void AddImages(long abIndex, long bisIndex);
    long IconNr() const;
    void InitTabStrip(const QString& headerCaptions);
    void SetTab(long nummer, bool raiseNoEvent = false, long indexBeiNoEvent = 0);
    void ShowLabels();

    // ---- buttons and search
    long AddButton(const QString& caption, const QString& tooltip, long buttonID);
    long DoCommand(long buttonID);
    void ClearButtons();
    void AddExtraButtons(long anzahl, const QString& regKey = QString());
    void EnableButton(long id, bool allButtons = false);
    void DisableButton(long id, bool allButtons = false);
    void Suchen(bool showInputBox = true, const QString& suchbegriff = QString());
    QString LastSearchTerm() const { return m_searchTerm; }

    // ---- child-window protocol
    std::optional<QVariant> Object(const QString& objType) override;
    std::optional<QVariant> Value(const QString& valType) override;
    std::optional<QString> Version() override;
    static QString MyVersion();
    std::optional<long> FileCaps() override;
    bool FileOperation(long& action) override;
    bool Schliessen() override;
    bool Drucken(bool preview) override;
    bool MainUnload() override;
    long MinWidth() override;
    long MinHeight() override;

    // ---- controls
    QTreeView* lstView() const { return m_list; }
    // How many characters each column's values show at most (0: no bound). Whenever the list
    // shows, a column narrower than its header, or than its entries up to that many characters,
    // is widened to them: a width kept from other entries never cuts a value.
    void SetShownChars(const QList<int>& chars) { m_shownChars = chars; }
    ListModel* Model() const { return m_model; }
    QLabel* lblHinweis() const { return m_lblHinweis; }
    QLabel* lblAnzahl() const { return m_lblAnzahl; }
    QLabel* lblInfo() const { return m_lblInfo; }
    QWidget* picHinweis() const { return m_picHinweis; }
    QTabBar* TabStrip() const { return m_tabs; }
    QStatusBar* StatusBar() const { return m_status; }
    QPushButton* cmdButtons(long i) const;
    long ButtonCount() const { return long(m_buttons.size()); }
    // The remembered widths in pixels (-1 = caption width); empty without RegistryName.
    const std::vector<int>& RememberedWidths() const { return m_widths; }

    void cmdButtons_Click(long index);
    void Form_Resize();

Q_SIGNALS:
    void ButtonClick(long ID, long Row);
    void KeyDown(int& KeyCode, int& Shift);
    void GridDblClick(long Row);
    void TabstripClick(long Index);
    void FormQueryUnload(int& Cancel, int& UnloadMode);
    void GridClick(long Row);
    void SortChange();
    void ItemClick(long Row);
    void SortExtern(long SortColumn);
    // Drag and drop: the owner decides. Effect and AllowedEffects are 0 none, 1 copy, 2 move;
    // Button and Shift as in KeyDown's Shift; X and Y in twips within the list; State 0 entering,
    // 1 leaving, 2 over.
    void OLEDragOver(const QMimeData* Data, long& Effect, int& Button, int& Shift, float& X, float& Y, int& State);
    void OLEDragDrop(const QMimeData* Data, long& Effect, int& Button, int& Shift, float& X, float& Y);
    void OLEStartDrag(long Item, QMimeData* Data, long& AllowedEffects);
    void Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetStyle(int bit, bool on);
    // The buttons as wide as the widest caption needs (at least the design width); the window
    // with buttons in a row grows to hold them.
    void FitButtons();
    void ApplyStyles();
    void UpdateCountLabel();
    QString WidthKey() const;
    bool ReadColWidth(long colCount);
    void ApplyColWidths();
    void SaveColWidths();
    // First showing without a stored place: the columns as wide as their entries (unless the
    // user's widths are stored) and the window as wide as the columns.
    void FitToContent();
    void HeaderClicked(int section);
    void ContextMenu(const QPoint& pos);
    long CommandID(long index) const;
    long CommandButtonIndex(long id) const;
    bool HandleKey(QKeyEvent* e);
    bool HandleDrag(QEvent* event);
    void TabChanged(int index);
    void CheckRow(long row) const;

    ListModel* m_model;
    QTreeView* m_list;
    QList<int> m_shownChars;
    void WidenToShownValues();
    QPoint m_dragStart{-1, -1};  // where the left button went down on a row, for starting a drag
    QWidget* m_picHinweis;
    QLabel* m_lblHinweis;
    QLabel* m_lblAnzahl;
    QLabel* m_lblInfo;
    QTabBar* m_tabs;
    QStatusBar* m_status;
    QLabel* m_panel;
    QTimer* m_timer;
    std::vector<QPushButton*> m_buttons;
    std::unique_ptr<clsToolTips> m_tips;
    std::unique_ptr<clsExtraButtons> m_extra;

    IListOwner* m_owner = nullptr;
    QString m_caption, m_info, m_panelText, m_hinweis, m_registryName, m_format;
    bool m_loaded = false, m_unloading = false;
    bool m_widthsStored = false, m_fitPending = false;
    bool m_buttonsRight = false, m_printButtons = true, m_mitSuchen = false;
    long m_minWidth = 7215, m_minHeight = 6060;
    bool m_timerEnabled = false;
    long m_timerInterval = 0;
    int m_styles = 0x4021;
    bool m_sorted = false, m_sortedExtern = false, m_noTabChange = false;
    long m_lastTab = 0;
    bool m_hasTabs = false, m_suppressTabEvent = false, m_tabBuilding = false;
    int m_tabBefore = -1;
    long m_lastHeader = 0;
    QString m_searchTerm;
    bool m_searching = false, m_clickBusy = false;
    long m_searchButton = 0;
    std::vector<int> m_widths;
    // False after ReadColWidth was left on a stored entry it could not read: the stored widths
    // stay as they are until they are read again.
    bool m_storeWidths = true;
    bool m_hinweisCritical = false;
    bool m_keyFromChild = false;
    bool m_fitQueued = false;  // a refit of the buttons after a font change is pending
};
