/*
 * Orders text the German way, ignoring case and Latin-1 accents: ä sorts as a, ß as ss. Folder
 * yields the folded characters one at a time; Compare walks two of them in step, while SortKey
 * writes them out as bytes that CompareKeys can order without folding again. Both ways must give
 * the same order, so they share Folder. A change to the folding makes sort keys and SQLite indexes
 * built earlier disagree with new comparisons.
 */
#include "platform/tlrtm/db/GermanCollation.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads the next folded character of a UTF-8 text. A character that folds to two letters (ß)
// leaves the second one in pending.
struct Folder {
    // Only points into the caller's bytes, which must outlive the folder.
    const unsigned char* p;
    const unsigned char* end;
    unsigned pending = 0;

    // The pending letter counts as text still to come; without it a final ß would compare as a
    // single s.
    bool AtEnd() const { return pending == 0 && p >= end; }

    // Ä (0xC4) becomes ä (0xE4) and then a. The multiplication sign 0xD7 is left out of the shift
    // because it would turn into the division sign 0xF7. second is set only for characters that
    // give two letters, so the caller must pass it in as 0.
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

    // Must not be called once AtEnd is true, since it reads the next byte without a check.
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
            // After a broken sequence reading goes on at the byte that did not fit: 0xC3 followed
            // by x yields 0xC3, then x.
            if (p >= end || (*p & 0xC0) != 0x80) return c;
            // Each following byte adds six bits: ä is C3 A4, so 0x03 shifted by six plus 0x24
            // gives 0xE4.
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (cp >= 0xC0 && cp <= 0xFF) {
            unsigned second = 0;
            const unsigned f = FoldLatin1(cp, second);
            pending = second;
            return f;
        }
        if (cp == 0x1E9E) {  // capital sharp s
            pending = 's';
            return 's';
        }
        // Characters beyond Latin-1 keep their case and accents.
        return cp;
    }
};

int Collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return GermanCollation::Compare(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

}  // namespace

namespace GermanCollation {

// Lengths are in bytes, and no terminating zero is needed. "Straße" and "STRASSE" compare as
// equal.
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
        // A text that is the beginning of the other sorts first: "Mull" comes before "Müller".
        if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
        const unsigned ca = fa.Next(), cb = fb.Next();
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

int Compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return Compare(ua.constData(), static_cast<int>(ua.size()), ub.constData(), static_cast<int>(ub.size()));
}

// "Größe" gives the key "grosse"; the original spelling cannot be recovered from it.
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
    // memcmp compares bytes as unsigned values, so the lead bytes of non-ASCII characters sort
    // after ASCII, as in Compare.
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(n)) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// SQLite keeps collations per connection, so each connection needs this before it runs a statement
// that uses DEUTSCH.
bool Register(sqlite3* db) {
    return sqlite3_create_collation(db, "DEUTSCH", SQLITE_UTF8, nullptr, &Collate) == SQLITE_OK;
}

}  // namespace GermanCollation
