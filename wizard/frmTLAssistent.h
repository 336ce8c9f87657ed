#pragma once
// The suite's generic multi-step assistant: one window per running wizard, an MDI child of the
// main window. It knows nothing of its task: its owner describes the wizard in AssInitialize and
// each page's elements in LoadPage, checks and stores a page in AssValidate and SaveResults and
// does the work in Ready. Events are signals whose reference arguments the owner answers on a
// direct connection. Lengths are twips.
//
// The window's parts, one file each:
//   frmTLAssistent.cpp            design, state, and the public members that store or pass on values
//   frmTLAssistentNavigation.cpp  loading, showing a page, the page check, buttons, step jumps, closing
//   frmTLAssistentSteps.cpp       step list, first sizing, key preview, registering page controls
//   frmTLAssistentFrame.cpp       frame layout: title band, lines, steps, buttons, page area
//   frmTLAssistentBuilder.cpp     the page builder: the placement loop over the page's elements
//   frmTLAssistentCreators.cpp    the element creators, one per element type
//   frmTLAssistentEntryField.cpp  the entry field's creator
//   frmTLAssistentPageParts.cpp   clearing a page; the pieces the creators share (labels, titles, icons,
//                                 function buttons, input rules, option buttons, switch fonts)
//   frmTLAssistentPageLayout.cpp  widths in percent, right and bottom edges, scrolling of the page
//   frmTLAssistentValues.cpp      value transfer between elements and controls, the live values
//   frmTLAssistentFunktion.cpp    the function buttons: pop-up calendar, dialogs, look-up
//   frmTLAssistentEvents.cpp      the controls' callbacks as owner events, the calendars' notifications
//   frmTLAssistentDrag.cpp        drag and drop onto the page's controls
//   frmTLAssistentFieldEvents.cpp wiring of the fields' own keys, spin buttons, menus and tooltips
//   frmTLAssistentEntryKeys.cpp   the entry fields' keys, spin buttons and postal-code completion
//   frmTLAssistentRichText.cpp    the rich-text boxes' keys and the larger editor
//   frmTLAssistentLists.cpp       the lists' menu and tooltips, title labels' clicks
//   frmTLAssistentPaperBins.cpp   the printer element's paper bins
//   frmTLAssistentControls.h      loading collection members, the state of a page being built
#include "core/SubClass.h"
#include "platform/base/ArgDict.h"
#include "platform/widgets/controls/tlRTF.h"
#include "wizard/clsAssiElement.h"

#include <QFont>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class IAssistentOwner;
class IPaperBinSource;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMimeData;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;
class QTextEdit;
class DatenGrid;
class TLText;
class clsBild;
class clsFocusHighlight;
class clsMainCode;
class clsToolTips;
class clsValidator;
class tlCalendar;
class tlRTF;

class frmTLAssistent : public QWidget, public ISubClassForm {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
    // The context help asks the active window for this name by name.
    Q_PROPERTY(QString RegistryName READ RegistryName WRITE SetRegistryName)
public:
    QObject* OwnerObject() const;
    explicit frmTLAssistent(QWidget* parent = nullptr);
    ~frmTLAssistent() override;

    // Loads the window (when it is not loaded) and shows it as an MDI child of the main window
    // (a window of its own when there is none); the first activation shows the first page.
    // Closing unloads the window and takes the wizard out of its sub-window: the object stays
    // with its owner, who deletes it, and may be shown again.
    void Show();
    bool IsLoaded() const { return m_loaded; }

    // ---- public variables
    bool LastPageIsReport = false;
    // Stored only: the elevation shield has no meaning on this system and is not drawn.
    bool ShieldedReady = false;
    long StartPage = 0;

