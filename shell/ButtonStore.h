#pragma once
// A set of user-defined button definitions in the current user's registry: "Buttons" (their
// number) and "B1", "B2" ... below "DEDovuz\<REGKEY>". The one place that reads and writes
// them, for the express bar and the extra button columns alike.
#include <QString>

class ButtonStore {
public:
    explicit ButtonStore(const QString& regKey);

    // "DEDovuz" and the set's key, joined.
    const QString& FullKey() const { return m_fullKey; }
    // The stored "Buttons" text and its numeric value (empty or not a number: 0).
    QString CountText() const;
    long Count() const;
    // Writes answer false when the value was not kept (the registry has told the user).
    [[nodiscard]] bool SetCount(long n);
    // Definition i (1-based); missing reads as empty text.
    QString Read(long i) const;
    [[nodiscard]] bool Write(long i, const QString& text);
    [[nodiscard]] bool Delete(long i);
    // Exchanges definitions a and b: b's text is read first, a's text is written to b, then
    // b's old text to a. Both stop at the first value not kept.
    [[nodiscard]] bool Swap(long a, long b);
    // Removes definition k of n: the ones after it move up one place, the last value is
    // deleted and "Buttons" becomes n - 1.
    [[nodiscard]] bool RemoveAt(long k, long n);

private:
    QString m_fullKey;
};
