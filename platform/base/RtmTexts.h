#pragma once
// The runtime's text table: texts by number. Captions of the form "#n" stand for text n.
#include <QString>

namespace RtmTexts {
// Text n, or an empty text when the table has none.
QString Text(int n);
}
