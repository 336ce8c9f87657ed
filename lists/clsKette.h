#pragma once
// The rows of one chain as a value: assigning stores a copy, reading hands out a copy.
#include "platform/storage/DbTypes.h"

class clsKette {
public:
    TextTable Kette() const { return m_rows; }
    void SetKette(const TextTable& rows) { m_rows = rows; }

private:
    TextTable m_rows;
};
