/*
 * Keeps the entries in a vector and addresses them by numbers from 1; a number out of range
 * changes nothing in Remove and yields 0, false or an invalid QVariant elsewhere.
 */
#include "core/clsStartObjects.h"

void clsStartObjects::Clear() { m_entries.clear(); }

long clsStartObjects::Add(long progID, const QVariant& args, bool waiting, bool first) {
    Entry e{progID, waiting, args};
    if (first) {
        // The new entry takes number 1 and the others move up by one.
        m_entries.insert(m_entries.begin(), std::move(e));
        return 1;
    }
    m_entries.push_back(std::move(e));
    return Count();
}

bool clsStartObjects::Remove(long index) {
    if (Valid(index)) m_entries.erase(m_entries.begin() + (index - 1));
    return false;
}

long clsStartObjects::ProgID(long index) const { return Valid(index) ? m_entries[index - 1].progID : 0; }
bool clsStartObjects::Waiting(long index) const { return Valid(index) && m_entries[index - 1].waiting; }
QVariant clsStartObjects::Args(long index) const { return Valid(index) ? m_entries[index - 1].args : QVariant(); }
