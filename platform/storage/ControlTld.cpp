/*
 * Turns the bytes of a definition text into a TldDefinition and back. Parse decodes the bytes,
 * then walks the non-blank lines with one cursor: header, field lines, index header, index lines,
 * and after those nothing more. Each quoted text goes through SplitItems on reading and JoinItems
 * on writing. The first malformed line ends the parse with a message and no partial definition.
 */
#include "platform/storage/ControlTld.h"

#include "platform/base/Cp1252.h"

#include <QStringList>

namespace {

// Field and index counts beyond these are refused: the storage keeps one column per field.
constexpr long MaxFields = 1000;
constexpr long MaxIndexes = 64;

// Answers false so that ReadTldNumber-style checks stay short; Parse instead drops the result with
// the comma operator and returns nullopt in the same statement.
bool Fail(QString* error, int line, const QString& what) {
    if (error) *error = QStringLiteral("Control.tld, Zeile %1: %2").arg(line).arg(what);
    return false;
}

// Reads a whole number with free blanks around it from text[pos..], up to a comma or the end.
// Advances pos behind the comma. Answers false when no number stands there.
bool ReadTldNumber(const QString& text, qsizetype& pos, long& value, bool lastOnLine) {
    const qsizetype n = text.size();
    while (pos < n && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
    bool neg = false;
    if (pos < n && (text[pos] == u'-' || text[pos] == u'+')) {
        neg = text[pos] == u'-';
        ++pos;
    }
    qsizetype digits = 0;
    long long v = 0;
    while (pos < n && text[pos] >= u'0' && text[pos] <= u'9') {
        // Ten digits at most, leading zeros included, keep v far below the limit of long long, so
        // the range check below sees the true value.
        if (++digits > 10) return false;
        v = v * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    // The limit applies before the sign, so -2147483647 is the lowest number accepted.
    if (digits == 0 || v > 2147483647LL) return false;
    value = static_cast<long>(neg ? -v : v);
    while (pos < n && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
    if (pos < n && text[pos] == u',') {
        ++pos;
        return true;
    }
    // Without a comma the number counts only as the last of its line with nothing behind it. value
    // and pos have already changed by then, so a caller must not use them after false.
    return lastOnLine && pos == n;
}

}  // namespace

namespace ControlTld {

// "Name@Hilfetext@0abc@3x" gives the caption "Name", the help text "Hilfetext", Param[0] "abc" and
// Param[3] "x". Items from the third on that do not begin with 0 to 8 are dropped, and of two with
// the same digit the later one wins.
void SplitItems(const QString& text, TldField& f) {
    const QStringList items = text.split(u'@');
    f.Caption = items.value(0);
    f.HatItems = items.size() > 1;
    f.Hilfe = items.value(1);
    for (qsizetype i = 2; i < items.size(); ++i) {
        const QString& it = items[i];
        if (it.isEmpty()) continue;
        const QChar c = it[0];
        if (c >= u'0' && c <= u'8') f.Param[c.unicode() - u'0'] = it.mid(1);
    }
}

// The help text's "@" is written even when the help text is empty, because SplitItems looks for
// parameters only from the third item on: caption "A" with Param[2] "x" becomes "A@@2x". HatItems
// keeps the bare "@" of a text such as "A@".
QString JoinItems(const TldField& f) {
    QString t = f.Caption;
    bool any = f.HatItems || !f.Hilfe.isEmpty();
    for (const QString& p : f.Param) any = any || !p.isEmpty();
    if (!any) return t;
    t += u'@';
    t += f.Hilfe;
    for (int n = 0; n <= 8; ++n)
        if (!f.Param[n].isEmpty()) t += QLatin1Char('@') + QString::number(n) + f.Param[n];
    return t;
}

std::optional<TldDefinition> Parse(const QByteArray& bytes, QString* error) {
    const QString all = Cp1252::decode(bytes);
    QStringList lines = all.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // Line numbers for messages count from 1; blank lines are skipped everywhere.
    qsizetype li = 0;
    // li is already past the line taken, so it serves as the number counted from 1. At the end of
    // the text out and lineNo keep their last values, which is why messages about missing lines
    // name lineNo + 1.
    auto nextLine = [&](QString& out, int& lineNo) {
        while (li < lines.size()) {
            const QString& l = lines[li++];
            if (!l.trimmed().isEmpty()) {
                out = l;
                lineNo = static_cast<int>(li);
                return true;
            }
        }
        return false;
    };

    TldDefinition def;
    QString line;
    int lineNo = 0;
    if (!nextLine(line, lineNo)) return Fail(error, 1, QStringLiteral("Die Datei ist leer.")), std::nullopt;
    {
        const QString head = line.trimmed();
        if (!head.startsWith(QLatin1String("TL1"), Qt::CaseInsensitive))
            return Fail(error, lineNo, QStringLiteral("Die Kennung \"TL1\" fehlt.")), std::nullopt;
        qsizetype pos = 3;
        while (pos < head.size() && head[pos] == u' ') ++pos;
        if (pos >= head.size() || head[pos] != u',')
            return Fail(error, lineNo, QStringLiteral("Die Zahl der Felder fehlt.")), std::nullopt;
        ++pos;
        long n = 0;
        if (!ReadTldNumber(head, pos, n, true) || n < 0 || n > MaxFields)
            return Fail(error, lineNo, QStringLiteral("Die Zahl der Felder ist ungültig.")), std::nullopt;
        def.Felder.reserve(n);
        for (long k = 0; k < n; ++k) {
            if (!nextLine(line, lineNo))
                return Fail(error, lineNo + 1, QStringLiteral("Es fehlen Feldzeilen.")), std::nullopt;
            TldField f;
            qsizetype p = 0;
            // The order of the pointers is the order of the columns in the line. Each number needs
            // its comma, since the quoted text follows the fifth.
            long* cols[5] = {&f.Flags, &f.Zeile, &f.Spalte, &f.Laenge, &f.Typ};
            for (long* c : cols)
                if (!ReadTldNumber(line, p, *c, false))
                    return Fail(error, lineNo, QStringLiteral("Die Feldzeile ist ungültig.")), std::nullopt;
            while (p < line.size() && (line[p] == u' ' || line[p] == u'\t')) ++p;
            // The last quotation mark closes the text, so marks inside it belong to it and need no
            // escaping. A line with a single mark fails because close equals p.
            const qsizetype close = line.lastIndexOf(u'"');
            if (p >= line.size() || line[p] != u'"' || close <= p)
                return Fail(error, lineNo, QStringLiteral("Der Text in Anführungszeichen fehlt.")), std::nullopt;
            SplitItems(line.mid(p + 1, close - p - 1), f);
            def.Felder.push_back(std::move(f));
        }
    }
    // The index part may be missing (chain definitions need none).
    if (!nextLine(line, lineNo)) return def;
    {
        qsizetype p = 0;
        long m = 0;
        if (!ReadTldNumber(line, p, def.IndexKopf, false) || !ReadTldNumber(line, p, def.MaxSaetze, false) ||
            !ReadTldNumber(line, p, m, true) || m < 0 || m > MaxIndexes || def.MaxSaetze < 0)
            return Fail(error, lineNo, QStringLiteral("Der Indexkopf ist ungültig.")), std::nullopt;
        for (long k = 0; k < m; ++k) {
            if (!nextLine(line, lineNo))
                return Fail(error, lineNo + 1, QStringLiteral("Es fehlen Indexzeilen.")), std::nullopt;
            TldIndex ix;
            qsizetype q = 0;
            for (int part = 0; part < 3; ++part) {
                // Key field numbers count from 1 and are checked against the fields already read:
                // with three fields "2,3,0" passes and "4,0,0" is refused.
                if (!ReadTldNumber(line, q, ix.Felder[part], part == 2) || ix.Felder[part] < 0 ||
                    ix.Felder[part] > def.Felder.size())
                    return Fail(error, lineNo, QStringLiteral("Die Indexzeile ist ungültig.")), std::nullopt;
            }
            if (ix.Felder[0] == 0)
                return Fail(error, lineNo, QStringLiteral("Die Indexzeile nennt kein Feld.")), std::nullopt;
            def.Indexe.push_back(ix);
        }
    }
    // Only blank lines may follow, so an index count that is too small is reported instead of
    // losing index lines.
    if (nextLine(line, lineNo))
        return Fail(error, lineNo, QStringLiteral("Nach den Indexzeilen folgt unerwarteter Text.")), std::nullopt;
    return def;
}

QByteArray Write(const TldDefinition& def) {
    QString t = QStringLiteral("TL1,%1\r\n").arg(def.Felder.size());
    // The quoted text is the last argument filled in, so a "%1" inside a caption is not replaced
    // by a later one.
    for (const TldField& f : def.Felder)
        t += QStringLiteral("%1,%2,%3,%4,%5,\"%6\"\r\n")
                 .arg(f.Flags).arg(f.Zeile).arg(f.Spalte).arg(f.Laenge).arg(f.Typ).arg(JoinItems(f));
    t += QStringLiteral("%1,%2,%3\r\n").arg(def.IndexKopf).arg(def.MaxSaetze).arg(def.Indexe.size());
    for (const TldIndex& ix : def.Indexe)
        t += QStringLiteral("%1,%2,%3\r\n").arg(ix.Felder[0]).arg(ix.Felder[1]).arg(ix.Felder[2]);
    return Cp1252::encode(t);
}

}  // namespace ControlTld
