#include "internet/InternetWiring.h"

#include "core/TLStart.h"
#include "internet/clsInternet.h"
#include "internet/clsMapAdress.h"
#include "letter/clsMain.h"

namespace InternetWiring {
void Register() {
    TLStart::SetInternetFactory([]() -> std::unique_ptr<IInternet> { return std::make_unique<clsInternet>(); });
    // The map and telephone search of the letter program (30050, 30060).
    clsMain::Windows().MapAdress = &clsMapAdress::Open;
}
}  // namespace InternetWiring
