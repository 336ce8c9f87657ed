#pragma once
// One field descriptor: a field line of a definition text, and what the program keeps with it
// while a mask shows the field (its text, binding and display width). The program creates
// descriptors itself too (forms without a record, table columns).
#include "platform/storage/ControlTld.h"

#include <QString>

#include <array>
#include <memory>

class TLIO {
public:
    TLIO() = default;
    explicit TLIO(const TldField& f, long feldNr = 0);

    long Flags = 0;
    long Zeile = 0;
    long Spalte = 0;
    long Laenge = 0;
    long Typ = 0;
    QString Caption;
    QString Hilfe;
    // The field's text as a mask holds it.
    QString Inhalt;
    // Number of the record field the descriptor is bound to; below 1 = not bound.
    long FeldNr = 0;
    // Name under which an unbound descriptor's value is read and written (clsTLRecord::Wert).
    QString ZusatzName;
    // Display width in columns (table columns); 0 = the field's own.
    long Breite = 0;
    // A counter the owner may keep with the descriptor.
    long Zaehler = 0;

    QString Param(int n) const;
    void SetParam(int n, const QString& value);

    // The label text: caption, "@" and help text; setting it splits at the first "@".
    QString Text() const;
    void SetText(const QString& text);

    // Field name: the part of parameter 7 before ":"; the binding: the part after it.
    QString Name() const;
    // Object and property of the binding ("ADRESSE", "NAME1"), empty when unbound.
    QString ObjektName() const;
    QString ObjektEigenschaft() const;

    bool IstMemo() const;     // memo (22) or extra-field field (86)
    bool IstKette() const;    // chain (38)
    bool IstZusatzfelder() const;
    bool ReadOnly() const { return (Typ & 8) != 0; }
    // Value type: 3 whole number, 5 decimal number, 7 date or time, 8 text.
    long VarTyp() const;
    // The display width of parameter 6 (its leading digits, up to three), else 0.
    long AnzeigeBreite() const;

    // An independent copy.
    std::shared_ptr<TLIO> Kopie() const { return std::make_shared<TLIO>(*this); }

private:
    std::array<QString, 9> m_param;
};

using TLIOPtr = std::shared_ptr<TLIO>;

// The program-wide descriptor instance; its Spalte is shared by the list printing.
TLIO& GlobalTLIO();
