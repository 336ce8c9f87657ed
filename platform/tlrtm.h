#pragma once
// The runtime library TLRTM of the suite, as this program's own layer.
#include "platform/DialogDriver.h"
#include "platform/Units.h"
#include "platform/tlrtm/Cp1252.h"
#include "platform/tlrtm/Registry.h"
#include "platform/tlrtm/RtmTexts.h"
#include "platform/tlrtm/TLError.h"
#include "platform/tlrtm/TLPath.h"
#include "platform/tlrtm/XdgPaths.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsEnvironment.h"
#include "platform/tlrtm/clsSettings.h"
