/*
 * Looks up and lists text blocks by reading the database's storage page by page. Find and List
 * both go through Database first, which checks that the database is usable and works out the field
 * numbers and the index for that call. Each page is resumed from the last key and record number of
 * the one before, and a page shorter than requested ends the reading.
 */
#include "letter/TexteTextBlockStore.h"

#include "letter/ClassFactoryBrief.h"
#include "platform/storage/DbStorage.h"
#include "platform/storage/GermanCollation.h"
#include "platform/storage/IndexKey.h"
#include "platform/storage/clsControl.h"
#include "platform/storage/clsTLDB.h"

namespace {
constexpr int Batch = 64;
}  // namespace

// An empty function, which is also the default argument, selects the class factory's shared
// database.
TexteTextBlockStore::TexteTextBlockStore(std::function<clsTLDBPtr()> database)
    : m_database(database ? std::move(database) : std::function<clsTLDBPtr()>(&ClassFactoryBrief::Texte)) {}

// Fills f only when the database is open and has a definition; on nullptr the caller must not use
// f.
clsTLDBPtr TexteTextBlockStore::Database(Fields& f) const {
    clsTLDBPtr db = m_database();
    if (!db || !db->IsOpen() || !db->Maske()) return nullptr;
    const clsControlPtr m = db->Maske();
    // A field the definition does not know by name falls back to its usual position: 1, 2 or 3.
    auto field = [&](const char* name, long fallback) {
        const long n = m->FeldNr(QString::fromLatin1(name));
        return n > 0 ? n : fallback;
    };
    f.kuerzel = field("KUERZEL", 1);
    f.beschreibung = field("BESCHREIBUNG", 2);
    f.text = field("TEXT", 3);
    // The index that sorts by the abbreviation alone (or at least first).
    f.index = 0;
    for (long ix = 1; ix <= m->IndexAnzahl() && f.index == 0; ++ix)
        if (m->IndexDef(ix, 1) == f.kuerzel) f.index = int(ix);
    return db;
}

// An empty result is ambiguous on its own, since a block's text may be empty: found tells the two
// cases apart.
QString TexteTextBlockStore::Find(const QString& abbreviation, bool& found) {
    found = false;
    const QString wanted = abbreviation.trimmed();
    Fields f;
    const clsTLDBPtr db = wanted.isEmpty() ? nullptr : Database(f);
    if (!db) return QString();
    DbStorage& s = db->Storage();
    std::vector<DbRow> rows;
    QStringList keys;
    if (f.index > 0) {
        // From the first key at or after the abbreviation on, while the keys are equal to it.
        const QString key = IndexKey::Search(wanted, s.Indextypen(f.index));
        QString from = key;
        long fromNr = 0;
        for (;;) {
            s.SeiteLesen(f.index, true, false, from, fromNr, Batch, rows, keys);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QString k = keys[qsizetype(i)];
                // Only as much of the stored key as the search key is long is compared, because an
                // index may go on with further fields after the abbreviation.
                const QString head = k.left(key.size());
                // The rows come in key order, so the first differing head ends the search. This
                // stands before the deleted check, so that a deleted record can end it too.
                if (GermanCollation::Compare(head, key) != 0) return QString();
                if (rows[i].Geloescht) continue;
                // An equal key head does not prove an equal abbreviation; the field itself
                // decides, ignoring case and outer blanks.
                if (rows[i].Feld(int(f.kuerzel)).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
                    found = true;
                    return rows[i].Feld(int(f.text));
                }
            }
            // With exactly 64 matches a further page is read; if that is empty, the return here
            // comes before keys.back() would be called on an empty list.
            if (int(rows.size()) < Batch) return QString();
            from = keys.back();
            fromNr = rows.back().Nr;
        }
    }
    // Without such an index: every record in record order.
    QString from;
    long fromNr = 0;
    bool edge = true;
    for (;;) {
        s.SeiteLesen(0, true, edge, from, fromNr, Batch * 8, rows, keys);
        for (const DbRow& r : rows)
            if (!r.Geloescht && r.Feld(int(f.kuerzel)).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
                found = true;
                return r.Feld(int(f.text));
            }
        if (int(rows.size()) < Batch * 8) return QString();
        edge = false;
        fromNr = rows.back().Nr;
    }
}

// Both lists grow together, so entry i of one belongs to entry i of the other. Records with a
// blank abbreviation are left out, as Find could not reach them.
void TexteTextBlockStore::List(QStringList& abbreviations, QStringList& descriptions) {
    abbreviations.clear();
    descriptions.clear();
    Fields f;
    const clsTLDBPtr db = Database(f);
    if (!db) return;
    DbStorage& s = db->Storage();
    std::vector<DbRow> rows;
    QStringList keys;
    QString from;
    long fromNr = 0;
    bool edge = true;
    constexpr int Page = 512;
    for (;;) {
        s.SeiteLesen(f.index, true, edge, from, fromNr, Page, rows, keys);
        for (const DbRow& r : rows) {
            const QString k = r.Feld(int(f.kuerzel)).trimmed();
            if (r.Geloescht || k.isEmpty()) continue;
            abbreviations << k;
            descriptions << r.Feld(int(f.beschreibung)).trimmed();
        }
        if (int(rows.size()) < Page) return;
        edge = false;
        from = keys.back();
        fromNr = rows.back().Nr;
    }
}
