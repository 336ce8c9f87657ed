/*
 * Packs the callers' arguments into a FileDialogRequest, with the folder made native and the
 * filter converted, and hands it to the dialog driver. The class holds no state, so one shared
 * instance serves all callers.
 */
#include "platform/tlrtm/clsFileDialog.h"

#include "platform/DialogDriver.h"
#include "platform/tlrtm/TLPath.h"

#include <QFileInfo>

QString clsFileDialog::ToQtFilter(const QString& filter) {
    if (filter.isEmpty()) return QStringLiteral("Alle Dateien (*)");
    const QStringList parts = filter.split(QChar(0));
    QStringList out;
    auto patterns = [](const QString& p) { return QString(p).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed(); };
    if (parts.size() == 1) {
        out << QStringLiteral("%1 (%2)").arg(parts[0], patterns(parts[0]));
    } else {
        // Parts are taken in pairs: "CSV\0*.csv" becomes "CSV (*.csv)". A single part left over by
        // a closing NUL is ignored, and an empty pair from a double NUL is skipped.
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
            const QString pat = patterns(parts[i + 1]);
            // A description that already has a bracket is used unchanged, and its separate pattern
            // is then not looked at.
            out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : QStringLiteral("%1 (%2)").arg(parts[i], pat));
        }
    }
    return out.join(QStringLiteral(";;"));
}

long clsFileDialog::OpenDialog(QStringList& files, const QString& title, const QString& fileName,
                               const QString& filter, const QString&, const QString& startFolder, long flags,
                               QWidget*) {
    FileDialogRequest r;
    r.title = title;
    r.folder = TLPath::Native(startFolder);
    r.fileName = fileName;
    r.filter = ToQtFilter(filter);
    r.multiple = (flags & 0x200) != 0;
    files = Dialogs().OpenFiles(r);
    return files.size();
}

QString clsFileDialog::SaveDialog(const QString& title, const QString& fileName, const QString& filter,
                                  const QString& defaultExt, const QString& startFolder, long, QWidget*) {
    FileDialogRequest r;
    r.title = title;
    r.folder = TLPath::Native(startFolder);
    r.fileName = fileName;
    r.filter = ToQtFilter(filter);
    QString chosen = Dialogs().SaveFile(r);
    // A cancelled dialog must stay empty and not turn into ".csv". defaultExt is expected without
    // its dot, and a name like "liste.v2" already counts as having an extension.
    if (!chosen.isEmpty() && !defaultExt.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + defaultExt;
    return chosen;
}

clsFileDialog& FileDialog() {
    static clsFileDialog instance;
    return instance;
}
