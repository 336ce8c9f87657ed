#pragma once
// One element of a wizard page: what the owner describes in LoadPage, what the page builder
// turns into controls and writes back (Control, CtrlIndex, FirstCtrl, LastCtrl, trimmed option
// caption, date length, width -1), and where the values go in and come out (Result, Result2,
// ResultRecord/ResultPicture). Plain data; setting a member has no effect of its own.
#include "platform/storage/DbTypes.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class ICalendarData;

// Element types.
enum eAssiTyp : long {
    atEdit = 0, atLabel = 1, atCheckBox = 2, atButton = 3, atOptionGroup = 4, atComboList = 5, atListBox = 6,
    atPrinter = 7, atGrid = 8, atMemo = 9, atCalendar = 10, atComboEdit = 11, atSplitter = 12, atCheckList = 13,
    atNone = 14, atRTF = 15, atInfo = 16, atPicture = 17
};

class clsAssiElement {
public:
    bool AutoSelect = false;
    QPointer<QWidget> Control;
    QString Caption;
    // Columns of an option group; 0 counts as 1 (Columns()).
    long Spalten = 1;
    long Nachkommastellen = 0;
    bool Enabled = true;
    QString Extras;
    bool StartFocus = false;
    QString Hilfe;
    long Abstand = 0;
    bool Locked = false;
    long Min = 0, Max = 0;
    long MaxLength = 0;
    bool RaiseEvents = false;
    bool Nebeneinander = false;
    bool SpinButtons = false;
    // Width of the title left of the control; negative: the page's default.
    long TitleWidth = -1;
    QString ToolTipText;
    long EditTyp = 0;
    long Typ = atNone;
    long Height = 0;
    long Left = 0;
    long Top = 0;
    long Width = 0;

    // Items by use: the entries of a list or combo (a QStringList, or one QString joined by the
    // list separator), the record source of a grid, the calendar data of a calendar, a font that
    // becomes the element's font.
    QVariant Items;
    clsTLDBPtr ItemsDatabase;
    ICalendarData* ItemsCalendar = nullptr;
    std::optional<QFont> ItemsFont;

    QString Result;
    QString Result2;
    // The object value: the grid's record, the picture element's picture.
    clsTLRecordPtr ResultRecord;
    QPixmap ResultPicture;

    long CtrlIndex = 0;
    long FirstCtrl = 0;
    long LastCtrl = 0;
    long IconID = 0;
    long BackColor = -1;
    long ForeColor = -1;
    QString CueText;

    long Columns() const { return Spalten < 1 ? 1 : Spalten; }
};
