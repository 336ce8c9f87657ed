/*
 * Mounts a tmpfs of fixed size over a test folder and uses up its space with a single filler file.
 * Both filling methods append to that file, so their effects add up until Freimachen deletes it.
 */
#include "KleinerDatentraeger.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <sys/mount.h>

namespace {
QString Fueller(const QString& ordner) { return ordner + QStringLiteral("/.fueller"); }
}  // namespace

KleinerDatentraeger::KleinerDatentraeger(const QString& name, int groesseKiB) : m_ordner(TestEnv::Folder(name)) {
    const QByteArray ziel = QFile::encodeName(m_ordner);
    const QByteArray optionen = "size=" + QByteArray::number(groesseKiB) + "k";
    m_bereit = ::mount("tmpfs", ziel.constData(), "tmpfs", 0, optionen.constData()) == 0;
}

KleinerDatentraeger::~KleinerDatentraeger() {
    // MNT_DETACH takes the mount out of the tree even while files on it are open, where a plain
    // unmount would fail as busy.
    if (m_bereit) ::umount2(QFile::encodeName(m_ordner).constData(), MNT_DETACH);
}

void KleinerDatentraeger::Fuellen() {
    QFile f(Fueller(m_ordner));
    if (!f.open(QIODevice::Append)) return;
    const QByteArray block(4096, 'x');
    // QFile buffers small writes, so the flush is what makes a full disk show as a failure here.
    while (f.write(block) == block.size() && f.flush()) {
    }
    // The last partial block too, byte by byte in small pieces.
    const QByteArray klein(64, 'x');
    while (f.write(klein) == klein.size() && f.flush()) {
    }
    f.close();
}

void KleinerDatentraeger::FuellenBisAuf(qint64 frei) {
    QFile f(Fueller(m_ordner));
    if (!f.open(QIODevice::Append)) return;
    const qint64 belegen = QStorageInfo(m_ordner).bytesAvailable() - frei;
    const QByteArray block(4096, 'x');
    // Whole blocks only: to use up 10000 bytes it writes two, 8192 bytes, and leaves the rest
    // free. A negative amount writes nothing.
    for (qint64 n = 0; n + block.size() <= belegen; n += block.size())
        if (f.write(block) != block.size()) break;
}

void KleinerDatentraeger::Freimachen() { QFile::remove(Fueller(m_ordner)); }

void KleinerDatentraeger::Schreibschutz(bool an) {
    const QByteArray ziel = QFile::encodeName(m_ordner);
    ::mount(nullptr, ziel.constData(), nullptr, MS_REMOUNT | (an ? MS_RDONLY : 0), nullptr);
}
