#include "internet/InternetWiring.h"

#include "core/TLStart.h"
#include "internet/clsInternet.h"

namespace InternetWiring {
void Register() {
    TLStart::SetInternetFactory([]() -> std::unique_ptr<IInternet> { return std::make_unique<clsInternet>(); });
}
}  // namespace InternetWiring
