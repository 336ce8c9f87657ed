/*
 * Turns record texts into folder paths and looks on disk for the folder that already belongs to a
 * text. OfRecord and Beside only choose the parent and leave the choice of name to Find; Create is
 * the one function here that makes a folder.
 */
#include "databases/DocumentFolder.h"

#include "platform/base/KeySegment.h"
#include "platform/base/TLPath.h"

#include <QDir>
#include <QFileInfo>

namespace DocumentFolder {
QString Segment(const QString& text) { return KeySegment::Segment(text); }

QString TextOf(const QString& name, bool* ok) { return KeySegment::TextOf(name, ok); }

QString EarlierSegment(const QString& text) { return KeySegment::EarlierSegment(text); }

QString Find(const QString& parent, const QString& text) {
    const QString folder = TLPath::Join(parent, Segment(text));
    if (QFileInfo(TLPath::Native(folder)).isDir()) return folder;
    // Earlier versions cleaned a text in place: that folder is taken where it is the text's alone.
    if (!KeySegment::EarlierIsOwn(text)) return folder;
    const QString found = TLPath::Join(parent, EarlierSegment(text));
    // When neither folder exists, the path with the current name is returned, so a result is no
    // proof that the folder is there.
    return QFileInfo(TLPath::Native(found)).isDir() ? found : folder;
}

QString OfRecord(const QString& workDir, const QString& word, const QString& key) {
    const QString words = TLPath::Join(workDir, QStringLiteral("Dokumente"));
    return Find(Find(words, word), key);
}

QString Beside(const QString& documentBase, const QString& linkText) {
    // The parent is worked out from the path text alone: "Kunden/17/.." becomes "Kunden", even if
    // "17" was never created.
    const QString parent = QDir::cleanPath(TLPath::Native(documentBase) + QStringLiteral("/.."));
    return Find(parent, linkText);
}

bool Create(const QString& folder) { return TLPath::MakeFolder(folder); }
}  // namespace DocumentFolder
