#pragma once
// INI profile files with the semantics of the Windows profile functions: sections and keys
// compared without regard to case, the first matching section and key win, blanks around
// names and values dropped, a value in matching quotes loses them, lines starting with ';'
// are comments. Files are read line by line as UTF-8 when valid, else CP1252 (Cp1252's decoder
// for outside files); WriteString writes CP1252.
#include <QString>

namespace ProfileFile {
// The value of key in section, cut to bufferSize - 1 characters (the buffer keeps room for the
// terminating NUL); fallback when the file, section or key is missing.
QString GetString(const QString& file, const QString& section, const QString& key,
                  const QString& fallback = QString(), int bufferSize = 32767);
// Sets key in section to value: the first matching key of the first matching section is
// replaced, a missing key is added at the end of its section, a missing section at the end of
// the file, a missing file is created. The other lines stay as they are; a file whose value
// already reads so is not touched. The file is replaced whole through a temporary file. False
// when it cannot be written.
bool WriteString(const QString& file, const QString& section, const QString& key, const QString& value);
}
