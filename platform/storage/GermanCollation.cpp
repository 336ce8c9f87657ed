#include "platform/storage/GermanCollation.h"

#include <QChar>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Latin Extended-A and -B (U+0100 to U+024F): each letter as the one or two base letters it
// sorts as, lower case; 0 where a character keeps itself.
constexpr unsigned kExtFirst = 0x100, kExtLast = 0x24F;
struct ExtFold {
    unsigned short first = 0;
    unsigned short second = 0;
};

// Letters whose base letter no decomposition gives: those with a stroke or hook, the dotless i
// and the ligatures.
constexpr struct {
    unsigned cp;
    char first, second;
} kOhneZerlegung[] = {
    {0x110, 'd', 0}, {0x111, 'd', 0}, {0x126, 'h', 0}, {0x127, 'h', 0}, {0x131, 'i', 0}, {0x138, 'k', 0},
    {0x141, 'l', 0}, {0x142, 'l', 0}, {0x14A, 'n', 0}, {0x14B, 'n', 0}, {0x152, 'o', 'e'}, {0x153, 'o', 'e'},
    {0x166, 't', 0}, {0x167, 't', 0}, {0x180, 'b', 0}, {0x181, 'b', 0}, {0x182, 'b', 0}, {0x183, 'b', 0},
    {0x187, 'c', 0}, {0x188, 'c', 0}, {0x189, 'd', 0}, {0x18A, 'd', 0}, {0x18B, 'd', 0}, {0x18C, 'd', 0},
    {0x191, 'f', 0}, {0x192, 'f', 0}, {0x193, 'g', 0}, {0x197, 'i', 0}, {0x198, 'k', 0}, {0x199, 'k', 0},
    {0x19A, 'l', 0}, {0x19D, 'n', 0}, {0x19E, 'n', 0}, {0x19F, 'o', 0}, {0x1A4, 'p', 0}, {0x1A5, 'p', 0},
    {0x1AB, 't', 0}, {0x1AC, 't', 0}, {0x1AD, 't', 0}, {0x1AE, 't', 0}, {0x1B2, 'v', 0}, {0x1B3, 'y', 0},
    {0x1B4, 'y', 0}, {0x1B5, 'z', 0}, {0x1B6, 'z', 0}, {0x1E4, 'g', 0}, {0x1E5, 'g', 0}, {0x220, 'n', 0},
    {0x221, 'd', 0}, {0x234, 'l', 0}, {0x235, 'n', 0}, {0x236, 't', 0}, {0x237, 'j', 0}, {0x23A, 'a', 0},
    {0x23B, 'c', 0}, {0x23C, 'c', 0}, {0x23D, 'l', 0}, {0x23E, 't', 0}, {0x23F, 's', 0}, {0x240, 'z', 0},
    {0x243, 'b', 0}, {0x244, 'u', 0}, {0x246, 'e', 0}, {0x247, 'e', 0}, {0x248, 'j', 0}, {0x249, 'j', 0},
    {0x24A, 'q', 0}, {0x24B, 'q', 0}, {0x24C, 'r', 0}, {0x24D, 'r', 0}, {0x24E, 'y', 0}, {0x24F, 'y', 0},
    // Made of Æ and Ø, which sort as "ae" and "o".
    {0x1E2, 'a', 'e'}, {0x1E3, 'a', 'e'}, {0x1FC, 'a', 'e'}, {0x1FD, 'a', 'e'}, {0x1FE, 'o', 0}, {0x1FF, 'o', 0},
};

// The base letters of a character by its decomposition, taken down to the end (Ǆ → D Ž → D Z
// + caron): its plain Latin letters, lower case; empty when it has none.
QString BaseLetters(char32_t cp) {
    const QString zerlegt = QChar::decomposition(cp);
    if (zerlegt.isEmpty()) return (cp < 0x80 && QChar::isLetter(cp)) ? QString(QChar(char16_t(cp))).toLower() : QString();
    QString out;
    for (QChar c : zerlegt) out += BaseLetters(c.unicode());
    return out;
}

