/*
 * Joins an address and an optional sender into one block and passes it to the print job, which
 * does the layout.
 */
#include "platform/widgets/print/AdresseDrucken.h"

#include "platform/storage/Adresse.h"
#include "platform/widgets/print/AdressBlock.h"
#include "platform/widgets/print/Druck.h"

void AdresseDrucken(const Adresse& an, Druck& druck, double zeile, double spalte, double groesse, const QString& verfuegung,
                    const QString& sendungsart, const Adresse* absender, int reserved, const QString& extra) {
    // A null absender gives an empty sender line, which the layout leaves out.
    const AdressBlock block{an.AdressZeilen(), absender ? absender->AbsenderZeile() : QString()};
    druck.PrintAdressBlock(block, zeile, spalte, groesse, verfuegung, sendungsart, reserved, extra);
}