    // ---- properties
    long MainTitleBackcolor() const { return m_mainTitleBack; }
    void SetMainTitleBackcolor(long c);
    long MainTitleForeColor() const { return m_mainTitleFore; }
    void SetMainTitleForeColor(long c);
    QString OkayText() const { return m_okayText; }
    void SetOkayText(const QString& t);
    QString ReadyText() const { return m_readyText; }
    void SetReadyText(const QString& t);
    QString RegistryName() const { return m_registryName; }
    void SetRegistryName(const QString& n) { m_registryName = n; }
    long DefaultFontSize() const { return m_defaultFontSize; }
    void SetDefaultFontSize(long s) { m_defaultFontSize = s; }
    QVariant Object(const QString& objType);
    QVariant Value(const QString& valType);
    bool Busy() const { return m_busy; }
    void SetBusy(bool on);
    bool CanCancel() const;
    void SetCanCancel(bool on);
    bool CanReady() const { return m_canReady; }
    void SetCanReady(bool on) { m_canReady = on; }
    long RestartPage() const { return m_restartPage; }
    void SetRestartPage(long p) { m_restartPage = p; }
    bool ReadyIsClose() const { return m_readyIsClose; }
    void SetReadyIsClose(bool on);
    bool SofortFertig() const { return m_sofortFertig; }
    void SetSofortFertig(bool on);
    bool UseTabStrip() const;
    void SetUseTabStrip(bool on);
    bool ZeigSchritte() const { return m_zeigSchritte; }
    void SetZeigSchritte(bool on);
    bool ZeigTitel() const { return m_zeigTitel; }
    void SetZeigTitel(bool on);
    long Elemente() const { return m_elementCount; }
    void SetElemente(long n);
    clsAssiElement* Data(long index) const;
    void SetData(long index, std::shared_ptr<clsAssiElement> element);
    long EditTitleWidth() const;
    void SetEditTitleWidth(long w) { m_editTitleWidth = w; }
    QString FormCaption() const { return m_formCaption; }
    void SetFormCaption(const QString& c);
    long FormHelpContextID() const { return m_helpContextID; }
    void SetFormHelpContextID(long id) { m_helpContextID = id; }
    long FormWidth() const { return m_formWidth; }
    void SetFormWidth(long w) { m_formWidth = w; }
    long FormHeight() const { return m_formHeight; }
    void SetFormHeight(long h) { m_formHeight = h; }
    long AnzahlSchritte() const { return m_anzahlSchritte; }
    void SetAnzahlSchritte(long n);
    long ControlBackColor() const;
    void SetControlBackColor(long c);
    long ControlForeColor() const;
    void SetControlForeColor(long c);
    long NextPageNr() const { return m_nextPageNr; }
    long PageNr() const { return m_pageNr; }
    QString Schritt(long index) const;
    void SetSchritt(long index, const QString& caption);
    QString MainTitle() const { return m_mainTitle; }
    void SetMainTitle(const QString& t);
    IAssistentOwner* Owner() const { return m_owner; }
    void SetOwner(IAssistentOwner* owner) { m_owner = owner; }
    void Schliessen();
    QString Version();
    long UserWidth() const;
    long UserHeight() const;
    // Extra buttons: BtnType -1 (default) reports without a page check, 0 or more after one.
    // Zusatz has no use beyond the call stack.
    void AddCommand(long ID, const QString& caption, const QString& toolTipText, long btnType = -1,
                    std::optional<long> zusatz = std::nullopt);
    QPushButton* CommandButton(long ID) const;
    void ChangeTitel(const QString& titel, const QString& hilfe);

    // Child-window members, passed on to the owner.
    long FileCaps();
    void FileOperation(long& progID);
    void GUI_Extras(clsMainCode& main);
    void MenuVerteiler(long& progID, ArgDictPtr& args);
    void Drucken(bool& preview);
    long MinWidth() override;
    long MinHeight() override;

    // Element members.
    // Sets the chief values of element index and returns it; null when there is no such element.
    clsAssiElement* CreateData(long index, long typ, const QString& result, long editTyp, const QString& caption,
                               const QString& hilfe);
    void SetIconID(long index, long iconID);
    QString Result(long index) const;
    void SetResultOf(long index, const QString& value);
    double ResultValue(long index) const;
    QString Text(long index);
    void SetText(long index, const QString& inhalt);
    bool FieldEnabled(long index) const;
    void SetFieldEnabled(long index, bool state);
    long Wert(long index);
    QPixmap Symbol() const { return m_symbol; }
    void SetSymbol(const QPixmap& picture);
    // An icon as the symbol: it always becomes the window's icon as well.
    void SetSymbol(const QIcon& icon);

    // Progress display of a page.
    bool ShowProgress = false;
    QString ProgressTitle;
    QString ProgressMessage;
    double ProgressMin() const;
    void SetProgressMin(double v);
    double ProgressMax() const;
    void SetProgressMax(double v);
    double ProgressValue() const;
    void SetProgressValue(double v);
    void StartProgress();
    void EndProgress();

