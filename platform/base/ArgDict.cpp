/*
 * Keeps switches as an ordered list of key/value pairs and converts between that list and its text
 * form. Lookups and changes by key go through one linear search, so its case rule holds for them
 * all. Parse scans the text once from left to right and fills a new dictionary; Join walks the
 * keys in stored order and writes them back with the quoting that Parse undoes.
 */
#include "platform/base/ArgDict.h"

qsizetype ArgDict::Find(const QString& key) const {
    for (qsizetype i = 0; i < static_cast<qsizetype>(m_entries.size()); ++i)
        if (m_entries[i].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ArgDict::Item(const QString& key) const {
    const qsizetype i = Find(key);
    return i < 0 ? QVariant() : m_entries[i].second;
}

void ArgDict::Set(const QString& key, const QVariant& value) {
    const qsizetype i = Find(key);
    // Replacing leaves the entry in its place under its old key, so Join's order does not change.
    if (i < 0)
        m_entries.emplace_back(key, value);
    else
        m_entries[i].second = value;
}

bool ArgDict::Add(const QString& key, const QVariant& value) {
    if (Find(key) >= 0) return false;
    m_entries.emplace_back(key, value);
    return true;
}

void ArgDict::Remove(const QString& key) {
    const qsizetype i = Find(key);
    if (i >= 0) m_entries.erase(m_entries.begin() + i);
}

QStringList ArgDict::Keys() const {
    QStringList out;
    for (const auto& e : m_entries) out << e.first;
    return out;
}

namespace ArgParser {

namespace {
// Reads s[i] unchecked: i must lie inside s. The slash in "a/b" starts nothing, as no blank
// precedes it.
bool SwitchStartsAt(const QString& s, qsizetype i) {
    if (i > 0 && s[i - 1] != QLatin1Char(' ')) return false;
    if (s[i] == QLatin1Char('/')) return true;
    return s[i] == QLatin1Char('"') && i + 1 < s.size() && s[i + 1] == QLatin1Char('/');
}
}  // namespace

ArgDictPtr Parse(const QString& args) {
    auto dict = std::make_shared<ArgDict>();
    const QString s = args;
    qsizetype i = 0;
    while (i < s.size()) {
        if (!SwitchStartsAt(s, i)) {
            ++i;
            continue;
        }
        const bool quotedSwitch = s[i] == QLatin1Char('"');
        if (quotedSwitch) ++i;
        ++i;  // the slash
        qsizetype nameEnd = i;
        while (nameEnd < s.size() && s[nameEnd] != QLatin1Char(':') && s[nameEnd] != QLatin1Char(' ') &&
               !(quotedSwitch && s[nameEnd] == QLatin1Char('"')))
            ++nameEnd;
        const QString name = s.mid(i, nameEnd - i);
        QString value;
        i = nameEnd;
        if (i < s.size() && s[i] == QLatin1Char(':')) {
            ++i;
            if (quotedSwitch) {
                qsizetype end = s.indexOf(QLatin1Char('"'), i);
                // Without a closing quote the value takes the rest; i then lands one past the end,
                // which ends the outer loop.
                if (end < 0) end = s.size();
                value = s.mid(i, end - i);
                i = end + 1;
            } else if (i < s.size() && s[i] == QLatin1Char('"')) {
                ++i;
                while (i < s.size()) {
                    if (s[i] == QLatin1Char('"')) {
                        // A doubled quote stands for one, so "a ""b""" gives a "b" and only the
                        // last quote closes.
                        if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                            value += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += s[i++];
                }
            } else {
                qsizetype end = i;
                // Stops on the blank, not the slash: "/A:b/c /D" gives b/c, and the outer loop
                // then steps over the blank.
                while (end < s.size() && !(s[end] == QLatin1Char(' ') && end + 1 < s.size() && SwitchStartsAt(s, end + 1)))
                    ++end;
                value = s.mid(i, end - i).trimmed();
                i = end;
            }
        } else if (quotedSwitch && i < s.size() && s[i] == QLatin1Char('"')) {
            ++i;
        }
        // A nameless switch such as "/:x" is consumed with its value but not stored.
        if (!name.isEmpty()) dict->Add(name, value);
    }
    return dict;
}

QString Join(const ArgDict& dict) {
    QStringList parts;
    for (const QString& key : dict.Keys()) {
        const QVariant v = dict.Item(key);
        if (v.isValid() && (v.metaType().flags() & QMetaType::PointerToQObject)) continue;
        // The exact type is compared too, since canConvert alone also accepts types merely
        // convertible to it.
        if (v.canConvert<ArgDictPtr>() && v.metaType() == QMetaType::fromType<ArgDictPtr>()) continue;
        QString text = v.toString();
        if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('"')))
            text = QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        // An empty or invalid value is written as a bare "/Key", which Parse reads back as empty
        // text.
        parts << QLatin1Char('/') + key + (text.isEmpty() ? QString() : QLatin1Char(':') + text);
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace ArgParser
