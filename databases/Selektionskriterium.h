#pragma once
// One selection criterion: the text typed into a field of the criteria mask, parsed once into an
// operator and a value, and the test of a stored field text against it by the field's value
// type (5 decimal number, 7 date, anything else text).
//
// Syntax: the first character is the operator, looked up in "ø=<>#^" (contains, equal, less,
// greater, not equal, does not contain); any other first character makes the whole text the
// value of a contains test. A trailing "*" is dropped and marks a prefix test for "=" and "#".
// "^" alone means "contains no blank". The contains tests look in the shown form of the field
// (a date as dd.mm.yyyy, an amount with its decimal comma) and ignore case: value and field text are
// compared case-folded letter by letter, so "ß" stays "ß" (upper-casing would make it "SS" and
// let "straße" find "Strasse") and "ẞ" is "ß"; umlauts stay themselves.
//
// Values that a test reads as a number or a date must be readable: a decimal number in German
// form ("1.000" is a thousand, "1.000,50"; GermanNumber), a date for "<" and ">" in any form the
// runtime reads ("10.05.2004", "10052004"). Otherwise Gueltig is false and Fehler says why; the
// selection then does not run. A dotted date for "=" and "#" is compared in the stored form.
#include "platform/storage/Feldform.h"

#include <QString>

class Selektionskriterium {
public:
    enum Operator : long { Enthaelt = 1, Gleich = 2, Kleiner = 3, Groesser = 4, Ungleich = 5, EnthaeltNicht = 6 };

    // Parses text typed into a criteria field of a record field with the value type wertTyp, the
    // definition's flags (their three lowest bits are a decimal field's places) and its type
    // (typ; -1 takes the kind from wertTyp). A contains test looks in the field's shown form for
    // the value as Feldform::Suchform reads it, so a date or an amount is found as it is shown.
    // text becomes what the entry field shows afterwards ("^" gets its blank, a value without
    // operator its leading blank).
    static Selektionskriterium Parse(QString& text, long wertTyp, long flags = 0, long typ = -1);

    // The code as the selection keeps it: operator 1-6, plus 8 for a trailing "*".
    long Code() const { return m_code; }
    long Op() const { return m_code & 7; }
    bool Praefix() const { return (m_code & 8) != 0; }
    const QString& Wert() const { return m_wert; }
    long WertTyp() const { return m_wertTyp; }

    // Whether the value can be tested; Fehler is the message for a value that cannot.
    bool Gueltig() const { return m_fehler.isEmpty(); }
    const QString& Fehler() const { return m_fehler; }

    // Whether the stored text of the field meets the criterion.
    bool Erfuellt(const QString& feldText) const;

    // The value as the selection keeps it (contains values upper-cased letter by letter, as the
    // case rule of a field does: "ß" keeps its place).
    static QString Gross(const QString& text) { return Feldform::Grossbuchstaben(text); }
    // The one case folding of the contains tests.
    static QString Gefaltet(const QString& text) { return text.toCaseFolded(); }

private:
    bool Gleichheit(const QString& feldText) const;
    // Whether the field's text (shown form for dates and numbers) holds the value.
    bool Enthalten(const QString& feldText) const;
    // A decimal field's stored text as a number, read in the field's forms.
    double Zahl(const QString& feldText) const;

    long m_code = Enthaelt;
    QString m_wert;
    QString m_gefaltet;   // the value case-folded (contains tests)
    QString m_vergleich;  // the value "=" and "#" compare with
    QString m_fehler;
    long m_wertTyp = 8;
    double m_zahl = 0.0;  // the value as a number (decimal fields)
    Feldform m_form;      // the field's forms
    long m_tag = 0;       // the value's day number (date fields)
    bool m_anzeigeform = false;  // contains tests look in the shown form
};
