#pragma once
// The small text syntaxes inside a wizard element's members, as pure functions: the sections of
// the options string ("@0" input rule, "@1" function button, "@6"/"@8" switches), the caption
// forms of check boxes and option groups, the option signs, the tooltip forms, the colour and
// font switches.
#include <QString>
#include <QStringList>

#include <optional>

namespace ElementText {

// The text of section "@<digit>" of extras: from behind the first "@<digit>" to the next "@" or
// the end; nullopt when extras holds no such section.
std::optional<QString> Section(const QString& extras, QChar digit);
// The switch text of the font and colour switches: "@6", or when there is none "@8", or empty.
QString SwitchText(const QString& extras);

// A check box caption: the caption before the first item separator, the second line after it.
struct CheckCaption {
    QString caption;
    QString secondLine;
};
CheckCaption SplitCheckCaption(const QString& caption);

// An option group caption. trimmed is the caption without one trailing list separator (what is
// written back); empty is true when nothing is to be built.
struct OptionCaption {
    QString trimmed;
    QString title;
    QStringList options;
    bool empty = false;
};
OptionCaption SplitOptionCaption(const QString& caption);

// One option text with its signs read: "+" (first option excluded) a gap above, "/" (more than
// one column only) a new column, "#" anywhere disabled, "@" and a description.
struct OptionSigns {
    QString caption;
    QString description;
    bool gapAbove = false;
    bool newColumn = false;
    bool disabled = false;
};
OptionSigns ReadOptionSigns(const QString& text, bool first, int spalten);

// A caption as a label shows it: its lines end with CR LF, CR or LF (captions are joined with CR),
// the label breaks lines at LF only.
QString LabelLines(const QString& caption);

// A tooltip: balloon when it begins with the item separator (which is dropped), is longer than
// 80 characters or holds a carriage return.
struct ToolTip {
    QString text;
    bool balloon = false;
};
ToolTip ReadToolTip(const QString& text);

// The "@1" function-button section as CreateFunktion reads it.
struct FunctionSpec {
    QString tooltip;       // after the first "^"
    QString spec;          // before it
    bool connect = false;  // three or more ":" parts: a look-up button, template look
    QString fontName;      // empty: the template font
    QString caption;       // empty: the template caption
    QString tag;           // DIR, PATH, OPEN, LOAD, FILE, SAVE or empty
};
FunctionSpec ReadFunctionSpec(const QString& section);

// The dialog parts of a function button's section (FunctionSpec::spec, tooltip cut off), split
// at the list separator: the kind, the path (a start folder when it ends with the path
// separator, else a proposed file name) and the filter. Without a filter part the filter is
// "Alle Dateien (*.*)" NUL "*.*"; in a given filter the two characters "\0" stand for NUL.
struct FunctionParts {
    QString kind;
    QString path;
    QString filter;
};
FunctionParts ReadFunctionParts(const QString& spec);

// The "@0" input rule: code 0 means no rule.
struct RuleSpec {
    int code = 0;
    long number = 0;
    QString errorMsg;
    QString description;
    QString options;
};
RuleSpec ReadRuleSpec(const QString& rule);

// A colour value of the switches: a number (decimal or "&H" hexadecimal) is the colour itself,
// any other text goes through the runtime's colour names (-1 for an unknown name).
long ColorValue(const QString& value);
// The fore and back colour of an element after its switch text.
void ApplyColorSwitches(const QString& switches, long& foreColor, long& backColor);

// The font changes of CustomFont as data, applied to a size in points.
struct FontSwitches {
    std::optional<QString> name;
    std::optional<double> size;  // the new size, already limited to 4..255
    bool bold = false, italic = false, underline = false;
    bool changed = false;
};
FontSwitches ReadFontSwitches(const QString& switches, double currentSize);
// The size after one size value ("12", "+2", "-20%", "75%"), limited to 4..255.
double FontSize(const QString& value, double currentSize);

// The whole number a text begins with, as the program reads numbers ("&H" and "&O" included).
double Number(const QString& text);
long WholeNumber(const QString& text);

}  // namespace ElementText
