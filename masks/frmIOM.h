#pragma once
// The record mask window: an MDI child of the main window that builds its fields at run time
// from field descriptors (Create), shows them on the pages of a tab strip and reports every
// user action to its controller (IOM) as a signal; reference arguments are answered on a direct
// connection. The window knows no record and no owner. Lengths are twips.
//
// The window's parts, one file each:
//   frmIOM.cpp          design, loading, the protocol members, closing and unloading
//   frmIOMCreate.cpp    building the fields' controls from the layout of the descriptors
//   frmIOMEvents.cpp    field events, linked fields, page switch, record options, markers, info line
//   frmIOMKeys.cpp      the button row, the window's keys, the first activation, the resize layout
//   frmIOMFunktion.cpp  function keys, postal-code completion, function buttons, popup placement
//   frmIOMDrag.cpp      dragging a field's stored content out from its function button
//   frmIOMRTF.cpp       the rich-text boxes: editor on double click, F3, changes
//   frmIOMKalender.cpp  the date field's calendar
//   frmIOMKette.cpp     the chain look-up popup
//   frmIOMDrucken.cpp   the print of the window in its screen layout
#include "core/SubClass.h"
#include "masks/IIOMOwner.h"
#include "masks/MaskLayout.h"
#include "shell/IShellChild.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMimeData;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTextEdit;
class TLText;
class clsFocusHighlight;
class clsValidator;
class tlCalendar;

class frmIOM : public QWidget, public ISubClassForm, public IShellChild {
    Q_OBJECT
    // The owner as the windows list names it (none: no object).
    Q_PROPERTY(QObject* Owner READ OwnerObject)
public:
    QObject* OwnerObject() const;
    explicit frmIOM(QWidget* parent = nullptr);
    ~frmIOM() override;

    // ---- life cycle
    // Loads the window (once): into a sub-window of the main window when there is one, its
    // stored place, the units of its font. Unload stores the place and lets the window go.
    void Load();
    void Unload();
    bool Loaded() const { return m_loaded; }
    // Shows the window without waiting and activates it.
    void Show();
    // The window the user sees: the MDI sub-window, or the window itself.
    QWidget* OuterWindow() const;

