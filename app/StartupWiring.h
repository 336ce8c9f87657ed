#pragma once
// Wires the start-up (clsTLInit), the splash window and the about box into the program entry's
// hooks, with the main window and the application object that exist so far.
#include "core/StartupHooks.h"

StartupHooks StartupWiring();
