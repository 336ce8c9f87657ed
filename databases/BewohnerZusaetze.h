#pragma once
// What the transfer of the residents database adds to three of its fields from the look-up
// databases of the program's data folder: the group's text to the group number (field 151, from
// "Gruppen"), the code's text to the current invoice code (field 152, from "rgkz"), and six
// address columns of the cost bearer to its number (field 153, fields 3 to 8 of "Kostentr").
// Each look-up database is opened once per transfer, when it is first needed.
#include "databases/UebergabeDatei.h"
#include "platform/storage/DbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

class BewohnerZusaetze {
public:
    static constexpr long kGruppe = 151;
    static constexpr long kRechnungskennzeichen = 152;
    static constexpr long kKostentraeger = 153;
    static constexpr long kAdressSpalten = 6;

    // ordner: the folder of the look-up databases.
    explicit BewohnerZusaetze(const QString& ordner);

    // The columns field feldNr adds after its own: the six cost bearer columns (their types
    // and flags from "Kostentr", text columns when it does not open), none for other fields.
    QList<UebergabeFeld> Spalten(long feldNr);
    // The values of field feldNr holding wert: its own value, with the text of the group or code
    // after one blank when one is found, followed by the added columns' values (empty ones when
    // no cost bearer has that number).
    QStringList Werte(long feldNr, const QString& wert);

private:
    clsTLDBPtr Datenbank(const QString& name);
    // The record of the database whose field 1 equals key; nullptr when none.
    clsTLRecordPtr Finde(const QString& name, const QString& key);

    QString m_ordner;
    std::map<QString, clsTLDBPtr> m_datenbanken;
};
