#pragma once
// The records of a list's rows read again as they are now, a portion of rows at a time in one
// read of the storage each: a run over a list of thousands of rows costs a few dozen reads (on a
// server a few dozen exchanges), not one per row, and each portion is read just before its rows
// are used.
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

class DbStorage;
struct DbRow;

class SelektierteLeser {
public:
    // zeilen rows; satz(r): the record number of row r (from 0) in the order of the run, 0 or
    // less for a row that names no record, asked for a portion at a time; felder: the fields a
    // row's texts hold.
    SelektierteLeser(DbStorage& speicher, std::size_t zeilen, std::function<long(std::size_t)> satz, long felder,
                     std::size_t portion = 256);

    // The texts of row r (from 0) from its record as it is now; false when the row names no
    // record or its record is gone.
    bool Lesen(std::size_t r, QStringList& texte);

    // A list row's texts of a stored record: its fields 1 to felder as stored, then its number.
    static void Texte(const DbRow& row, long felder, QStringList& texte);
    // The record number in a row key of the selected-records list ("R" and the number); false
    // when the rest of the key is not a whole number.
    static bool SatzAusSchluessel(const QString& Schluessel, long& Satz);

private:
    DbStorage& m_speicher;
    std::size_t m_zeilen;
    std::function<long(std::size_t)> m_satz;
    std::vector<long> m_saetze;  // the record numbers of the portion read
    long m_felder;
    std::size_t m_portion;
    std::size_t m_ab = 0;  // the first row of the portion read
    std::vector<DbRow> m_rows;
};
