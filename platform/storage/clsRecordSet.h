#pragma once
// The records of a database, or the rows of one record's chain.
#include "platform/storage/DbTypes.h"
#include "platform/storage/KettenBlock.h"
#include "platform/storage/clsControl.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class clsRecordSet : public std::enable_shared_from_this<clsRecordSet> {
public:
    // The records of db.
    explicit clsRecordSet(clsTLDBPtr db);
    // The rows of chain field kettenFeld of parent.
    clsRecordSet(clsTLDBPtr db, clsTLRecordPtr parent, long kettenFeld);

    long Count();
    // Record (row) n, 1-based; nullptr outside.
    clsTLRecordPtr Item(long n);
    // The number of record (row) n, 1-based, without reading the record: a chain row's id; 0
    // outside, and for a row its parent keeps until its own save.
    long SatzNrAt(long n);
    // Field feld of record (row) n, 1-based, without making a record of it (a grid's cell);
    // empty outside.
    QString FeldAt(long n, long feld);
    // A read pass over a chain's rows (a walk, a search, finding a row): while one is open, whether
    // another program changed the file is asked once, at the pass's first read, not at every row;
    // this process's own changes are seen at once as always.
    class Durchgang {
    public:
        explicit Durchgang(clsRecordSet& rs) : m_rs(rs) {
            if (m_rs.m_durchgaenge++ == 0) m_rs.m_fremdGeprueft = false;
        }
        ~Durchgang() { --m_rs.m_durchgaenge; }
        Durchgang(const Durchgang&) = delete;
        Durchgang& operator=(const Durchgang&) = delete;

    private:
        clsRecordSet& m_rs;
    };
    clsControlPtr Maske() const;
    // The sort order of key field feld (0 = record order); nullptr when no index has that key.
    clsIndexPtr IndexObj(long feld);
    bool Geschuetzt() const { return m_geschuetzt; }
    void SetGeschuetzt(bool g) { m_geschuetzt = g; }
    // The database's name (its folder's base name without ".DBD"; for a chain followed by
    // " - " and the chain field's caption).
    QString Name() const;
    clsTLDBPtr DatenBank() const { return m_db; }
    bool ReadOnly() const;
    // 0 for the records of a database, else the chain field.
    long KettenFeld() const { return m_kettenFeld; }
    clsTLRecordPtr ParentRecord() const { return m_parent; }
    // A new record (chain row); nullptr when none may be added. The flag is kept for callers.
    clsTLRecordPtr NeuerRecord(bool flag = false);

    // Chain rows as a table (column, row); Schreiben replaces all rows at once.
    TextTable Lesen();
    void Schreiben(const TextTable& table);

private:
    // The stored rows of the chain, read once and kept while the database is unchanged (no
    // change through this process, none committed by another); nullptr when the parent is not
    // stored. Rows the parent keeps until its own save are not among them.
    const KettenBlock* GespeicherteZeilen();

    clsTLDBPtr m_db;
    clsTLRecordPtr m_parent;
    long m_kettenFeld = 0;
    bool m_geschuetzt = false;
    int m_durchgaenge = 0;
    bool m_fremdGeprueft = false;
    struct {
        bool gueltig = false;
        long satz = 0;
        unsigned long changes = 0;
        long long version = 0;
        KettenBlock rows;
    } m_zeilen;
};