    // ---- operations of the page cycle (also used by the control handlers)
    void SetResult();
    void BuildResult();
    void FillBox(QWidget* ctrl, const QVariant& data);
    // The printers' paper bins: their number (0 or less: none); numbers and names in order.
    virtual long GetPaperBins(const QString& printer, std::vector<long>& binNumbers, QStringList& binNames);
    // The function button of element index, or null when none is loaded.
    QPushButton* FunctionButton(long index) const;
    void cmdFunktion_Click(int index);
    // A list's click: Change for a list element, the paper-bin refill for a printer element.
    void lstBox_Click(int index);
    // A button element's click: the values into the elements, ControlClick, the values back.
    void cmdButton_Click(int index);
    // Change and click of picture n of the page (owner events for the picture's element).
    void PictureChange(long n);
    void PictureClick(long n);
    // The pop-up calendar's date field (0 = none) and whether a chosen date goes into it.
    long CalendarField() const { return m_calendarField; }
    void SetCalendarField(long index) { m_calendarField = index; }
    bool CalendarArmed() const { return m_calendarArmed; }
    void SetCalendarArmed(bool on) { m_calendarArmed = on; }
    clsFocusHighlight* FocusHighlight() const { return m_focusHighlight.get(); }
    // Keys as the window previews them: keyCode 0 afterwards = taken from the control.
    void Form_KeyDown(int& keyCode, int& shift);
    // Closing from outside: unloadMode 0 = the user's close box, others (the main window closes,
    // the session ends) ignore the owner's Cancel; 1 = the program's own unload, no event.
    enum UnloadMode { UnloadFormControlMenu = 0, UnloadFormCode = 1, UnloadMainForm = 4 };
    void Form_QueryUnload(bool& cancel, int unloadMode);
    // An entry field's keys: keypad stepping (keyCode 0 afterwards = consumed) and function keys.
    void TLText_KeyDown(long index, int& keyCode, int& shift);
    void TLText_FKey(long index, int fKeyNumber);
    // Completes the postal code before the caret in entry field feldNr with its town; true when done.
    bool PLZOrt(long feldNr, long cursorposition);
    // Closes the pop-up calendar (its leave notification).
    void CloseCalendar();

    // ---- the window's controls (tests and the control handlers)
    QPushButton* MainButton(int index) const;
    QWidget* Ctrl(const QString& collection, long index) const;
    QLabel* Label(long index) const;
    int LabelCount() const;
    QLabel* lblTitle() const { return m_lblTitle; }
    QLabel* lblInfo(int i) const { return m_lblInfo[i]; }
    QWidget* picControls() const { return m_picControls; }
    // The visible page area; it scrolls the element panel when a page does not fit.
    QWidget* picContainer() const { return m_picContainer; }
    QWidget* FirstFocus() const { return m_firstFocus; }
    QLabel* StepLabel(int i) const;
    QPushButton* StepButton(int i) const;
    QTabBar* TabStrip() const { return m_tabStrip; }
    QFrame* frSteps() const { return m_frSteps; }
    DatenGrid* Grid() const { return m_grid; }
    tlRTF* RTF() const { return m_txtRTF; }
    clsBild* Bild(int n) const;
    clsValidator* Validator() const { return m_validator.get(); }
    clsToolTips* ToolTips() const { return m_toolTips.get(); }
    long LinieY1(int i) const { return m_linie[i].y1; }
    long LinieX1(int i) const { return m_linie[i].x1; }
    long StepColumnWidth() const { return m_stepColumnWidth; }
    long TabCounter() const { return m_tabCounter; }
    bool Building() const { return m_building; }
    // Bin numbers of the last printer list click.
    std::vector<long> BinNumbers;
    // The bin numbers of printer element index (each printer element keeps its own table).
    const std::vector<long>& BinTable(long index);
    // Where the printers' paper bins come from (CUPS unless a test hands in another source).
    void SetPaperBinSource(std::shared_ptr<IPaperBinSource> source);

