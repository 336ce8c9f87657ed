#include "databases/DocumentFolder.h"

#include "platform/tlrtm/TLPath.h"

#include <QDir>

namespace DocumentFolder {
QString Segment(const QString& text) { return TLPath::SafeSegment(text); }

QString OfRecord(const QString& workDir, const QString& word, const QString& key) {
    return TLPath::Join(workDir, QStringLiteral("Dokumente"), Segment(word), Segment(key));
}

QString Beside(const QString& documentBase, const QString& linkText) {
    const QString parent = QDir::cleanPath(TLPath::Native(documentBase) + QStringLiteral("/.."));
    return TLPath::Join(parent, Segment(linkText));
}

bool Create(const QString& folder) { return TLPath::MakeFolder(folder); }
}  // namespace DocumentFolder
