#pragma once
// The type-tagged text a record value becomes for a workbook cell: "d" and the display date for a
// date field holding a date in its storage form, "n", the decimal places and the value for a
// number field holding a number, "s" and the value otherwise (also a date field's value that is
// no stored date, such as "1945" or "123": it goes over as it stands), the empty text for an
// empty value.
#include <QString>

// typ is the field's type number (its three lowest bits count), nachkommastellen the field's
// flags (their three lowest bits are the decimal places).
QString TextAnhandvonTyp(const QString& text, int typ, int nachkommastellen);

// The display form (dd.mm.yyyy) of a date field's value when it is a valid date in the storage
// form ddmmyyyy; empty otherwise. Shorter numbers are no stored date: the lenient reading of
// what a user types would invent the year.
QString GespeichertesDatum(const QString& text);