    // Font derived from f by the switches of a switch text (f itself when none took effect).
    QFont CustomFont(const QFont& f, const QString& extras);
    long NextTop(long top, QWidget* ctrl, long limit) const;

Q_SIGNALS:
    void AssInitialize();
    void AssTerminate();
    void LoadPage(long Page, QString& Titel, QString& Hilfe);
    void BeforeEdit(long Page);
    void AssValidate(long Page, bool& Cancel, QString& Msg, long& ErrObjNr);
    void SaveResults(long Page);
    void Abbruch(long Page, bool& Cancel);
    void Ready();
    void Command(long Page, long ID);
    void ControlClick(long Page, long Index);
    void FKey(long Page, long Index, long FKeyNumber);
    void Change(long Page, long Index);
    void GotFocus(long Page, long Index);
    void LostFocus(long Page, long Index);
    void OLEDragOver(long Page, long Index, const QMimeData* Data, int& Effect, int& Button, int& Shift, float& X,
                     float& Y, int& State);
    void OLEDragDrop(long Page, long Index, const QMimeData* Data, int& Effect, int& Button, int& Shift, float& X,
                     float& Y);
    void GetObject(const QString& ObjType, QVariant& This);
    void GetValue(const QString& ValType, QVariant& This);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The module name the wizard's procedures report their errors under.
    static inline const QString kModule = QStringLiteral("frmTLAssistent");
    struct LineCtrl {
        QFrame* w = nullptr;
        long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool visible = true;
    };
    // Loading and the frame (Navigation / Steps / Frame).
    void BuildDesign();
    void Form_Load();
    void InitMainDialog();
    void Form_Activate();
    void Form_Unload();
    void SetSize();
    long ScaleToFont(long value) const;
    // The window as the desktop sees it: the MDI sub-window that frames the wizard, else the
    // wizard itself. Its size is the inner size plus the frame allowances.
    QWidget* OuterWindow();
    // Measures the frame allowances of the MDI sub-window once it frames the wizard.
    void MeasureFrame();
    // Gives the outer window that size (twips, frame included); the wizard follows at once.
    void SizeOuterWindow(long width, long height);
    void CreateSteps();
    void FrameLayout();
    void PlaceLine(LineCtrl& l);
    void ApplyOkayText();
    void ApplyReadyText();
    // Navigation.
    void cmdMainButtons_Click(int index);
    void lblStep_Click(int index);
    bool EndeSeite(bool& cancel, QString& msg, long& errObjNr);
    void ShowPage();
    void InitPage(long page, const QString& titel, const QString& hilfe);
    void EnableButtons(long page);
    void ShowInfo(bool isError, const QString& titel, const QString& text);
    void CloseWizard();
    void DisableMainButtons();
    // Page building: BuildPage places the page's elements one after the other, each by the
    // creator of its type, which loads its controls at the element's place and moves the page's
    // next free row below them.
    void BuildPage();
    struct PagePlacement;
    struct ElementPlacement;
    using ElementCreator = void (frmTLAssistent::*)(ElementPlacement& p);
    // The creator of an element type; null for a type without controls.
    static ElementCreator CreatorOf(long typ);
    void CreateSplitterElement(ElementPlacement& p);
    void CreateLabelElement(ElementPlacement& p);
    void CreateButtonElement(ElementPlacement& p);
    void CreateCheckBoxElement(ElementPlacement& p);
    void CreateOptionGroupElement(ElementPlacement& p);
    void CreateGridElement(ElementPlacement& p);
    void CreateComboElement(ElementPlacement& p);
    void CreateListElement(ElementPlacement& p);
    void CreatePrinterElement(ElementPlacement& p);
    void CreateEntryElement(ElementPlacement& p);
    void CreateMemoElement(ElementPlacement& p);
    void CreatePictureElement(ElementPlacement& p);
    void CreateRTFElement(ElementPlacement& p);
    void CreateCalendarElement(ElementPlacement& p);
    // The font a control of the element takes: the element's own, else the control's own font
    // through the element's switches.
    void ApplyElementFont(QWidget* w, const ElementPlacement& p);
    void UnloadControls();
    long CreateLabel(const QString& caption, long top, long left, long width, QWidget* container,
                     const QFont* useFont, bool enabled);
    long CreateCaption(const QString& caption, long top, long left, long width, QWidget* ctrl);
    long CreateLabelIcon(long index, long iconID, long left, long top);
    bool CreateFunktion(long index);
    void CreateValidator(QWidget* ctrl, const QString& rule, long extraWidth);
    void CreateOptButtons(QWidget* panel, const QStringList& captions, long index, long spalten, bool enabled);
    void PageLayout();
    // Gives the element panel the size of the visible page area, or, when the page's elements
    // reach beyond it, the size they need: the page area then scrolls and the elements that
    // stretch to the right edge end beside the scroll bar.
    void FitPageArea();
    // Scrolls the page area so that w, a control of the page, is in view.
    void ScrollIntoView(QWidget* w);
    // The application's focus changes reach ScrollIntoView through this connection; it ends
    // with the window, before its children go (their going moves the focus).
    QMetaObject::Connection m_focusWatch;
    // Control collections.
    template <typename T>
    T* Load(const QString& collection, long index, QWidget* container);
    void Register(QWidget* w, const QString& collection, long index);
    // Connects the callbacks of a page control that was just loaded: the owner-event callbacks
    // (ConnectControlEvents) and the fields' own keys, spin buttons, menus and tooltips
    // (ConnectFieldEvents).
    void ConnectEvents(QWidget* w, const QString& collection, long index);
    void ConnectControlEvents(QWidget* w, const QString& collection, long index);
    void ConnectFieldEvents(QWidget* w, const QString& collection, long index);
    // Events of page controls that reach the window's event filter (focus, mouse, drag); true =
    // the event is taken.
    bool ControlEventFilter(QObject* watched, QEvent* e);
    bool FieldEventFilter(QObject* watched, QEvent* e);
    // A key in a page control after the window's own key handling left it (keyCode 0 afterwards
    // = consumed).
    void FieldKeyDown(QWidget* focus, int& keyCode, int& shift);

