#pragma once
// One sort order of a record set: seek, exact find and the synchronous scan with its events.
#include "platform/storage/DbTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

class clsIndex : public QObject, public std::enable_shared_from_this<clsIndex> {
    Q_OBJECT
public:
    // indexNr: the database's index number, 0 = record order.
    clsIndex(clsRecordSetPtr rs, long indexNr);

    // The record whose key equals key; nullptr when none. Keys are equal as the index orders
    // them (case, umlauts and ß aside). A compound key is also found by its leading parts
    // ("01012024 12.00" finds "01012024 12.00 Adler"); a one-field key only by the whole key.
    clsTLRecordPtr Finden(const QString& key, const QString& = QString(), const QString& = QString(), long = 0);
    // Every record whose whole key equals key as the index orders them, in index order
    // ("Muller" and "Müller" are both found for either); empty in record order.
    std::vector<clsTLRecordPtr> FindenAlle(const QString& key);
    // Positions on the nearest record at or after key ("#n": record n); false when empty.
    bool Suchen(const QString& key, const QString& = QString(), const QString& = QString());
    bool GeheZuSatz(long satzNr);
    // The record the index stands on; nullptr before a positioning.
    clsTLRecordPtr Record();
    long SatzNr() const { return m_satz; }

    // Visits every record in index order: ActionStart once, Action per record, ActionEnd, all
    // synchronously. modus -1 includes flagged records, 0 leaves them out. Handlers may change
    // records; each record present at the start is visited once. Answers the number visited.
    long Durchlaufen(long von, long bis, long modus, QVariant& zusatz, long reserved = 0);

    clsRecordSetPtr RecordSet() const { return m_rs; }
    clsTLDBPtr DatenBank() const;
    long IndexNr() const { return m_index; }

Q_SIGNALS:
    void ActionStart(QVariant& Zusatz);
    void Action(clsTLRecordPtr Record, QVariant& Zusatz);
    void ActionEnd(QVariant& Zusatz);

private:
    clsRecordSetPtr m_rs;
    long m_index = 0;
    long m_satz = 0;
};
