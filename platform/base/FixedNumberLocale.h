#pragma once
// While it lives, the C library of this thread formats and reads numbers as the "C" locale does
// (a decimal point, no grouping), whatever the user's locale: for libraries that write file
// formats with printf (the workbook writer), so that a file leaves in its fixed form.
#include <locale.h>

class FixedNumberLocale {
public:
    // For the whole process, once its application object took the user's locale: every thread's
    // C library formats numbers as "C" does, so that no library writing a file format writes a
    // decimal comma. The program's own German numbers never come from the C library.
    static void ForTheProcess();

    FixedNumberLocale();
    ~FixedNumberLocale();
    FixedNumberLocale(const FixedNumberLocale&) = delete;
    FixedNumberLocale& operator=(const FixedNumberLocale&) = delete;

private:
    locale_t m_fixed = nullptr;
    locale_t m_before = nullptr;
};
