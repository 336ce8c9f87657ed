/*
 * Builds an empty document as a draft in a temporary folder and hands it to DocumentTransfer,
 * which moves it to a free name. The draft folder lies inside the target folder, so the move can
 * be a plain rename and a half-written file does not appear under the final name.
 */
#include "documents/BlankDocument.h"

#include "documents/DocumentTransfer.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/clsCommon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace BlankDocument {
namespace {
// The blank file written in a private folder first and then moved into place under a free name.
bool WriteWord(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray text = Common().TextToRtf(QString(), 0).toLatin1() + "\r\n";
    return f.write(text) == text.size() && f.flush();
}

bool WriteSheet(const QString& path) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    if (!workbook_add_worksheet(book, nullptr)) {
        // workbook_close also frees the workbook, so it is needed on this failure path too.
        workbook_close(book);
        return false;
    }
    // The library writes the file when the workbook is closed, so this result tells whether the
    // draft exists.
    return workbook_close(book) == LXW_NO_ERROR;
}
}  // namespace

QString Create(const QString& folder, Kind kind) {
    if (!TLPath::MakeFolder(folder)) return QString();
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".velinor-XXXXXX")));
    if (!work.isValid()) return QString();
    const QString name = kind == Word ? QStringLiteral("Dok1.doc") : QStringLiteral("Dok1.xlsx");
    const QString draft = work.filePath(name);
    if (!(kind == Word ? WriteWord(draft) : WriteSheet(draft))) return QString();
    const DocumentTransfer::Outcome out = DocumentTransfer::Transfer(draft, folder, name, true);
    return out.arrived ? out.target : QString();
}
}  // namespace BlankDocument
