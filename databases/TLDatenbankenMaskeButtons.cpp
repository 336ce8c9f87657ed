// The buttons and keys of the record mask of a database window.
#include "databases/TLDatenbanken.h"

#include "platform/tlrtm/clsCommon.h"

void TLDatenbanken::frmDaten_ButtonClick(long Index) { Common().MsgBox(QStringLiteral("Diese Programmfunktion ist in dieser Version noch nicht verfügbar.")); }
void TLDatenbanken::frmDaten_KeyDown(int KeyCode, int Shift) {}
QString TLDatenbanken::HoleEmpfaenger() { return QString(); }
