#pragma once
#include <QStringList>
// The runtime's address object: the address lines and contact data of one person, filled from
// a record whose fields are bound to it (parameter 7 "NAME:ADRESSE.PROPERTY").
#include <QString>

#include <map>

// An object that a record can fill from its bound fields (clsTLRecord::ObjektFuellen).
class IObjektZiel {
public:
    virtual ~IObjektZiel() = default;
    // Sets a property by name (case ignored); false when the object has no such property.
    virtual bool SetObjektWert(const QString& eigenschaft, const QString& wert) = 0;
};


class Adresse : public IObjektZiel {
public:
    QString NAME1, NAME2, ZUSATZ, STRASSE, PLZORT, TELEFON, FAX, MOBIL, EMAIL, KONTONR, BANK, BLZ;
    QString Anrede, Vorname, Kurzname, AZ;

    bool SetObjektWert(const QString& eigenschaft, const QString& wert) override;
    // A property by name (case ignored); empty for an unknown name.
    QString ObjektWert(const QString& eigenschaft) const;
    // No address line is filled.
    bool IstLeer() const;

    // Name 2 as it is printed: a "*" begins an internal note, which is cut off with it.
    QString Name2Gedruckt() const;
    // The lines of the address block: name lines (Name 2 as printed), addition, street and town
    // (empty ones left out).
    QStringList AdressZeilen() const;
    // The sender line of an address: name, street and town joined with " · ".
    QString AbsenderZeile() const;

private:
    QString* Feld(const QString& eigenschaft);
};
