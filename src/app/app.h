#pragma once
#include "app/options.h"

// Runs the game as the options say (window or headless); returns the exit code.
int RunApp(const AppOptions& options);
