#pragma once
// The Windows services the program expects, built on Linux facilities.
#include "platform/winapi/ProfileFile.h"
#include "platform/winapi/SystemMessageBox.h"
#include "platform/winapi/VirtualKeys.h"
