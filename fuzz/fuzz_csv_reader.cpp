// Fuzz target of the ";"-separated file reader: any bytes are read without a crash or a memory
// fault, and the rows it reads, written field by field, read back the same.
#include "lists/CsvDatei.h"

#include <QList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CsvDatei csv(CsvDatei::Decode(bytes));
    QList<QStringList> rows;
    QString written;
    QStringList fields;
    while (csv.Next(fields)) {
        rows << fields;
        QStringList line;
        for (const QString& f : fields) line << CsvDatei::Feld(f, false);
        written += line.join(u';') + QStringLiteral("\r\n");
    }
    CsvDatei again(written);
    for (const QStringList& row : rows)
        if (!again.Next(fields) || fields != row) std::abort();
    if (again.Next(fields)) std::abort();
    return 0;
}
