#pragma once
// One user-defined button as the registry stores it: an optional height prefix ("^" and one
// digit), the caption, the item separator, the tooltip, the separator, the program ID, a comma
// and the argument string. The express bar and the extra button columns share this format; the
// format has no escaping, so neither caption nor tooltip may hold the separator.
#include <QString>

struct ButtonDefinition {
    // Text lines of the button (1 to 3); 0 = no height stored.
    long Height = 0;
    QString Caption;
    QString Tooltip;
    long ProgID = 0;
    QString Args;

    // Reads a definition without looking for a height prefix (the express bar's reading):
    // caption up to the first separator, tooltip up to the next, the program ID up to the first
    // comma (its leading number), the argument string after that comma.
    static ButtonDefinition Parse(const QString& text);
    // Reads a definition that may begin with the height prefix (the columns' reading): "^" and
    // the value of the next character (outside 1 to 3: 1), the rest read as Parse does.
    static ButtonDefinition ParseWithHeight(const QString& text);
    // The stored text: "^" and the height when it is at least 1, then the fields.
    QString Format() const;
};
