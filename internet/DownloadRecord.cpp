/*
 * Tells files an update wrote from others by a registry value per path, whose text is the file's
 * stamp. Note stores the stamp and WrittenByUpdate compares it with the file's present one, so
 * both must build name and stamp through the same two helpers.
 */
#include "internet/DownloadRecord.h"

#include "internet/InternetText.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/widgets/clsCommon.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {
// One value per file: named by a digest of its path, holding its size and modification time.
const QString Key = QStringLiteral("DEDovuz\\Internet\\UpdateDateien");

QString Name(const QFileInfo& f) {
    return QString::fromLatin1(QCryptographicHash::hash(f.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex());
}

// 1024 bytes last changed at 5000 ms give "1024|5000"; another format would make the stamps
// already stored count as changed files.
QString Stamp(const QFileInfo& f) {
    return QString::number(f.size()) + QLatin1Char('|') + QString::number(f.lastModified().toMSecsSinceEpoch());
}
}  // namespace

namespace DownloadRecord {

bool WrittenByUpdate(const QString& path) {
    const QFileInfo f(TLPath::Native(path));
    if (f.isSymLink() || !f.isFile()) return false;
    return Common().RegRead(RegRoot::CurrentUser, Key, Name(f)) == Stamp(f);
}

void Note(const QString& path) {
    const QFileInfo f(TLPath::Native(path));
    if (f.isSymLink() || !f.isFile()) return;
    (void)Common().RegWrite(RegRoot::CurrentUser, Key, Name(f), Stamp(f));
}

bool AcceptableName(const QString& name) {
    return InternetText::IsPlainFileName(name) && !name.startsWith(QLatin1Char('.'));
}

}  // namespace DownloadRecord
