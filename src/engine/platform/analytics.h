#pragma once
// The publisher's analytics service: level started and level finished events, written as JSON
// lines to "analytics.jsonl" in the data folder and logged.
#include <string>

namespace engine {

class Analytics {
 public:
  static void GameStarted(const std::string& levelNumber);
  static void GameFinished(bool levelCompleted, int score, const std::string& levelNumber);
  // The file the events go to (the data folder's "analytics.jsonl").
  static std::string FilePath();
};

}  // namespace engine
