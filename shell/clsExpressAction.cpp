/*
 * Starts a button's program function; without arguments it passes an invalid QVariant.
 */
#include "shell/clsExpressAction.h"

#include "core/TLStart.h"

void clsExpressAction::Go(long progID, const ArgDictPtr& args) {
    TLStart::StartProgID(progID, args ? QVariant::fromValue(args) : QVariant());
}