    // ---- protocol
    std::optional<QVariant> Object(const QString& objType) override;
    std::optional<QVariant> Value(const QString& valType) override;
    long ActiveTabStrip() const;
    long ActiveField() const;
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    bool BUTTONSRIGHT() const { return m_buttonsRight; }
    void SetBUTTONSRIGHT(bool on) { m_buttonsRight = on; }
    QObject* Kalender() const { return m_kalender; }
    void SetKalender(QObject* k) { m_kalender = k; }
    void SetRTFFocus();
    QString RTFFontName() const;
    void SetRTFFontName(const QString& name);
    long MaxRTFLength() const { return m_maxRTFLength; }
    void SetMaxRTFLength(long n) { m_maxRTFLength = n; }
    // The mask's rich-text field (RTFField).
    QString TextRTF() const { return FieldRTF(m_layout.rtfField); }
    void SetTextRTF(const QString& text) { SetFieldRTF(m_layout.rtfField, text); }
    // The content of rich-text field index (rich text when its flags carry &H20).
    QString FieldRTF(long index) const;
    void SetFieldRTF(long index, const QString& text);
    IIOMOwner* Owner();
    void SetOwner(IIOMOwner* owner) { m_owner = owner; }
    std::optional<QString> Version() override;
    bool Schliessen() override;
    long MinWidth() override;
    long MinHeight() override;
    void SetMinWidth(long w) {
        m_minWidth = w;
        updateGeometry();
    }
    void SetMinHeight(long h) {
        m_minHeight = h;
        updateGeometry();
    }
    QString RegistryName() const { return m_registryName; }
    // Also the name the window's place is kept under (each database's window keeps its own).
    void SetRegistryName(const QString& n);
    long HelpContextID() const { return m_helpContextID; }
    void SetHelpContextID(long id) {
        m_helpContextID = id;
        setProperty("HelpContextID", qlonglong(id));
    }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& c);
    long Felder() const { return m_felder; }
    long Seiten() const { return m_seiten; }
    QString TabCaption(long index) const;
    void SetTabCaption(long index, const QString& caption);
    long FeldNr(long memoKetteNr, long typ) const;
    long AddButton(long index, const QString& caption, const QString& tooltip);
    long AnzahlButtons() const { return long(m_cmdButton.size()); }
    bool Create(const QList<TLIOPtr>& feld, bool readOnly = false, const std::optional<QStringList>& records = std::nullopt,
                long recordWidth = 0);
    bool Created() const { return m_created; }
    bool MainUnload() override;
    // The main window's print and preview commands reach the window (print 0x1000, preview 0x2000).
    std::optional<long> FileCaps() override { return 0x3000; }
    // Prints the fields as the window shows them, its mask pages one below the other, on as
    // many sheets as needed; preview shows the print preview.
    bool Drucken(bool preview) override;
    // Set by an owner just before it unloads the window: closed through the confirming button.
    bool OK = false;

    // ---- members the controller uses
    QString StatusText() const { return m_statusText; }
    void SetStatusText(const QString& text);
    void SetMemoKetteVorhanden(long feld, long typ, bool vorhanden);
    void ShowInfos();
    bool MemoOderKette(long index);
    void cmdButton_Click(long index);
    // Enables or disables button index; for the button whose click is being handled, the state
    // it gets back when the handling ends.
    void SetButtonEnabled(long index, bool on);
    // The click on the function button of field i (also F3 and Alt+Down in the field).
    void cmdFunktion_Click(long i);
    // Where a popup for an entry field opens, in twips inside the window: its left (giveLeft)
    // or its top.
    long FindPopupPosition(const TLText* feld, bool giveLeft) const;
    // A move of the mouse with the left button down on a function button starts a drag once it
    // has travelled more than ten pixels (dx + dy, twips).
    static bool DragDistancePassed(long dxTwips, long dyTwips);
    bool ReadOnly() const { return m_readOnly; }
    TLIOPtr Feld(long i) const { return i >= 1 && i <= m_felder ? m_feld[size_t(i)] : nullptr; }
    // The cancel button (Esc and the close box press it): 1, or 0 in close-only mode.
    long CancelButton() const { return m_cancelButton; }
    void SetCancelButton(long index) { m_cancelButton = index; }
    const MaskLayout::Result& Layout() const { return m_layout; }
    long ColumnUnit() const { return m_columnUnit; }
    long WideUnit() const { return m_wideUnit; }
    long CurrentPage() const { return m_currentPage; }
    long PageFocusField(long page) const;
    bool SaveFocused() const { return m_saveFocused; }

    // ---- controls (element 0 of each array is the template; nullptr where a field has none)
    TLText* IO(long i) const;
    QCheckBox* Check(long i) const;
    QTextEdit* RTFBox(long i) const;
    QLabel* lblTitel(long i) const;
    QLabel* imgBild(long i) const;
    QPushButton* cmdFunktion(long i) const;
    QGroupBox* frGroup(long i) const;
    QGroupBox* frKalender() const { return m_frKalender; }
    tlCalendar* Calendar() const { return m_tlCalendar; }
    QWidget* picSeite(long p) const;
    QPushButton* cmdButton(long i) const;
    QPushButton* optButton(long k) const;
    QTabBar* tabIO() const { return m_tabIO; }
    QWidget* picContainer() const { return m_picContainer; }
    QStatusBar* sbStd() const { return m_sbStd; }
    QString StatusPanel() const;

Q_SIGNALS:
    void ButtonClick(long Index);
    void Change(long Index);
    void GotFocus(long Index);
    void FKey(long Index, long FKeyNumber);
    void KeyDown(int KeyCode, int Shift);
    void LostFocus(long Index);
    void MemoKetteClick(long Index, long Typ);
    void RecordClick(long Index);
    void Validate(long Index, bool& Cancel);
    void GetObject(const QString& ObjType, QVariant& This);
    void GetValue(const QString& ValType, QVariant& This);
    void GetOwner(IIOMOwner*& This);
    void GetInfo(long InfoFeld, QString& Info, QString& InfoTipp, QPixmap& InfoBild);
    void InfoClick(long InfoFeld);
    void FunctionClick(long Index, QString& Typ);
    void OLEStartDrag(long Index, QMimeData* Data, long& AllowedEffects);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The fields' and buttons' room: smaller, the frame scrolls the mask instead of cutting fields off.
    QSize minimumSizeHint() const override;

