/*
 * Works on addresses, versions and file names as plain text, without opening a connection. A
 * server answer can go through DecodeAnswer, FirstLine and CompleteURL in turn, the last falling
 * back on MakeURL for a relative value. SplitVersion reads its parts through LeadingNumber, and
 * the remaining functions are tests or small conversions that stand alone.
 */
#include "internet/InternetText.h"

#include "platform/base/Cp1252.h"

#include <QRegularExpression>

#include <cmath>

namespace InternetText {

QString MakeURL(const QStringList& parts) {
    QString result;
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        const QString lower = part.toLower();
        if (result.isEmpty()) {
            result = lower;
            continue;
        }
        // "a/" and "b" give "a/b", as do "a" and "b"; "a/" and "/b" keep both slashes.
        if (!result.endsWith(QLatin1Char('/')) && !lower.startsWith(QLatin1Char('/'))) result += QLatin1Char('/');
        result += lower;
    }
    return result;
}

QString CompleteURL(const QString& text, const QString& homepage, bool https) {
    if (text.isEmpty()) return QString();
    if (text.contains(QLatin1Char(':'))) return text;
    const QString scheme = https ? QStringLiteral("https:") : QStringLiteral("http:");
    if (text.startsWith(QLatin1String("//"))) return scheme + text;
    if (text.left(4).compare(QLatin1String("www."), Qt::CaseInsensitive) == 0) return scheme + QStringLiteral("//") + text;
    // This way lower-cases homepage and text alike, whereas the returns above leave the case of
    // text as it came.
    return MakeURL({homepage, text});
}

QString FirstLine(const QString& text) {
    // Each stop is searched through the whole text before the next one is tried, so the order
    // counts: "a\nb\rc" gives "a\nb", not "a".
    for (const QChar stop : {QChar(u'\r'), QChar(u'\n'), QChar(u'\0')}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0) return text.left(at);
    }
    return text;
}

bool IsHtmlPage(const QString& text) {
    // Ten characters bound the search: up to five leading blanks leave room for a five-character
    // tag such as "<HTML".
    QString head = text.left(10);
    qsizetype blanks = 0;
    while (blanks < head.size() && head.at(blanks) == QLatin1Char(' ')) ++blanks;
    head = head.mid(blanks).left(5).toUpper();
    return head == QLatin1String("<HTML") || head == QLatin1String("<HEAD") || head == QLatin1String("<BODY") ||
           head.startsWith(QLatin1String("<!"));
}

QString DecodeAnswer(const QByteArray& bytes) { return Cp1252::decodeUtf8OrCp1252(bytes); }

QString LastModifiedToLocal(const QDateTime& utc) {
    if (!utc.isValid()) return QStringLiteral("30.12.1899 00:00:00");
    // toLocalTime applies the offset in force at that instant, not the one in force now.
    return utc.toUTC().toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

bool IsGermanNumber(const QString& text) {
    // The lookahead demands a digit before the comma: "1.000,5" and "7," match, ",5" and "..." do
    // not.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(?=[0-9.]*[0-9])[0-9.]+(,[0-9]*)?\\s*$"));
    return number.match(text).hasMatch();
}

long LeadingNumber(const QString& text) {
    static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
    const QRegularExpressionMatch m = lead.match(text);
    if (!m.hasMatch()) return 0;
    const double v = m.captured(1).toDouble();
    // Keeps the value within a 32-bit long before rounding; a number beyond that gives 0, like a
    // text without one.
    if (!(v > -2e9 && v < 2e9)) return 0;
    return std::lround(v);
}

void SplitVersion(const QString& text, long& major, long& minor, long& revision) {
    if (text.isEmpty()) return;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        major = LeadingNumber(text);
        return;
    }
    major = LeadingNumber(text.left(dot));
    const QString rest = text.mid(dot + 1);
    const qsizetype dot2 = rest.indexOf(QLatin1Char('.'));
    if (dot2 < 0) {
        minor = LeadingNumber(rest);
        return;
    }
    minor = LeadingNumber(rest.left(dot2));
    revision = LeadingNumber(rest.mid(dot2 + 1));
}

QString LastPart(const QString& text) {
    // With neither separator both searches give -1, and the cut at 0 returns the whole text.
    const qsizetype cut = qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(cut + 1);
}

bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.trimmed() != name) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

}  // namespace InternetText
