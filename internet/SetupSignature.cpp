#include "internet/SetupSignature.h"

#include <QFile>

#include <openssl/evp.h>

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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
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
    const QByteArray key = PublicKey();
    if (key.size() != KeyBytes) return false;
    QByteArray signature, data;
    if (!ReadFile(signatureFile, SignatureBytes + 1, signature) || signature.size() != SignatureBytes) return false;
    if (!ReadFile(setupFile, MaxSetupBytes, data)) return false;
    return VerifyBytes(data, signature, key);
}

}  // namespace SetupSignature
