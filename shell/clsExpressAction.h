#pragma once
// The action behind an express or extra button: runs its program ID with the argument
// dictionary made of the button's argument string, through the main window's dispatcher.
#include "platform/base/ArgDict.h"

class clsExpressAction {
public:
    void Go(long progID, const ArgDictPtr& args);
};
