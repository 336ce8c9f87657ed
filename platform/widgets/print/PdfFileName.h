#pragma once
// Names of the PDF files that the printer "PDF" writes: the document name made into one safe
// path segment, and a name in the folder that no existing file has.
#include <QString>

namespace PdfFileName {
// One path segment: no separators, control characters or characters that file systems of
// other machines refuse; no leading dots; empty or unusable names become "Dokument".
QString SafeBase(const QString& docName);
// "<folder>/<base>.pdf", or "<base> (2).pdf" and so on when that file exists; another
// extension (without the dot) for files of another kind.
QString FreePath(const QString& folder, const QString& docName, const QString& extension = QStringLiteral("pdf"));
}  // namespace PdfFileName
