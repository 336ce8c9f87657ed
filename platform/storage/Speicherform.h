#pragma once
// The typed -> stored conversion under the name its first callers use; it is Feldform's.
#include "platform/storage/Feldform.h"

namespace Speicherform {
using Art = Feldform;
inline Feldform VonFeld(const TLIO& io) { return Feldform::VonFeld(io); }
inline bool AusEingabe(const Feldform& form, const QString& eingabe, QString& stored, QString& message) {
    return form.Speichern(eingabe, stored, message);
}
}  // namespace Speicherform
