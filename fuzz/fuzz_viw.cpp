// Fuzz target of the display layout reader: any bytes are read without a crash or a memory
// fault, never more widths than fields; the widths read, written again, read the same.
#include "platform/storage/ViwDatei.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<long> laengen{10, 1, 99, 0, 40, 7, 12, 3};
    const std::vector<long> breiten = ViwDatei::Breiten(bytes, laengen);
    if (breiten.size() != laengen.size() + 1) std::abort();
    const ViwDatei::Inhalt inhalt = ViwDatei::Lesen(bytes, static_cast<long>(laengen.size()));
    if (inhalt.breiten.size() > laengen.size()) std::abort();
    QStringList eintraege;
    for (size_t i = 1; i < breiten.size(); ++i) eintraege << QString::number(breiten[i]);
    if (ViwDatei::Breiten(ViwDatei::Text(eintraege), laengen) != breiten) std::abort();
    return 0;
}