private:
    // Twips the button row needs below the fields for all its buttons.
    long ButtonRowWidth() const;
    // The button whose click is being handled and the state it gets back afterwards.
    long m_clickedButton = -1;
    bool m_clickedEnabled = false;
    struct FieldControls {
        TLText* io = nullptr;
        QCheckBox* check = nullptr;
        QTextEdit* rtf = nullptr;
        QLabel* titel = nullptr;
        QLabel* bild = nullptr;
        QPushButton* funktion = nullptr;
        QGroupBox* frame = nullptr;
        QWidget* group = nullptr;
    };
    void BuildDesign();
    void Watch(QWidget* w);
    void BuildField(long i, QWidget* container);
    void BuildGroup(const MaskLayout::Group& g);
    void ApplyFormatParam(QWidget* control, const QString& text);
    MaskLayout::Units MeasureUnits() const;
    void ApplyMinimumSize();
    // A calendar, launcher or info field has been built.
    bool ReporterStage() const;
    // Events of the fields.
    void IO_GotFocus(long i);
    void IO_LostFocus(long i);
    void IO_Change(long i);
    void IO_KeyDown(long i, int& keyCode, int& shift);
    void IO_Validate(long i, bool& cancel);
    void Check_GotFocus(long i);
    void Check_Click(long i);
    void SyncLinkedFields(long start, const QString& text);
    // Function keys, the postal-code completion and the function buttons.
    void IO_FKey(long i, long fKeyNumber);
    void PLZOrt(long feldNr, long cursorposition);
    bool HasFunction(long i) const;
    void PickList(long i, const QString& param);
    void Launch(long i, const QString& param);
    // Drags from a function button; true when the event was taken.
    bool FunctionButtonMouse(long i, QEvent* e);
    // The rich-text boxes.
    void RTFBox_Change(long i);
    void RTFBox_DblClick(long i);
    void RTFBox_F3(long i);
    // The date field's calendar.
    void BuildCalendar();
    bool CalendarOpen() const;
    // Closes an open calendar as leaving it does: the focus goes back to its date field.
    void CloseCalendar();
    void OpenCalendar(long i);
    // The chain look-up of a field: the chosen value, "" for none.
    QString GetKetteDataFromDB(const QString& dbConnect, const TLText* feld);
    void tabIO_Click();
    void optButton_Click(long k);
    QString CheckText(long i) const;
    // Keys and activation.
    void Form_KeyDown(int& keyCode, int& shift);
    void Form_Activate();
    void Form_Resize();
    void SelectPage(long page);
    void SendTab();

    bool m_loaded = false;
    bool m_created = false;
    bool m_readOnly = false;
    bool m_autoSelect = false;
    bool m_buttonsRight = false;
    bool m_saveFocused = false;
    bool m_buttonBusy = false;
    bool m_syncBusy = false;
    bool m_functionBusy = false;
    bool m_calendarReady = false;
    bool m_dragging = false;
    long m_dragStartX = 0, m_dragStartY = 0;
    long m_calendarField = 0;
    QGroupBox* m_frKalender = nullptr;
    tlCalendar* m_tlCalendar = nullptr;
    bool m_activatedOnce = false;
    bool m_unloading = false;
    bool m_tabBuilding = false;
    long m_cancelButton = 1;
    long m_maxRTFLength = 0;
    long m_minWidth = 0, m_minHeight = 0, m_borderHeight = 0;
    long m_helpContextID = 0;
    long m_felder = 0, m_seiten = 0, m_currentPage = 0;
    long m_columnUnit = 0, m_wideUnit = 0;
    long m_contentWidth = 0, m_contentHeight = 0;
    QString m_registryName, m_statusText, m_rtfFontName;
    QPointer<QObject> m_kalender;
    IIOMOwner* m_owner = nullptr;
    std::vector<TLIOPtr> m_feld;  // 1..Felder
    std::vector<FieldControls> m_ctl;
    std::vector<long> m_pageFocusField;
    std::vector<QWidget*> m_picSeite;
    std::vector<QPushButton*> m_cmdButton;
    std::vector<QPushButton*> m_optButton;
    MaskLayout::Result m_layout;
    MaskLayout::Units m_units;
    QTabBar* m_tabIO = nullptr;
    QWidget* m_picContainer = nullptr;
    QStatusBar* m_sbStd = nullptr;
    QLabel* m_statusPanel = nullptr;
    TLText* m_ioTemplate = nullptr;
    std::unique_ptr<clsFocusHighlight> m_focusHighlight;
    std::unique_ptr<clsValidator> m_validator;
    QPointer<QWidget> m_lastRTFBox;
};
