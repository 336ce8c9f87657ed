#include "platform/base/Cp1252.h"

#include <QStringDecoder>

namespace {
// 0x80-0x9F; 0 marks the five undefined positions, which map to the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return 0x80 + i;
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0) return c;  // undefined slots round-trip
    return -1;
}
// Length of the valid UTF-8 sequence at b[i] that stands for a character a West European text
// holds (U+00A0-U+017F, the dashes, quotes and dots U+2010-U+2026, the euro sign), else 0. Other
// valid sequences are left to CP1252: pairs such as "\xDF\x93" (a sharp s before a closing quote)
// are valid UTF-8 for characters no such text holds.
qsizetype utf8Buchstabe(const QByteArray& b, qsizetype i, char32_t& cp) {
    const auto at = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : 0u; };
    const auto cont = [&](qsizetype k) { return (at(k) & 0xC0u) == 0x80u; };
    const unsigned lead = at(i);
    if (lead >= 0xC2 && lead <= 0xC5 && cont(i + 1)) {
        cp = ((lead & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu);
        return cp >= 0xA0 ? 2 : 0;
    }
    if (lead == 0xE2 && cont(i + 1) && cont(i + 2)) {
        cp = ((lead & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
        return (cp >= 0x2010 && cp <= 0x2026) || cp == 0x20AC ? 3 : 0;
    }
    return 0;
}

// A line that is no valid UTF-8: its UTF-8 letters as such, every other byte as CP1252. True
// when the line held a UTF-8 letter (it mixes both).
bool decodeGemischt(const QByteArray& line, QString& out) {
    bool utf8 = false;
    for (qsizetype i = 0; i < line.size();) {
        char32_t cp = 0;
        if (const qsizetype len = utf8Buchstabe(line, i, cp)) {
            out += QChar(char16_t(cp));
            utf8 = true;
            i += len;
        } else {
            out += Cp1252::decode(line.mid(i, 1));
            ++i;
        }
    }
    return utf8;
}
}  // namespace

namespace Cp1252 {

QString decode(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            d[i] = QChar(kHigh[b - 0x80]);
        else
            d[i] = QChar(b);
    }
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = encodeChar(text[i].unicode());
        out[i] = c < 0 ? '?' : static_cast<char>(c);
    }
    return out;
}

QByteArray encode(const QString& text, Coding coding) {
    return coding == Coding::Utf8 ? text.toUtf8() : encode(text);
}

bool canEncode(const QString& text) {
    for (QChar c : text)
        if (encodeChar(c.unicode()) < 0) return false;
    return true;
}

QString decodeUtf8OrCp1252(const QByteArray& bytes, QList<qsizetype>& cp1252Zeilen) {
    cp1252Zeilen.clear();
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray b = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = whole.decode(b);
    if (!whole.hasError()) return s;
    // Line by line. CR and LF never occur inside a UTF-8 sequence, so cutting there keeps every
    // valid sequence whole.
    QString out;
    out.reserve(b.size());
    bool utf8Jenseits = false;  // a line held valid UTF-8 beyond ASCII
    qsizetype zeile = 1;
    qsizetype start = 0;
    const qsizetype n = b.size();
    while (start <= n) {
        qsizetype end = start;
        bool ascii = true;
        while (end < n && b[end] != '\r' && b[end] != '\n') {
            if (static_cast<unsigned char>(b[end]) >= 0x80) ascii = false;
            ++end;
        }
        const QByteArray line = b.mid(start, end - start);
        if (ascii) {
            out += QLatin1String(line);
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString u = utf8.decode(line);
            if (utf8.hasError()) {
                if (decodeGemischt(line, out)) utf8Jenseits = true;
                cp1252Zeilen << zeile;
            } else {
                out += u;
                utf8Jenseits = true;
            }
        }
        if (end >= n) break;
        qsizetype next = end + 1;
        if (b[end] == '\r' && next < n && b[next] == '\n') ++next;
        out += QLatin1String(b.mid(end, next - end));
        start = next;
        ++zeile;
    }
    if (!utf8Jenseits) cp1252Zeilen.clear();
    return out;
}

QString decodeUtf8OrCp1252(const QByteArray& bytes) {
    QList<qsizetype> unused;
    return decodeUtf8OrCp1252(bytes, unused);
}

}  // namespace Cp1252
