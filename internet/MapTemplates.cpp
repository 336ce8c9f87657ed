/*
 * Builds addresses and program calls from templates and looks up the hosts they lead to.
 * SplitWords is meant to cut a call into words before FillArgument fills each one, since a value
 * filled in earlier could add blanks or quotes that split differently. Host reads the registry on
 * every call, so a changed setting takes effect at once.
 */
#include "internet/MapTemplates.h"

#include "platform/base/Registry.h"
#include "platform/widgets/clsCommon.h"

namespace MapTemplates {

QString Fill(const QString& text, const QMap<int, QString>& values) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            // A character below "0" gives a negative number and a letter one above 6, so the range
            // test covers both.
            const int n = text[i + 1].unicode() - '0';
            if (n >= 1 && n <= 6 && values.contains(n)) {
                out += values.value(n);
                ++i;
                continue;
            }
        }
        // A "%" without a value is copied alone and the next character is looked at afresh: with 1
        // set to "x", "%%1" gives "%x".
        out += text[i];
    }
    return out;
}

QString FillArgument(const QString& word, const QMap<int, QString>& values) {
    QString filled = Fill(word, values);
    if (filled.startsWith(QLatin1Char('-')) && !word.startsWith(QLatin1Char('-'))) filled.replace(0, 1, QStringLiteral("%2D"));
    return filled;
}

QStringList SplitWords(const QString& text) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // A quote opens a word even when nothing follows, so "" yields an empty word instead
            // of vanishing.
            inWord = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
    return words;
}

QString WithoutOT(const QString& place) {
    // "12345 Dorf OT Nord" becomes "12345 Dorf Nord"; the 3 below is the length of the searched
    // text, blank included.
    const qsizetype at = place.indexOf(QLatin1String("OT "), 0, Qt::CaseInsensitive);
    if (at < 0) return place;
    return place.left(at) + place.mid(at + 3);
}

QString Host(Service service) {
    struct Entry {
        const char* name;
        const char* fallback;
    };
    static const Entry entries[] = {
        {"KartenServer", VELINOR_MAP_SERVER},
        {"BranchenServer", VELINOR_DIRECTORY_SERVER},
        {"TelefonbuchServer", VELINOR_PHONEBOOK_SERVER},
        {"OertlicheServer", VELINOR_LOCAL_DIRECTORY_SERVER},
        {"GeoServer", VELINOR_GEO_SERVER},
    };
    // The enum value is the index, so the table must keep the order of Service and gain a row with
    // each new one.
    const Entry& e = entries[static_cast<int>(service)];
    const QString key = QStringLiteral("DEDovuz\\Internet");
    const QString name = QString::fromLatin1(e.name);
    QString host = Common().RegRead(RegRoot::CurrentUser, key, name).trimmed();
    // A user value of blanks only is empty after trimming and lets the machine's value through.
    if (host.isEmpty()) host = Common().RegRead(RegRoot::LocalMachine, key, name).trimmed();
    if (host.isEmpty()) host = QString::fromUtf8(e.fallback);
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    return host;
}

}  // namespace MapTemplates
