/*
 * Looks up one value by reading the file afresh on each call and scanning its lines once from the
 * top. The result starts as the fallback, so a failed read or an unmatched key simply leaves it
 * standing.
 */
#include "platform/base/ProfileFile.h"
#include "platform/base/FileReplace.h"

#include "platform/base/Cp1252.h"

namespace ProfileFile {

QString GetString(const QString& file, const QString& section, const QString& key, const QString& fallback,
                  int bufferSize) {
    QString result = fallback;
    QByteArray bytes;
    if (FileReplace::Read(file, bytes)) {
        const QString text = Cp1252::decodeUtf8OrCp1252(bytes);
        bool inSection = false, sectionSeen = false;
        for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
            const QStringView line = raw.trimmed();
            if (line.isEmpty() || line.front() == QLatin1Char(';')) continue;
            if (line.front() == QLatin1Char('[')) {
                const qsizetype close = line.indexOf(QLatin1Char(']'));
                // Without a closing bracket the length is -1, which takes the rest of the line:
                // "[Name" still opens section Name.
                const QStringView name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
                if (inSection) break;  // only the first section of that name counts
                inSection = !sectionSeen && name.compare(section, Qt::CaseInsensitive) == 0;
                sectionSeen = sectionSeen || inSection;
                continue;
            }
            if (!inSection) continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0) continue;
            if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
            QStringView value = line.mid(eq + 1).trimmed();
            // The length check keeps a lone quote from counting as its own partner.
            if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            result = value.toString();
            break;
        }
    }
    // The fallback is cut too: a bufferSize of 5 leaves 4 characters, and 0 or less means no
    // limit.
    if (bufferSize > 0 && result.size() > bufferSize - 1) result.truncate(bufferSize - 1);
    return result;
}

}  // namespace ProfileFile
