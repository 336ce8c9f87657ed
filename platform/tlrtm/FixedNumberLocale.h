#pragma once
// While it lives, the C library of this thread formats and reads numbers as the "C" locale does
// (a decimal point, no grouping), whatever the user's locale: for libraries that write file
// formats with printf (the workbook writer), so that a file leaves in its fixed form.
#include <locale.h>

class FixedNumberLocale {
public:
    FixedNumberLocale();
    ~FixedNumberLocale();
    FixedNumberLocale(const FixedNumberLocale&) = delete;
    FixedNumberLocale& operator=(const FixedNumberLocale&) = delete;

private:
    locale_t m_fixed = nullptr;
    locale_t m_before = nullptr;
};
