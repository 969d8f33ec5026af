#pragma once
#include "app/options.h"

// Runs the scene on the simulated clock (60 frames a second) for the asked frames or seconds.
int RunHeadless(const AppOptions& options);
