#include "platform/storage/Aenderungsnachricht.h"

#include <cstring>

namespace Aenderungsnachricht {

QByteArray Text(const std::set<long>& nrs, bool alle) {
    if (alle || nrs.empty() || nrs.size() > Hoechstens) return QByteArrayLiteral("all");
    QByteArray text;
    for (long nr : nrs) {
        if (!text.isEmpty()) text += ',';
        text += QByteArray::number(qlonglong(nr));
    }
    return text;
}

bool Lesen(const char* text, std::vector<long>& nrs) {
    nrs.clear();
    if (!text || !*text) return false;
    // Only digits and commas, each number at least 1 and at most nine digits: anything else is
    // not a text of this program, and the listener reads everything.
    long nr = 0;
    int ziffern = 0;
    for (const char* p = text;; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (++ziffern > 9) break;
            nr = nr * 10 + (*p - '0');
            continue;
        }
        if ((*p != ',' && *p != 0) || ziffern == 0 || nr < 1) break;
        nrs.push_back(nr);
        if (nrs.size() > Hoechstens) break;
        if (*p == 0) return true;
        nr = 0;
        ziffern = 0;
    }
    nrs.clear();
    return false;
}

}  // namespace Aenderungsnachricht
