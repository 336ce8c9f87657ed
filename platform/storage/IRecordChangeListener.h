#pragma once
// What a listener of a database's storage hears: a record changed, or the numbering changed
// with a purge.
class IRecordChangeListener {
public:
    // The satzNr of a change that may touch any record (a purge, a reorganisation, a rolled-back
    // transaction): no record has this number.
    static constexpr long AlleSaetze = -1;
    virtual ~IRecordChangeListener() = default;
    virtual void OnRecordChange(long satzNr) = 0;
    // A purge has just closed the gaps of the numbering (DbStorage::NummerNachEntfernen maps the
    // old numbers); called before the OnRecordChange that reports the purge.
    virtual void OnRenumber() {}
};