    // The owner events as the control callbacks raise them. RaiseChange: Change for element
    // index unless the element asks for no events, the page is being built or the callback's
    // guard is set; the guard stays set while the owner handles the event, so that a value the
    // owner sets in its handler raises no nested Change from the same callback. RaiseFocus:
    // GotFocus or LostFocus unless the element asks for no events or the page is being built.
    // HighlightFocus: tells the focus highlighter about a newly focused control.
    void RaiseChange(long index, bool& guard);
    void RaiseFocus(long index, bool gained);
    void HighlightFocus(QWidget* w);
    struct CallbackGuards {
        bool chkBox = false, cmbBox = false, optButton = false, lstBox = false, lstChecked = false, TLText = false,
             txtField = false, txtRTF = false;
    };
    CallbackGuards m_guard;

    // ---- control events: focus, change, click, calendars, drag and drop
    // The registered page control that o is or lies in (null when none), its collection and index.
    QWidget* RegisteredControl(QObject* o, QString* collection, long* index) const;
    // Focus gained or lost by a page control that reports it through the event filter.
    void ControlFocus(QWidget* ctrl, const QString& collection, long index, bool gained);
    void cmbBox_Change(int index);
    void cmbEdit_Change(int index);
    void optButton_Click(int index);
    void lstChecked_Click(int index);
    void txtField_Change(int index);
    void txtRTF_Change();
    void Kalender_DateClick(int index);
    void Kalender_Verlassen(int index);
    void Kalender_LostFocus();
    // Refills the paper-bin list of printer element index from the chosen printer.
    void FillPaperBins(int index);
    // Shows the stored symbol on the loaded window, then lays the frame out again when asked
    // (failures passed over).
    void ApplySymbol(bool relayout);
    // Drag and drop: the targets accept drops; their drag events become OLEDragOver and
    // OLEDragDrop with the target's element index.
    void ConnectDrag(QWidget* w, const QString& collection, long index);
    bool DragEvent(QObject* watched, QEvent* e);
    // The mouse click on a check list in progress: its first tick or row change raises Change,
    // the rest of the same click nothing.
    struct CheckListClick {
        long index = 0;
        bool raised = false;
    } m_checkClick;
    QIcon m_symbolIcon;
    QPointer<QWidget> m_focusCtrl;  // the control that reported gaining the focus last

    // ---- function buttons
    // The date field's pop-up calendar for entry field index (the click of its button).
    void OpenCalendar(long index);
    // The look-up through the connect string of element index's function button: the chosen
    // record's fields fill the elements the connect string names.
    void LookUp(long index, const QString& connect, const QString& searchText);
    // One value of the look-up into element i's control, by the element's type.
    void WriteLookUpValue(long i, const QString& value);
    // A text chosen in a function button's dialog into element index's control.
    void WriteFunctionText(long index, const QString& text);

