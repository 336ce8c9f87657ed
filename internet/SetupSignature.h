#pragma once
// The check of a downloaded setup program before it is started: an Ed25519 signature (64 raw
// bytes) over the file's exact bytes, against the maker's public key built into the program
// (the build setting VELINOR_UPDATE_PUBLIC_KEY, base64 of the 32 raw key bytes). Without a key
// no file passes.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SetupSignature {
// True when signatureFile holds a valid signature of setupFile made with the built-in key.
bool Verify(const QString& setupFile, const QString& signatureFile);
// The same over bytes in memory, against the raw public key publicKey (32 bytes).
bool VerifyBytes(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);
// The bytes of setupFile, read once and verified, written into a new private folder (mode 0700,
// made for this one start below the first of baseFolders that takes it) under the file's own
// name, and that copy read back and verified again: what is started from there is what was
// checked, whoever can write the download folder. The copy's path, or empty (and nothing left
// behind) when a check or the copy fails; verified tells which: true when the signature held
// and only no copy could be made.
QString VerifiedCopy(const QString& setupFile, const QString& signatureFile, const QStringList& baseFolders,
                     bool* verified = nullptr);
// Removes a copy made by VerifiedCopy together with its private folder.
void RemoveCopy(const QString& copy);
// The key in force (raw bytes; empty = none).
QByteArray PublicKey();
// Replaces the built-in key for the rest of the process (tests); an empty key means none.
void SetPublicKey(const QByteArray& rawKey);
}  // namespace SetupSignature
