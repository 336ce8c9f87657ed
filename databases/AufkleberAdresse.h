#pragma once
// The address printed on a label from a record: the fields bound to the object "Adresse", or,
// for a database without such fields, the range of fields from the first "NAME" caption to
// the first later "ORT" caption, read by their captions.
#include "platform/storage/Adresse.h"
#include "platform/storage/DbTypes.h"

#include <memory>

class clsControl;

namespace AufkleberAdresse {

// The range of fields read by their captions: the first field whose caption holds "NAME" and
// the first later one holding "ORT" (0 when there is none, and then the range is not used);
// both 0 when the mask binds fields to "Adresse".
struct Bereich {
    long Von = 0;
    long Bis = 0;
};
Bereich FindeBereich(const clsControl& maske);

// Fills adr from the fields von..bis of rec by their captions in maske.
void AusBereich(const clsControl& maske, const clsTLRecord& rec, long von, long bis, Adresse& adr);

// The label address of rec: its bound fields, else the range when it was found, spans at most
// six fields and lies inside the mask; a first name is put in front of the first name line.
std::shared_ptr<Adresse> Aus(const clsControl& maske, const clsTLRecord& rec, const Bereich& bereich);

}  // namespace AufkleberAdresse
