#pragma once
#include "app/options.h"

// Runs the game in a window on the real clock until the player quits (Esc or closing the window),
// or for --frames N frames or --seconds S seconds; --screenshot FILE.png writes the last frame.
int RunWindowMode(const AppOptions& options);
