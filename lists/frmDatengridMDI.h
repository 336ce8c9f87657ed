#pragma once
// The grid window: an MDI child in which the records of a database, or the chain rows of one
// record, are paged in the data grid (DatenGrid). It binds the data, keeps the column widths per
// database and per alternative mask in the registry, offers the chooser of alternative masks,
// runs the button protocol, adds its record commands to the main window's menu while it is
// active and reports to its owner through signals. Lengths are twips.
//
// frmDatengridMDI.cpp: design, load, activation, unload, protocol members and the address;
// frmDatengridMDIBinding.cpp: opening, binding, the layout keys, widths and the masks chooser;
// frmDatengridMDIButtons.cpp: buttons, click protocol, menu commands, the delete and reactivate
// run, keys, grid events and layout.
#include "core/SubClass.h"
#include "platform/storage/DbTypes.h"
#include "platform/storage/clsControl.h"
#include "shell/IShellChild.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class Adresse;
class DatenGrid;
class QPushButton;
class QStatusBar;
class clsExtraButtons;

// What the grid window asks of its owner; every member is optional.
class IGridOwner {
public:
    virtual ~IGridOwner() = default;
    virtual std::optional<QVariant> Object(const QString& objType, QWidget* caller) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& valType, QWidget* caller) { return std::nullopt; }
    virtual std::optional<QString> Version() { return std::nullopt; }
};

class frmDatengridMDI : public QWidget, public ISubClassForm, public IShellChild {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
public:
    QObject* OwnerObject() const;
    enum eButtonType { btNormal = -1, btPrint = 1, btPreview = 2, btDefault = 3 };

    explicit frmDatengridMDI(QWidget* parent = nullptr);
    ~frmDatengridMDI() override;

    // ---- life cycle
    void Load();
    void Unload();
    bool Loaded() const { return m_loaded; }
    void Show();
    QWidget* OuterWindow() const;
    void Form_Activate();

