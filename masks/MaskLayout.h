#pragma once
// The layout of a record mask as pure functions of its field descriptors and the window's units,
// all in twips: the controls of every field with their places on the pages, the framed groups,
// the record option buttons, the button row and the content size from which the window's
// minimum size follows; and the placing of the button row, tab strip and page area on a resize.
// The window applies what these functions answer.
#include "platform/storage/TLIO.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace MaskLayout {

struct Units {
    long columnUnit = 90;       // width of "N" in the window's font
    long wideUnit = 150;        // width of "W"
    long templateHeight = 285;  // height of the template entry field
    long tppx = 15, tppy = 15;
    long edgeX = 2, edgeY = 2;  // the style's frame width in pixels
    long rtfWidth = 1215;       // template rich-text box
    long checkHeight = 252;     // template check box
    long funcWidth = 240;       // template function button
    long optWidth = 1188;       // template record option button
    long buttonWidth = 1215, buttonHeight = 340;  // buttons of the button row
    long saveLeft = 60, cancelLeft = 1335;        // design places of the save and cancel buttons
    long statusHeight = 0;
    long tabExtraWidth = 0, tabExtraHeight = 0;   // the tab strip less its client area
    long tabClientTop = 0;                        // top of the tab strip's client area
    long tabLeft = 0;                             // design place of the tab strip
    bool buttonsRight = false;
    long LineHeight() const { return templateHeight + 2 * tppy; }
};

struct Rect {
    long left = 0, top = 0, width = 0, height = 0;
    long right() const { return left + width; }
    long bottom() const { return top + height; }
    bool operator==(const Rect&) const = default;
};

enum class Kind { Entry, Check, RichText };
enum class Button { None, Calendar, Memo, Props, Chain, DbPick, PickList, Launcher };

struct Field {
    Kind kind = Kind::Entry;
    bool info = false;
    long page = 0;
    long group = 0;  // the opening field of the field's framed group, 0 = none
    QString caption, tooltip, cue;
    long n = 0;      // visible caption length
    long w = 0;      // display width of parameter 6
    long tabIndex = 0;
    // entry field (every field but a check box; hidden for rich-text and info fields)
    Rect entry;
    long titleWidth = 0;
    long tlTyp = 0, subType = 0, maxLength = 0, decimals = 0;
    bool textSwitch = false, locked = false, tabStop = true, enabled = true, visible = false;
    QString displayChar;
    QString text;      // the entry field's value
    QString entryTip;  // the entry field's tooltip
    // check box
    Rect check;
    bool checkEnabled = true, checked = false;
    // rich-text field: caption label (left and top; sized to its text) and box
    Rect rtfLabel, rtf;
    long rtfLabelTab = -1, rtfTab = -1;
    bool rtfLocked = false;
    // info field: picture and text line
    Rect picture, infoLine;
    // function button
    Button button = Button::None;
    Rect buttonRect;
    bool markerOnButton = false;
    QString buttonCaption, buttonFont, buttonTip;
    long extraWidth = 0;
    // input rule (code 0 = none)
    int ruleCode = 0;
    long ruleNumber = 0;
    QString ruleErrorMsg, ruleDescription, ruleRest;
    // ring of fields bound to one record field
    long linkFeldNr = 0, linkNext = 0;
};

struct Group {
    long from = 0, to = 0, page = 0;
    QString caption;
    Rect frame, container;
    long minX = 0, minY = 0;  // the group's controls move by -minX, -minY into the container
};

struct Page {
    QString caption;
    long width = 0, height = 0, focusField = 0;
};

struct RecordButton {
    QString caption, tooltip;
    std::optional<long> foreColor;
    bool newColumn = false;
    Rect rect;
};

struct Result {
    std::vector<Field> fields;  // 1..Felder; element 0 unused
    std::vector<Page> pages;    // 1..Seiten; element 0 unused
    std::vector<Group> groups;
    std::vector<RecordButton> records;  // 1..n; element 0 unused; empty without record buttons
    long recordWidth = 0;
    long minRow = 0, minCol = 0;
    long contentWidth = 0, contentHeight = 0;
    bool tabsVisible = false;
    long tabStripLeft = 0;
    long pageAreaTop = 0;
    long buttonTop = 0;
    std::vector<long> memoFields, chainFields, infoFields{0};
    long rtfField = 0;
    long Felder() const { return long(fields.size()) - 1; }
    long Seiten() const { return long(pages.size()) - 1; }
};

// The mask for descriptors 1..n (felder[0] is field 1). records: the record option buttons'
// texts, nullopt for none.
Result Build(const QList<TLIOPtr>& felder, const Units& u, bool readOnly,
             const std::optional<QStringList>& records = std::nullopt, long recordWidth = 0);

// The frame and container of a group whose controls span minX..maxX, minY..maxY.
Group GroupFrame(long minX, long minY, long maxX, long maxY);

// The display width of parameter 6: Val of its first three characters.
long DisplayWidth(const QString& param6);

// A size switch's value applied to the current font size; nullopt when it changes nothing.
std::optional<double> SwitchedSize(double current, const QString& value);

// The placing on a resize: the window's client size, the button row, the tab strip and the page
// area.
struct ResizeInput {
    long clientWidth = 0, clientHeight = 0;
    long statusHeight = 0;
    long buttonWidth = 1215, buttonHeight = 340;  // button 1
    long button0Height = 340;
    long buttons = 2;  // buttons of the row, 0 and 1 included
    bool buttonsRight = false;
    bool cancelIsButton1 = true;
    long seiten = 1;
    long scaleTop = 0;
    long tabLeft = 0, tabTop = 0, firstTabHeight = 0;
    Rect tabClientInset;  // left, top, and the width and height the client area takes off
    bool hasRecords = false;
    long option1Left = 0;
};
struct ResizeOutput {
    std::vector<Rect> buttons;  // left and top of each button
    Rect tabStrip, container;
};
ResizeOutput Resize(const ResizeInput& in);

}  // namespace MaskLayout
