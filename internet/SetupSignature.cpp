#include "internet/SetupSignature.h"

#include "platform/base/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace SetupSignature {

namespace {
constexpr qsizetype KeyBytes = 32;
constexpr qsizetype SignatureBytes = 64;
// Larger setup files are refused rather than read into memory.
constexpr qint64 MaxSetupBytes = qint64(2) * 1024 * 1024 * 1024;

std::optional<QByteArray>& Override() {
    static std::optional<QByteArray> key;
    return key;
}

QByteArray BuiltIn() { return QByteArray::fromBase64(QByteArrayLiteral(VELINOR_UPDATE_PUBLIC_KEY)); }

bool ReadFile(const QString& path, qint64 limit, QByteArray& out) {
    if (QFileInfo(path).size() > limit) return false;
    return bool(FileReplace::Read(path, out)) && out.size() <= limit;
}
}  // namespace

QByteArray PublicKey();

namespace {
// The file's bytes when signatureFile holds a valid signature of them made with the key in force.
bool VerifiedBytes(const QString& setupFile, const QString& signatureFile, QByteArray& data) {
    const QByteArray key = PublicKey();
    if (key.size() != KeyBytes) return false;
    QByteArray signature;
    if (!ReadFile(signatureFile, SignatureBytes + 1, signature) || signature.size() != SignatureBytes) return false;
    if (!ReadFile(setupFile, MaxSetupBytes, data)) return false;
    return VerifyBytes(data, signature, key);
}
}  // namespace

QByteArray PublicKey() { return Override() ? *Override() : BuiltIn(); }

void SetPublicKey(const QByteArray& rawKey) { Override() = rawKey; }

bool VerifyBytes(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
    if (publicKey.size() != KeyBytes || signature.size() != SignatureBytes) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    std::size_t(publicKey.size())),
        &EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            std::size_t(data.size())) == 1;
}

bool Verify(const QString& setupFile, const QString& signatureFile) {
    QByteArray data;
    return VerifiedBytes(setupFile, signatureFile, data);
}

namespace {
// data written under name into a new folder of mode 0700 below base, read back and verified
// again; the copy's path, or empty with nothing left behind.
QString CopyInto(const QByteArray& data, const QString& name, const QString& signatureFile, const QString& base) {
    if (base.isEmpty() || !QDir().mkpath(base)) return QString();
    QByteArray folder = QFile::encodeName(QDir(base).absoluteFilePath(QStringLiteral("update-XXXXXX")));
    if (!::mkdtemp(folder.data())) return QString();  // mode 0700
    const QString copy = QFile::decodeName(folder) + QLatin1Char('/') + name;
    // The folder is new and only the user's: the copy's name is free there.
    const bool written =
        FileReplace::WriteUnderFreeName(
            QFile::decodeName(folder), name, [&data](QFile& f) { return f.write(data) == data.size(); },
            [](QFile& f) { f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }) == copy;
    QByteArray again;
    if (!written || !VerifiedBytes(copy, signatureFile, again) || again != data) {
        RemoveCopy(copy);
        return QString();
    }
    return copy;
}
}  // namespace

QString VerifiedCopy(const QString& setupFile, const QString& signatureFile, const QStringList& baseFolders, bool* verified) {
    if (verified) *verified = false;
    QByteArray data;
    if (!VerifiedBytes(setupFile, signatureFile, data)) return QString();
    if (verified) *verified = true;
    const QString name = QFileInfo(setupFile).fileName();
    if (name.isEmpty()) return QString();
    // A folder that takes no copy (read-only, full) gives way to the next.
    for (const QString& base : baseFolders)
        if (const QString copy = CopyInto(data, name, signatureFile, base); !copy.isEmpty()) return copy;
    return QString();
}

void RemoveCopy(const QString& copy) {
    if (copy.isEmpty()) return;
    QFile::remove(copy);
    QDir().rmdir(QFileInfo(copy).absolutePath());
}

}  // namespace SetupSignature
