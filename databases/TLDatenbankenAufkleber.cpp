// The address label of the grid window's current record.
#include "databases/TLDatenbanken.h"

#include "platform/tlrtm/clsCommon.h"

void TLDatenbanken::DruckeAdresse() { Common().MsgBox(QStringLiteral("Diese Programmfunktion ist in dieser Version noch nicht verfügbar.")); }
