// Fuzz target of the Control.tld reader: any bytes are read without a crash or a memory fault;
// what it accepts, the writer writes back to a text that reads the same.
#include "platform/storage/ControlTld.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto def = ControlTld::Parse(bytes, &error);
    if (!def) return 0;
    const auto again = ControlTld::Parse(ControlTld::Write(*def));
    if (!again || again->Felder.size() != def->Felder.size() || again->Indexe.size() != def->Indexe.size() ||
        again->MaxSaetze != def->MaxSaetze)
        std::abort();
    for (qsizetype i = 0; i < def->Felder.size(); ++i)
        if (again->Felder[i].Param != def->Felder[i].Param || again->Felder[i].Typ != def->Felder[i].Typ)
            std::abort();
    return 0;
}
