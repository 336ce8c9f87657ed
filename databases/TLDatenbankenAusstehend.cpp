// The commands of the database window that later parts of the program bring: until then they
// say that the function is not available.
#include "databases/TLDatenbanken.h"

#include "platform/tlrtm/clsCommon.h"

namespace {

void NichtVerfuegbar() { Common().MsgBox(QStringLiteral("Diese Programmfunktion ist in dieser Version noch nicht verfügbar.")); }

}  // namespace

void TLDatenbanken::Listendruck() { NichtVerfuegbar(); }
void TLDatenbanken::AnzeigeBearbeiten() { NichtVerfuegbar(); }
void TLDatenbanken::Uebergabe() {}
void TLDatenbanken::Importieren() { NichtVerfuegbar(); }
