// The record mask of a database window.
#include "databases/TLDatenbanken.h"

#include "masks/IOM.h"
#include "platform/tlrtm/clsCommon.h"

void TLDatenbanken::ShowMask(const clsTLRecordPtr& Rec, bool Neuanlage) { Common().MsgBox(QStringLiteral("Diese Programmfunktion ist in dieser Version noch nicht verfügbar.")); }
void TLDatenbanken::FaxEMailButton() {}
void TLDatenbanken::ZeigeBild(const QString& Key, IOM* Mask) {}
TLIOPtr TLDatenbanken::KopiereFeld(const TLIOPtr& Feld) { return Feld ? Feld->Kopie() : nullptr; }
