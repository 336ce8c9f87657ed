#include "platform/storage/Sperrbudget.h"

#include <algorithm>

namespace Sperrbudget {

std::size_t JeTransaktion(long jeSitzung, std::size_t gehalten) {
    // A small share keeps at least half of itself for the run.
    const long frei = std::max(jeSitzung - kRuecklage, jeSitzung / 2) - static_cast<long>(gehalten);
    return static_cast<std::size_t>(std::max(frei, 1L));
}

}  // namespace Sperrbudget
