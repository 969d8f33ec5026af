#pragma once
// A level drawn from the shared parts inside the band of its difficulty: the `bedlam generate`
// command checks and writes one, and the game draws its generated random levels with it from the
// save's seed. The same settings, seed, difficulty and attempt always give the same level.
#include <nlohmann/json.hpp>

#include "game/level/level_generator_settings.h"

// One candidate level (a template) for a seed, a difficulty (1 = the first band) and an attempt.
nlohmann::ordered_json GenerateLevel(const LevelGeneratorSettings& settings, unsigned seed, int difficulty, int attempt);
