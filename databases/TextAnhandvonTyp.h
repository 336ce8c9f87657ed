#pragma once
// The type-tagged text a record value becomes for a workbook cell: "d" and the display date for a
// date field holding a number, "n", the decimal places and the value for a number field holding a
// number, "s" and the value otherwise, the empty text for an empty value.
#include <QString>

// typ is the field's type number (its three lowest bits count), nachkommastellen the field's
// flags (their three lowest bits are the decimal places).
QString TextAnhandvonTyp(const QString& text, int typ, int nachkommastellen);