const std::array<ExtFold, kExtLast - kExtFirst + 1>& ExtTable() {
    static const std::array<ExtFold, kExtLast - kExtFirst + 1> table = [] {
        std::array<ExtFold, kExtLast - kExtFirst + 1> t{};
        for (unsigned cp = kExtFirst; cp <= kExtLast; ++cp) {
            ExtFold& f = t[cp - kExtFirst];
            const QString base = BaseLetters(cp);
            if (!base.isEmpty() && base.size() <= 2) {
                f.first = base.at(0).unicode();
                f.second = base.size() > 1 ? base.at(1).unicode() : 0;
            } else {
                // No base letter: the character sorts as itself, case ignored.
                f.first = static_cast<unsigned short>(QChar::toLower(cp));
            }
        }
        for (const auto& o : kOhneZerlegung) t[o.cp - kExtFirst] = {static_cast<unsigned short>(o.first), static_cast<unsigned short>(o.second)};
        return t;
    }();
    return table;
}

// Reads the next folded character of a UTF-8 text. A character that folds to two letters (ß)
// leaves the second one in pending.
struct Folder {
    const unsigned char* p;
    const unsigned char* end;
    unsigned pending = 0;

    bool AtEnd() const { return pending == 0 && p >= end; }

    static unsigned FoldLatin1(unsigned c, unsigned& second) {
        // Upper-case Latin-1 letters to lower case first.
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;
        switch (c) {
        case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5: return 'a';
        case 0xE6: second = 'e'; return 'a';
        case 0xE7: return 'c';
        case 0xE8: case 0xE9: case 0xEA: case 0xEB: return 'e';
        case 0xEC: case 0xED: case 0xEE: case 0xEF: return 'i';
        case 0xF0: return 'd';
        case 0xF1: return 'n';
        case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF6: case 0xF8: return 'o';
        case 0xF9: case 0xFA: case 0xFB: case 0xFC: return 'u';
        case 0xFD: case 0xFF: return 'y';
        case 0xFE: second = 'h'; return 't';
        case 0xDF: second = 's'; return 's';
        default: return c;
        }
    }

    unsigned Next() {
        if (pending) {
            const unsigned c = pending;
            pending = 0;
            return c;
        }
        unsigned c = *p++;
        if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
        // Multi-byte sequence: decode leniently (a broken sequence yields its lead byte).
        int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
        unsigned cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
        if (extra == 0) return c;
        for (int i = 0; i < extra; ++i) {
            if (p >= end || (*p & 0xC0) != 0x80) return c;
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (cp >= 0xC0 && cp <= 0xFF) {
            unsigned second = 0;
            const unsigned f = FoldLatin1(cp, second);
            pending = second;
            return f;
        }
        if (cp >= kExtFirst && cp <= kExtLast) {
            const ExtFold& f = ExtTable()[cp - kExtFirst];
            pending = f.second;
            return f.first;
        }
        if (cp == 0x1E9E) {  // capital sharp s
            pending = 's';
            return 's';
        }
        return cp;
    }
};

int Collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return GermanCollation::Compare(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

}  // namespace

namespace GermanCollation {

int Compare(const char* a, int lenA, const char* b, int lenB) {
    Folder fa{reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(a) + lenA};
    Folder fb{reinterpret_cast<const unsigned char*>(b), reinterpret_cast<const unsigned char*>(b) + lenB};
    while (true) {
        // Fast path: both plain ASCII at the same place.
        while (fa.pending == 0 && fb.pending == 0 && fa.p < fa.end && fb.p < fb.end && *fa.p < 0x80 &&
               *fb.p < 0x80) {
            unsigned ca = *fa.p++, cb = *fb.p++;
            if (ca >= 'A' && ca <= 'Z') ca += 0x20;
            if (cb >= 'A' && cb <= 'Z') cb += 0x20;
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        const bool ea = fa.AtEnd(), eb = fb.AtEnd();
        if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
        const unsigned ca = fa.Next(), cb = fb.Next();
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

int Compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return Compare(ua.constData(), static_cast<int>(ua.size()), ub.constData(), static_cast<int>(ub.size()));
}

QByteArray SortKey(const QString& text) {
    const QByteArray u = text.toUtf8();
    Folder f{reinterpret_cast<const unsigned char*>(u.constData()),
             reinterpret_cast<const unsigned char*>(u.constData()) + u.size()};
    QByteArray out;
    out.reserve(u.size());
    // Each folded character in UTF-8, whose byte order is the order of the characters.
    while (!f.AtEnd()) {
        const unsigned c = f.Next();
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int CompareKeys(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(n)) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool Register(sqlite3* db) {
    return sqlite3_create_collation(db, "DEUTSCH", SQLITE_UTF8, nullptr, &Collate) == SQLITE_OK;
}

}  // namespace GermanCollation
