#pragma once
// The application object (TLStart::AppObj) as the framework sees it. Its members are optional:
// a member the application does not implement answers nullopt ("not supported"), and the
// caller then uses its documented default. The letter program's own application object
// implements what it has; later parts of the framework add members here.
#include <QString>

#include <optional>

class IApplication {
public:
    virtual ~IApplication() = default;
    // May the program use the internet (settings download)?
    virtual std::optional<bool> UseInternet() { return std::nullopt; }
    // The customer identification for the online help address.
    virtual std::optional<QString> KundenIdentifikation() { return std::nullopt; }
};
