// Grid command 11: the import wizard into the window's database.
#include "databases/TLDatenbanken.h"

#include "lists/clsTLImport.h"

void TLDatenbanken::Importieren() { clsTLImport::Starten(mDatenbank); }
