#include "platform/base/FileReplace.h"
#include "platform/base/KeySegment.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {

// The picture types a record picture may have; the stored copy keeps the chosen file's type.
const QStringList& BildTypen() {
    static const QStringList t{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                               QStringLiteral("bmp"), QStringLiteral("gif")};
    return t;
}

// The picture files named base in folder (one per type at most).
QStringList Benannt(const QString& folder, const QString& base) {
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (fi.completeBaseName() != base) continue;
        if (BildTypen().contains(fi.suffix().toLower())) out << fi.absoluteFilePath();
    }
    return out;
}

// Every stored picture file of key in folder: named one to one after the key, or where there is
// none, named by an earlier version's cleaning when that name is the key's alone.
QStringList Dateien(const QString& folder, const QString& key) {
    if (folder.isEmpty() || key.isEmpty()) return {};
    const QStringList eigene = Benannt(folder, KeySegment::Segment(key));
    if (!eigene.isEmpty() || !KeySegment::EarlierIsOwn(key)) return eigene;
    return Benannt(folder, KeySegment::EarlierSegment(key));
}

}  // namespace

QString clsBild::BildDatei(const QString& key) const {
    const QStringList d = Dateien(m_folder, key);
    return d.isEmpty() ? QString() : d.first();
}

bool clsBild::BildLoad(const QString& key, const QString& refText) {
    const QString file = BildDatei(key);
    m_fileName = file;
    m_picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    Show();
    SetBildCaption(refText);
    Q_EMIT Change(m_index);
    return HasBild();
}

bool clsBild::BildAssign(const QString& key, const QString& frage) {
    if (key.isEmpty() || m_folder.isEmpty()) return false;
    QStringList files;
    const QString filter = QStringLiteral("Bilder (*.jpg;*.jpeg;*.png;*.bmp;*.gif)");
    if (FileDialog().OpenDialog(files, QStringLiteral("Bild auswählen"), QString(), filter, QString(), QString()) < 1)
        return false;
    const QString quelle = files.value(0);
    const QString typ = QFileInfo(quelle).suffix().toLower();
    // Only a picture the program can show again is stored.
    QImageReader reader(quelle);
    if (!BildTypen().contains(typ) || !reader.canRead()) {
        Common().MsgBox(QStringLiteral("Die gewählte Datei ist kein lesbares Bild."), MB::Information,
                        QStringLiteral("Bild suchen"));
        return false;
    }
    const QStringList alt = Dateien(m_folder, key);
    if (!alt.isEmpty() && Common().MsgBox(frage, MB::YesNo | MB::Question) != MB::IdYes) return false;

    QByteArray bytes;
    FileReplace::Result r = FileReplace::Read(quelle, bytes);
    const QString ziel = QDir(m_folder).filePath(KeySegment::Segment(key) + QLatin1Char('.') + typ);
    // Written beside its place and renamed over it: a failed copy keeps the old picture.
    if (r) r = TLPath::MakeFolder(m_folder) ? FileReplace::Write(ziel, bytes) : FileReplace::Failure(ziel, errno);
    if (!r) {
        Common().MsgBox(QStringLiteral("Das Bild konnte nicht gespeichert werden.\r\r") + r.description, MB::Exclamation,
                        QStringLiteral("Bild suchen"));
        return false;
    }
    // The pictures of other types stored for the key before are replaced by this one.
    for (const QString& f : alt)
        if (QFileInfo(f).absoluteFilePath() != QFileInfo(ziel).absoluteFilePath()) QFile::remove(f);
    return true;
}

bool clsBild::BildLoeschen(const QString& key) {
    for (const QString& f : Dateien(m_folder, key)) QFile::remove(f);
    return Dateien(m_folder, key).isEmpty();
}
