// The resident databases of sibling programs and the document folders of records.
#include "databases/TLDatenbanken.h"

void TLDatenbanken::Heim_Go() {}

void TLDatenbanken::Verzeichniserzeugung(QString& Verzeichnis, const QString& Nummer, long Art) {}
