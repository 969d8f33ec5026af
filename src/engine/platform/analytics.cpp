#include "engine/platform/analytics.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace {

void Append(const nlohmann::ordered_json& event) {
  const std::string line = event.dump();
  Log::Info("analytics: " + line);
  // Opened per event: two events a level, and nothing is lost if the game is killed.
  std::FILE* f = std::fopen(Analytics::FilePath().c_str(), "ab");
  if (!f) {
    Log::Warning("ANALYTICS FILE COULD NOT BE OPENED!");
    return;
  }
  const bool ok = std::fputs((line + "\n").c_str(), f) >= 0;
  if (std::fclose(f) != 0 || !ok) {
    Log::Warning("ANALYTICS EVENT WAS NOT WRITTEN!");
    return;
  }
  DataFolder::Persist();
}

}  // namespace

std::string Analytics::FilePath() { return DataFolder::Path() + "/analytics.jsonl"; }

void Analytics::GameStarted(const std::string& levelNumber) {
  nlohmann::ordered_json e;
  e["event"] = "level_started";
  e["level"] = levelNumber;
  e["time"] = Time::unscaledTime();
  Append(e);
}

void Analytics::GameFinished(bool levelCompleted, int score, const std::string& levelNumber) {
  nlohmann::ordered_json e;
  e["event"] = "level_finished";
  e["level"] = levelNumber;
  e["completed"] = levelCompleted;
  e["score"] = score;
  e["time"] = Time::unscaledTime();
  Append(e);
}

}  // namespace engine
