#pragma once
// Wires the start-up (clsTLInit), the splash window and the about box into the program entry's
// hooks, with the main window and the application object that exist so far.
#include "core/StartupHooks.h"

StartupHooks StartupWiring();

// The program end after the main window's message loop: deletes the windows closed last, lets go
// of the application object and of the letter program's databases and closes every database
// still open, so that the journals are written into the data files and nothing of the runtime
// outlives main.
void ReleaseAtEnd();
