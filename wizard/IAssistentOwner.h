#pragma once
// What the wizard asks of its owner beyond the events: the child-window requests that the main
// window makes of the wizard and the wizard passes on. Every member is optional; the defaults
// answer "not supported" (nullopt / false) and the wizard then gives its own default. A member
// may throw; the wizard never lets such a failure reach its caller.
#include "platform/base/ArgDict.h"

#include <QString>
#include <QVariant>

#include <optional>

class clsMainCode;
class frmTLAssistent;

class IAssistentOwner {
public:
    virtual ~IAssistentOwner() = default;
    // An object or value the owner holds under a name. The wizard asks with itself as caller;
    // an owner that takes no caller answers the one-argument form (the default forwards to it).
    virtual std::optional<QVariant> Object(const QString& objType, frmTLAssistent* caller) { return Object(objType); }
    virtual std::optional<QVariant> Object(const QString& objType) { return std::nullopt; }
    virtual std::optional<QVariant> Value(const QString& valType, frmTLAssistent* caller) { return Value(valType); }
    virtual std::optional<QVariant> Value(const QString& valType) { return std::nullopt; }
    virtual std::optional<QString> Version() { return std::nullopt; }
    virtual std::optional<long> FileCaps() { return std::nullopt; }
    virtual bool FileOperation(long& progID) { return false; }
    virtual bool GUI_Extras(clsMainCode& main) { return false; }
    virtual bool MenuVerteiler(long& progID, ArgDictPtr& args) { return false; }
    virtual bool Drucken(bool& preview) { return false; }
};
