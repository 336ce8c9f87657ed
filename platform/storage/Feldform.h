#pragma once
// The forms a value of one record field takes, built from the field's definition: what is typed
// becomes the stored form (Speichern), the stored form becomes the shown form (Anzeige) and the
// form the program computes and passes on with (Speicherwert). Every road into and out of a
// record converts through here, so that a value looks and reads the same on each.
//
// Stored forms: dates as eight digits ddmmyyyy with the full year, times as hh:mm, decimal
// numbers with "." as the decimal point and the field's decimal places ("1.234,5" typed with two
// places is "1234.50"), whole numbers as their digits (leading zeros kept, no thousands points,
// no decimal comma), texts as typed. Two-digit years follow clsDates::Parse: below 50 they are
// 20xx, else 19xx.
//
// Shown forms: a stored date as dd.mm.yyyy, a decimal with the decimal comma; a number an older
// import stored in German form ("1.234,56", "1.500") is read the German way and shown in the
// field's form ("1234,56", "1500,00"); a time's points are shown as colons ("16.22" is
// "16:22", and typed so it stores "16:22"). Whatever cannot be read is shown as it is stored
// ("1945" in a date field), never as an empty text, and a time is never cut.
//
// The case rule of a text field upper-cases letter by letter: a letter whose capital is more
// than one letter keeps its form, so "ß" stays "ß" ("Großbank" becomes "GROßBANK") and the text
// keeps its length and the caret its place. A letter CP1252 holds whose capital it cannot hold
// stays as typed ("µ"), so that the files written in CP1252 lose nothing.
#include <QString>

class TLIO;

struct Feldform {
    // Typ And 7 (0 for the reserve and starred types 254 and 255).
    int typ = 0;
    // 1 for a time field (Typ bit &H20 on a date).
    int subType = 0;
    // Flags And 7: the decimal places of a number field.
    int decimals = 0;
    // The field's length in characters; 0 for none.
    int laenge = 0;
    // The case rule: what is typed is turned into capitals.
    bool grossschrift = false;

    static Feldform VonFeld(const TLIO& io);
    // The same from the definition's numbers: Typ, Flags and Laenge.
    static Feldform VonDefinition(long typ, long flags, long laenge);

    bool IstDatum() const { return typ == 7 && subType != 1; }
    bool IstZeit() const { return typ == 7 && subType == 1; }
    bool IstGanzzahl() const { return typ == 4 || (typ == 5 && decimals <= 0); }
    bool IstDezimal() const { return typ == 5 && decimals > 0; }
    bool IstText() const { return typ < 4; }

    // How many characters a user may type: the field's length; a date field takes the ten of
    // dd.mm.yyyy whatever its length, since its stored form holds the full year.
    int Eingabelaenge() const;

    // How many characters the shown form of a value takes: ten for a date (dd.mm.yyyy, while
    // eight are stored), at least five for a time, the field's length otherwise (0 for none).
    // Columns and entry fields are sized from it.
    int Anzeigebreite() const;
    // How many characters a column of the field shows: the display width the definition gives,
    // else the field's length within 4 … 40, and never less than the shown form of a value (a
    // date's ten). Grids and lists size their columns from it.
    static long Spaltenzeichen(const TLIO& io);

    // A value typed for a "contains" test -> the text looked for in the shown form (Anzeige):
    // a whole date in any form the field reads ("14031975", "14.3.75") becomes dd.mm.yyyy, a
    // part of one ("14.03.", "1975") stays as typed; a time's points become colons; a number
    // loses its thousands points ("1.500,00" is looked for as "1500,00").
    QString Suchform(const QString& getippt) const;

    // The case rule applied to a text as it is typed (the text itself for fields without it).
    QString Schreibweise(const QString& text) const;

    // Typed -> stored. True with the stored form in stored; false with a German message in
    // message when the text cannot be read for the field's kind (nothing is guessed) or a text
    // is longer than the field. An empty or blank text stores empty.
    bool Speichern(const QString& eingabe, QString& stored, QString& message) const;

    // A whole value from outside -> stored: from a file (herkunft null) as if typed, from a field
    // of another database (its form in herkunft) in that field's stored form. A number there is
    // read in its own field's form, places included ("2.675" with three places is 2,675, not
    // 2675), also where an older import left it in German form, and then takes this field's
    // places; from a field that holds no number it is read as this field would read it.
    // Refused as Speichern refuses.
    bool Uebernehmen(const QString& wert, const Feldform* herkunft, QString& stored, QString& message) const;

    // Stored -> shown.
    QString Anzeige(const QString& stored) const;

    // Stored -> the field's storage form: a number an older import stored in German form is
    // read into it ("1.234,56" gives "1234.56", "5,0" in a whole-number field "5"); every other
    // value, and whatever cannot be read, as it is stored.
    QString Speicherwert(const QString& stored) const;

    // Letter-by-letter capitals, see above.
    static QString Grossbuchstaben(const QString& text);
};