    // ---- settings
    bool HideMasks() const { return m_hideMasks; }
    void SetHideMasks(bool on) { m_hideMasks = on; }
    long MinWidth() override;
    long MinHeight() override;
    void SetMinWidth(long w);
    void SetMinHeight(long h);
    IGridOwner* Owner() const { return m_owner; }
    void SetOwner(IGridOwner* o) { m_owner = o; }
    bool STRGPressed() const { return m_ctrl; }
    bool StatusBarVisible() const { return m_statusVisible; }
    void SetStatusBarVisible(bool on) { m_statusVisible = on; }
    bool UseExtraButtons() const { return m_useExtra; }
    void SetUseExtraButtons(bool on) { m_useExtra = on; }
    long LeftCol() const;
    void SetLeftCol(long c);
    bool BUTTONSRIGHT() const { return m_buttonsRight; }
    void SetBUTTONSRIGHT(bool on) { m_buttonsRight = on; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    long Style() const { return m_style; }
    void SetStyle(long s);
    void SetDefaultButton(long index);
    long DefaultButton() const { return m_defaultButton; }
    QString RegistryName() const { return m_registryName; }
    // Also the name the window's place is kept under (each database's window keeps its own).
    void SetRegistryName(const QString& n);
    long Result() const;
    void SetNoFocus(bool on) { m_noFocus = on; }
    QString PanelText() const;
    void SetPanelText(const QString& t);
    long HelpContextID() const { return m_helpContextID; }
    void SetHelpContextID(long id);

    // ---- binding
    long OeffneGrid(const QString& pfad, long index = 0);
    clsTLDBPtr DatenBank() const;
    void SetDatenBank(clsTLDBPtr db);
    clsTLRecordPtr Record() const;
    clsRecordSetPtr RecordSet() const;
    void SetRecordSet(clsRecordSetPtr rs);
    clsIndexPtr IndexObj() const;
    void SetIndexObj(clsIndexPtr index);
    clsControlPtr Maske() const { return m_maske; }
    void SetMaske(clsControlPtr maske);
    std::shared_ptr<Adresse> GetAdresse() const;
    long COLWIDTH(long spalte) const;
    void SetCOLWIDTH(long spalte, long width);
    // The registry key whose widths are shown ("DEDovuz\Datenbanken\<name>[\<mask>]").
    QString LayoutKey() const;
    void cmdMasken_Click();
    void ResetColWidths();

    // ---- buttons
    bool Schliessen() override;
    bool Drucken(bool preview) override;
    void EnableButton(long index);
    void DisableButton(long index);
    void AddButton(const QString& caption, const QString& tooltip, eButtonType type = btNormal);
    void AddCommand(long id, const QString& caption, const QString& tooltip, eButtonType type = btNormal, long zusatz = 0);
    bool CommandEnabled(long id) const;
    void SetCommandEnabled(long id, bool on);
    bool CommandVisible(long id) const;
    void SetCommandVisible(long id, bool on);
    void ButtonCaption(long index, const QString& caption, const QString& tooltip);
    void cmdButton_Click(long index);
    long ButtonCount() const { return long(m_buttons.size()); }

    // ---- child-window protocol
    std::optional<QVariant> Object(const QString& objType) override;
    std::optional<QVariant> Value(const QString& valType) override;
    std::optional<QString> Version() override;
    std::optional<long> FileCaps() override { return 0L; }
    bool FileOperation(long& progID) override;
    bool GUI_Extras(clsMainCode& main) override;
    std::optional<long> MenuVerteiler(long& progID, ArgDictPtr& args) override;
    bool MainUnload() override;

    // ---- controls
    DatenGrid* Grid() const { return m_grid; }
    QPushButton* cmdButton(long i) const { return i >= 0 && i < ButtonCount() ? m_buttons[std::size_t(i)] : nullptr; }
    QPushButton* cmdMasken() const { return m_cmdMasken; }
    QStatusBar* StatusBar() const { return m_status; }
    void Form_Resize();

Q_SIGNALS:
    void GUIExtras(clsMainCode& Main);
    void Tastendruck(int KeyCode, int Shift);
    void ButtonClick(long Index);
    void AfterButtonClick(long Index);
    void Command(long ID);
    void GridDblClick();
    void ChangeDataBase();
    void Unloaded(int& Cancel);
    void RowChange();
    void GetValue(const QString& ValType, QVariant& This);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void CreateButton(long id, const QString& caption, const QString& tooltip, long btnType, long zusatz);
    long ButtonByCommand(long id) const;
    void DeleteReactivate(bool reaktivieren);
    bool HandleKey(QKeyEvent* e);
    void SaveLayout(const QString& key = QString());
    void RestoreLayout();
    void PrepareRebind();
    void BindDone();
    void GridRowChange();
    // Gives every button the width its widest caption needs in the window's font (at least the
    // design width) and the window the least size for that column or row.
    void FitButtons();
    // Without a stored place: sizes the window on first showing so that its columns show (at most
    // the main window's MDI area).
    void FitToColumns();

    DatenGrid* m_grid;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_cmdMasken;
    QStatusBar* m_status;
    std::unique_ptr<clsExtraButtons> m_extra;

    IGridOwner* m_owner = nullptr;
    QString m_dbKey;
    clsControlPtr m_maske;
    QString m_appliedKey;
    bool m_widthsApplied = false;
    bool m_readOnly = false;
    bool m_hideMasks = false;
    long m_minWidth = 5400, m_minHeight = 3000;
    long m_style = 0;
    bool m_buttonsRight = false;
    long m_printButton = 0, m_previewButton = 0, m_defaultButton = 0;
    bool m_busy = false, m_loaded = false, m_unloading = false;
    bool m_fitQueued = false;  // a refit of the buttons after a font change is pending
    bool m_ctrl = false, m_noFocus = false, m_statusVisible = false, m_useExtra = false;
    bool m_masksDecided = false;
    bool m_fitPending = false;
    bool m_keyFromChild = false;
    long m_helpContextID = 0;
    QString m_registryName;
};