    // ---- entry, rich-text and list fields: keys, spin buttons, menus, tooltips, labels
    // An entry field's text changed: the spin value follows, the input rule is checked, Change.
    void TLText_Change(long index);
    // The spin buttons moved: their value into the field, the focus to the field.
    void UpDown_Change(long index);
    // Leaving an entry field titled "PLZ" with a five-digit code completes it; never cancels.
    void TLText_Validate(long index, bool& cancel);
    // The rich-text box's keys (tabs, "^" jumps, formats, alignment, quotation marks, text
    // blocks, F3 expansion); keyCode 0 afterwards = consumed.
    void txtField_KeyDown(long index, QTextEdit* box, int& keyCode, int& shift);
    // Double click in a rich-text box or the RTF editor's request: the larger editor (F9).
    void OpenLargerEditor(QWidget* box);
    // The check list's menu: right button only; tick or clear all entries.
    void lstChecked_MouseUp(long index, int button, int shift, float x, float y);
    // The full text of the list entry under the mouse as a tooltip (x, y: pixels in the list).
    void List_MouseMove(QListWidget* list, int button, int x, int y);
    // A title label's click gives the focus to the control named in its Tag.
    void lblLabel_Click(long index);
    // True while the field is written from its spin buttons or the spin value from the field.
    bool m_spinWriting = false;
    bool m_spinFromText = false;
    // Takes Ctrl+Tab in a rich-text box before the MDI area, which watches the whole application
    // for it (installed again whenever a rich-text box gets the focus, to stay in front).
    QObject* m_ctrlTabGate = nullptr;
    void InstallCtrlTabGate();

    void Preview(QWidget* w);
    // The control the focus sits in (a registered control), its collection and index.
    QWidget* FocusedControl(QString* collection, long* index) const;
    QWidget* LabelOfElement(long index) const;
    QString EditorTitle(long index) const;

    // Frame controls.
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblInfo[2] = {nullptr, nullptr};
    QLabel* m_pictureBox = nullptr;
    QLabel* m_lblDummy = nullptr;
    QFrame* m_frSteps = nullptr;
    QLabel* m_lblArrow[2] = {nullptr, nullptr};
    QList<QLabel*> m_lblStep;
    QList<QPushButton*> m_optStep;
    QTabBar* m_tabStrip = nullptr;
    QList<QPushButton*> m_cmdMainButtons;
    QWidget* m_picContainer = nullptr;
    QWidget* m_picControls = nullptr;
    bool m_fitting = false;
    LineCtrl m_linie[3];
    QProgressBar* m_progressBar = nullptr;
    // Control collections of the page, by name and index (index 0: the template).
    QMap<QString, QMap<long, QPointer<QWidget>>> m_ctrls;
    DatenGrid* m_grid = nullptr;
    QPointer<tlRTF> m_txtRTF;
    std::array<std::unique_ptr<clsBild>, 6> m_bilder;

    // State.
    IAssistentOwner* m_owner = nullptr;
    std::vector<std::shared_ptr<clsAssiElement>> m_elements;  // [0] unused
    long m_elementCount = 0;
    bool m_loaded = false;
    bool m_building = false;
    bool m_closing = false;
    bool m_unloadingByCode = false;
    bool m_mainClosing = false;
    long m_pageNr = 0, m_nextPageNr = 0, m_anzahlSchritte = 1, m_restartPage = 0;
    long m_mainTitleBack = 0, m_mainTitleFore = 0;
    QString m_okayText, m_readyText, m_registryName, m_formCaption, m_mainTitle, m_pageTitle;
    long m_defaultFontSize = 0, m_editTitleWidth = 0, m_helpContextID = 0;
    long m_formWidth = 8820, m_formHeight = 6600;
    bool m_busy = false, m_canReady = true, m_readyIsClose = false, m_sofortFertig = false;
    bool m_useTabStrip = false, m_zeigSchritte = true, m_zeigTitel = true;
    QPixmap m_symbol;
    long m_stepColumnWidth = 0, m_widthUnit = 0, m_leftPointer = 0, m_rightPointer = 0;
    long m_frameW = -1, m_frameH = -1;
    long m_widthW = 0, m_widthN = 0;
    bool m_progressActive = false;
    long m_optCount = 0, m_tabCounter = 0, m_rtfIndex = 0, m_calendarField = 0, m_pictureCount = 0;
    bool m_calendarArmed = false;
    long m_leftMargin = 0;
    QPointer<QWidget> m_firstFocus;
    std::unique_ptr<clsValidator> m_validator;
    std::unique_ptr<clsToolTips> m_toolTips;
    std::unique_ptr<clsFocusHighlight> m_focusHighlight;
    std::shared_ptr<IPaperBinSource> m_binSource;
    std::map<long, std::vector<long>> m_binTables;
};
