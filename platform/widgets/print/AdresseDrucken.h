#pragma once
// The address window of a print: an address printed as a block with its sender's line.
#include <QString>

class Adresse;
class Druck;

// Prints the address window of an on the print job at row and column (millimetres) in the given
// size: the sender's line, the forwarding note and the dispatch kind above the address.
void AdresseDrucken(const Adresse& an, Druck& druck, double zeile, double spalte, double groesse, const QString& verfuegung,
                    const QString& sendungsart, const Adresse* absender, int reserved = 0, const QString& extra = QString());
