#pragma once
// One stored row as the storage reads and writes it (DbStorage.h is the storage itself).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// One stored row, its field texts kept as UTF-8 in one block and decoded on demand.
struct DbRow {
    long Nr = 0;
    bool Geloescht = false;
    // Grows with every stored change of the record's fields.
    long long Version = 0;
    QByteArray Blob;
    std::vector<int> Ends;
    int Count() const { return static_cast<int>(Ends.size()); }
    // Field i, counted from 1; empty outside 1..Count.
    QString Feld(int i) const;
    void SetFields(const QStringList& felder);
};
