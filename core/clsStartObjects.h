#pragma once
// The queue of program functions to run once the main window stands: program IDs with their
// arguments. It only stores, orders and hands out entries; the shell runs them.
#include <QVariant>

#include <vector>

class clsStartObjects {
public:
    // Arguments are a QVariant: an object (an argument dictionary as a shared pointer, held by
    // reference) or a value such as an argument string (held as a copy).
    void Clear();
    long Add(long progID, const QVariant& args, bool waiting, bool first);
    bool Remove(long index);  // always false
    long Count() const { return static_cast<long>(m_entries.size()); }
    long ProgID(long index) const;
    bool Waiting(long index) const;
    QVariant Args(long index) const;  // invalid (Empty) outside 1..Count

private:
    struct Entry {
        long progID;
        bool waiting;
        QVariant args;
    };
    bool Valid(long index) const { return index >= 1 && index <= Count(); }
    std::vector<Entry> m_entries;
};
