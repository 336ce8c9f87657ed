/*
 * Turns the runtime's filter, file name and folder arguments into a FileDialogRequest and hands it
 * to the dialog driver. Both dialogs go through Place, which settles folder, name and filter. It
 * calls ToQtFilter, which splits the text at NUL and has Single or Entry write the pieces as
 * "description (patterns)", joined by ";;". The class keeps no state, so the shared instance
 * carries nothing from one call to the next.
 */
#include "platform/widgets/clsFileDialog.h"

#include "platform/base/TLPath.h"
#include "platform/widgets/DialogDriver.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool HasWildcard(const QString& s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')); }

// "*.csv;*.txt" or "*.csv *.txt" as Qt's blank-separated list; "*.*" means every file.
QString Patterns(const QString& list) {
    static const QRegularExpression sep(QStringLiteral("[;\\s]+"));
    QStringList out;
    for (const QString& p : list.split(sep, Qt::SkipEmptyParts)) out << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    return out.isEmpty() ? QStringLiteral("*") : out.join(QLatin1Char(' '));
}

// One entry "description (patterns)"; a pattern list already written after the description is
// replaced by the given one.
QString Entry(QString description, const QString& patterns) {
    static const QRegularExpression tail(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    description = description.trimmed();
    const auto m = tail.match(description);
    // Only a bracket with a wildcard is cut: "CSV (*.csv)" loses it and gets the new one, "Bilder
    // (farbig)" keeps its own.
    if (m.hasMatch() && HasWildcard(m.captured(0))) description.chop(m.capturedLength(0));
    if (description.isEmpty()) description = patterns;
    // Both texts go in with one arg call, so a "%2" inside the description is left as it is.
    return QStringLiteral("%1 (%2)").arg(description, patterns);
}

// A filter of one text: "Beschreibung (*.x)", a pattern list, or a description alone.
QString Single(const QString& text) {
    static const QRegularExpression tail(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QString t = text.trimmed();
    const auto m = tail.match(t);
    if (m.hasMatch() && HasWildcard(m.captured(1))) return Entry(t, Patterns(m.captured(1)));
    // A bare pattern list becomes its own description: "*.csv" gives "*.csv (*.csv)".
    if (HasWildcard(t)) return Entry(QString(), Patterns(t));
    return Entry(t, QStringLiteral("*"));
}

// The request's folder and file name: a file name with a folder brings its folder along, a
// file name with wildcards is a filter and no name.
void Place(FileDialogRequest& r, const QString& fileName, const QString& filter, const QString& startFolder) {
    QString name = TLPath::Native(fileName);
    QString flt = filter;
    if (HasWildcard(name)) {
        if (flt.isEmpty()) flt = name;
        name.clear();
    }
    r.folder = TLPath::Native(startFolder);
    if (!name.isEmpty() && QFileInfo(name).isAbsolute()) {
        // An absolute name wins over startFolder. The folder must be read before the name is cut,
        // since absolutePath of a bare name would start from the current directory.
        r.folder = QFileInfo(name).absolutePath();
        name = QFileInfo(name).fileName();
    }
    r.fileName = name;
    r.filter = clsFileDialog::ToQtFilter(flt);
}

}  // namespace

QString clsFileDialog::ToQtFilter(const QString& filter) {
    // A NUL at the end leaves an empty last part. Once such parts are gone the last one holds
    // text, so the loop below writes at least one entry.
    QStringList parts = filter.split(QChar(0));
    while (!parts.isEmpty() && parts.last().trimmed().isEmpty()) parts.removeLast();
    if (parts.isEmpty()) return QStringLiteral("Alle Dateien (*)");
    if (parts.size() == 1) return Single(parts[0]);
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // With an odd number of parts the last one has no pattern list beside it and is read like
        // a filter of one text.
        if (i + 1 >= parts.size()) {
            out << Single(parts[i]);
            break;
        }
        if (parts[i].trimmed().isEmpty() && parts[i + 1].trimmed().isEmpty()) continue;
        out << Entry(parts[i], Patterns(parts[i + 1]));
    }
    return out.join(QStringLiteral(";;"));
}

long clsFileDialog::OpenDialog(QStringList& files, const QString& title, const QString& fileName,
                               const QString& filter, const QString&, const QString& startFolder, long flags,
                               QWidget*) {
    FileDialogRequest r;
    r.title = title;
    Place(r, fileName, filter, startFolder);
    r.multiple = (flags & AllowMultiSelect) != 0;
    files = Dialogs().OpenFiles(r);
    return files.size();
}

QString clsFileDialog::SaveDialog(const QString& title, const QString& fileName, const QString& filter,
                                  const QString& defaultExt, const QString& startFolder, long flags, QWidget*) {
    FileDialogRequest r;
    r.title = title;
    Place(r, fileName, filter, startFolder);
    r.confirmOverwrite = (flags & OverwritePrompt) != 0;
    QString chosen = Dialogs().SaveFile(r);
    // The extension may come as "csv" or ".csv": "Liste" becomes "Liste.csv", while "Liste.txt"
    // keeps its suffix.
    QString ext = defaultExt.trimmed();
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (!chosen.isEmpty() && !ext.isEmpty() && QFileInfo(chosen).suffix().isEmpty()) chosen += QLatin1Char('.') + ext;
    return chosen;
}

clsFileDialog& FileDialog() {
    static clsFileDialog instance;
    return instance;
}
