// The writing half of the profile files: it tells the user of a failed read or write, so it
// needs the dialogs, which the readers of profile files (and the fuzz targets) do not.
#include "platform/base/ProfileFile.h"

#include "platform/base/Cp1252.h"
#include "platform/base/FileReplace.h"
#include "platform/base/Hinweis.h"
#include "platform/base/TLPath.h"
#include "platform/base/WorkGuard.h"

#include <QFileInfo>
#include <QStringList>

#include <set>

namespace ProfileFile {

namespace {
// Files whose failure the user has been told of; a success there forgets it again.
std::set<QString>& Told() {
    static std::set<QString> told;
    return told;
}

void TellOnce(const QString& path, const QString& text) {
    if (WorkGuard::Stopping()) {
        qWarning("%s", qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        return;
    }
    if (!Told().insert(path).second) return;
    Hinweis::Zeigen(QStringLiteral("Einstellungen"), text);
}
}  // namespace

bool WriteString(const QString& file, const QString& section, const QString& key, const QString& value) {
    const QString path = TLPath::Native(file);
    if (path.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty()) return false;
    QString text;
    if (QFileInfo::exists(path)) {
        // A file that cannot be read whole is never replaced by the part that came.
        QByteArray bytes;
        if (const FileReplace::Result read = FileReplace::Read(path, bytes); !read) {
            TellOnce(path, read.description + QStringLiteral("\r\rDie Datei bleibt unverändert; die Änderung wird nicht gespeichert."));
            return false;
        }
        text = Cp1252::decodeUtf8OrCp1252(bytes);
    }
    const QString eol = text.contains(QLatin1String("\r\n")) || text.isEmpty() ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    // A last line break leaves an empty last entry: it is put back after the edit.
    const bool endsWithBreak = !text.isEmpty() && text.endsWith(QLatin1Char('\n'));
    if (endsWithBreak || text.isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    int sectionAt = -1, lastInSection = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (sectionAt >= 0) break;  // only the first section of that name counts
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (line.mid(1, close < 0 ? -1 : close - 1).trimmed().compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                sectionAt = i;
                lastInSection = i;
            }
            continue;
        }
        if (sectionAt < 0 || line.isEmpty()) continue;
        lastInSection = i;
        if (line.startsWith(QLatin1Char(';'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0) continue;
        QString old = line.mid(eq + 1).trimmed();
        if (old.size() >= 2 && (old.front() == QLatin1Char('"') || old.front() == QLatin1Char('\'')) && old.back() == old.front())
            old = old.mid(1, old.size() - 2);
        if (old == value) return true;
        lines[i] = line.left(eq).trimmed() + QLatin1Char('=') + value;  // the key keeps its spelling
        done = true;
    }
    if (!done) {
        if (sectionAt >= 0) {
            lines.insert(lastInSection + 1, entry);
        } else {
            lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
        }
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!TLPath::MakeFolder(folder)) return false;
    if (const FileReplace::Result written = FileReplace::Write(path, Cp1252::encode(lines.join(eol) + eol)); !written) {
        TellOnce(path, written.description);
        return false;
    }
    Told().erase(path);
    return true;
}

}  // namespace ProfileFile
