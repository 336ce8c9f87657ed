#pragma once
// A small file system of the test's own (a tmpfs mounted on a folder of the test's home), to
// fill up or to make read only as a full or write-protected disk would be. Mounting needs root,
// as the test runs have; without it Bereit() is false and the test skips. Unmounted when the
// object ends, whatever way the test ends.
#include <QString>

class KleinerDatentraeger {
public:
    // A file system of groesseKiB kilobytes on the folder name of the test's home.
    explicit KleinerDatentraeger(const QString& name, int groesseKiB = 256);
    ~KleinerDatentraeger();
    KleinerDatentraeger(const KleinerDatentraeger&) = delete;
    KleinerDatentraeger& operator=(const KleinerDatentraeger&) = delete;

    bool Bereit() const { return m_bereit; }
    const QString& Ordner() const { return m_ordner; }
    // Fills every free block with a file of its own; Freimachen removes it again.
    void Fuellen();
    // Fills all but about frei bytes, in the same file.
    void FuellenBisAuf(qint64 frei);
    void Freimachen();
    // Remounts the file system read only, or writable again.
    void Schreibschutz(bool an);

private:
    QString m_ordner;
    bool m_bereit = false;
};
