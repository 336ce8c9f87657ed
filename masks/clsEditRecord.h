#pragma once
// The empty program entry of the mask engine: nothing creates it; Go does nothing.
#include "platform/base/ArgDict.h"

class clsEditRecord {
public:
    long Go(long progID, const ArgDictPtr& args) { return 0; }
};
