#pragma once
// A hash of the state a level is in: every simulated body's pose and motion, the phase, the
// gauge and whether the outcome is recorded. Two runs that hash alike at the same step went the
// same way, bit for bit.
#include <string>

// 16 hex digits over the active scene; empty when there is no scene.
std::string LevelStateHash();
