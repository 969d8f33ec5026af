#pragma once
// `bedlam generate --seed N --difficulty D -o FILE [--unchecked]`: a level drawn from the shared
// parts inside the band of its difficulty (content/levels/generator/level_generator.json), kept
// only if the bot players' runs of it keep the band's rules: the watcher wins every seed and the
// holder's share of wins lies in the band. The same seed and difficulty give the same file.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level/level_generator.h"

inline constexpr const char* kLevelGeneratorSettingsPath = "levels/generator/level_generator.json";

// Plays `level` with the watcher and the holder; empty when it keeps the band, else why not.
std::string CheckGeneratedLevel(const LevelGeneratorSettings& settings, const nlohmann::ordered_json& level,
                                int difficulty, int jobs);

int RunGenerateCommand(const std::vector<std::string>& args);
