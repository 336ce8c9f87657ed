/*
 * Puts the process's number format, or the calling thread's whole locale until the object's
 * destruction, into the "C" form.
 */
#include "platform/base/FixedNumberLocale.h"

#include <clocale>

void FixedNumberLocale::ForTheProcess() { ::setlocale(LC_NUMERIC, "C"); }

FixedNumberLocale::FixedNumberLocale() {
    m_fixed = ::newlocale(LC_ALL_MASK, "C", nullptr);
    if (m_fixed) m_before = ::uselocale(m_fixed);
}

FixedNumberLocale::~FixedNumberLocale() {
    if (!m_fixed) return;
    ::uselocale(m_before);
    ::freelocale(m_fixed);
}
