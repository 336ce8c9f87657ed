#include "platform/base/KeySegment.h"

#include "platform/base/TLPath.h"

namespace KeySegment {
namespace {
const QLatin1Char Escape('%');

bool Unsafe(QChar c) {
    return c == Escape || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

void Escaped(QString& out, const QString& chars) {
    for (const char byte : chars.toUtf8())
        out += Escape + QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
}

int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
}  // namespace

QString Segment(const QString& text) {
    if (text.isEmpty()) return QString(Escape);
    if (text == QLatin1String(".")) return QStringLiteral("%2E");
    if (text == QLatin1String("..")) return QStringLiteral("%2E%2E");
    // Blanks at either end are escaped too: they would not show in the name.
    qsizetype first = 0, last = text.size();
    while (first < last && text[first].isSpace()) ++first;
    while (last > first && text[last - 1].isSpace()) --last;
    QString out;
    Escaped(out, text.left(first));
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = text[i];
        if (Unsafe(c)) Escaped(out, QString(c));
        else out += c;
    }
    Escaped(out, text.mid(last));
    return out;
}

QString TextOf(const QString& name, bool* ok) {
    *ok = false;
    if (name == QString(Escape)) {
        *ok = true;
        return QString();
    }
    QString text;
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != Escape) {
            text += QString::fromUtf8(bytes) + name[i];
            bytes.clear();
            continue;
        }
        if (i + 2 >= name.size()) return QString();
        const int hi = HexDigit(name[i + 1]), lo = HexDigit(name[i + 2]);
        if (hi < 0 || lo < 0) return QString();
        bytes += char(hi * 16 + lo);
        i += 2;
    }
    text += QString::fromUtf8(bytes);
    // Only the one spelling Segment makes counts.
    if (Segment(text) != name) return QString();
    *ok = true;
    return text;
}

QString EarlierSegment(const QString& text) { return TLPath::SafeSegment(text); }

bool EarlierIsOwn(const QString& text) {
    // A text that cleaning changed shares that name with at least the cleaned text itself
    // ("12/3" and "12_3"); a text that cleaning left as it is (where escaping changes it: one
    // holding "%") owns it unless that name is now another text's name.
    const QString earlier = EarlierSegment(text);
    if (earlier != text) return false;
    bool ok = false;
    const QString owner = TextOf(earlier, &ok);
    return !ok || owner == text;
}
}  // namespace KeySegment
