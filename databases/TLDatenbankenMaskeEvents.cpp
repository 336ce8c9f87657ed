// The events of the record mask that the database window answers.
#include "databases/TLDatenbanken.h"

void TLDatenbanken::frmDaten_ExtraFeldClick(long FeldNummer, long Typ) {}
void TLDatenbanken::AktiveCheckKette_Fertig() {}
void TLDatenbanken::frmDaten_KetteShowRecord(const clsTLRecordPtr& Record) {}
void TLDatenbanken::frmDaten_Validate(long Index, bool& Cancel) {}
void TLDatenbanken::frmDruckeAdresse_BearbeitungBeendet(bool& Done) {}
