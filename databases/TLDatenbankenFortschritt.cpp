// The bulk runs of a database window inside the common progress window.
#include "databases/TLDatenbanken.h"

bool TLDatenbanken::FortschrittInit(long Typ) { return false; }
void TLDatenbanken::Fortschritt_Start() {}
void TLDatenbanken::Fortschritt_Cancel() { Abbruch = true; }
void TLDatenbanken::Fortschritt_Schliessen() {}
void TLDatenbanken::LoeschkennungSetzen() {}
void TLDatenbanken::AlleReaktivieren() {}
