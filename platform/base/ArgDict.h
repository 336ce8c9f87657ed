#pragma once
// The argument dictionary: the switches of an argument string ("/Object:Adresse /Function:Map")
// as key/value pairs. Keys compare without regard to case and keep their first spelling; entries
// keep the order in which they were added. Values are QVariants: texts, numbers, or objects
// (a window as a QObject pointer, any other shared object a caller stores).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class ArgDict {
public:
    bool Exists(const QString& key) const { return Find(key) >= 0; }
    // The value under key; an invalid QVariant when there is none.
    QVariant Item(const QString& key) const;
    QString Text(const QString& key) const { return Item(key).toString(); }
    // Adds or replaces.
    void Set(const QString& key, const QVariant& value);
    // Adds only when the key is not there yet; returns false when it was.
    bool Add(const QString& key, const QVariant& value);
    void Remove(const QString& key);
    void Clear() { m_entries.clear(); }
    long Count() const { return static_cast<long>(m_entries.size()); }
    QStringList Keys() const;

private:
    qsizetype Find(const QString& key) const;
    std::vector<std::pair<QString, QVariant>> m_entries;
};

using ArgDictPtr = std::shared_ptr<ArgDict>;
Q_DECLARE_METATYPE(ArgDictPtr)

namespace ArgParser {
// Parses an argument string: each switch starts with "/" (or a double quote followed by "/")
// at the start of the text or after a blank; a switch without ":" has an empty value. An
// unquoted value runs to the next blank that starts another switch (so "/Size:800x600 (4:3)"
// keeps its blank); a value in double quotes runs to the closing quote. A later switch with a
// key already present does not replace the first.
ArgDictPtr Parse(const QString& args);
// The dictionary as an argument string: "/Key:Value" joined by blanks; a value holding a blank
// or a double quote is put in double quotes (inner quotes doubled); object values are left out.
QString Join(const ArgDict& dict);
}  // namespace ArgParser
