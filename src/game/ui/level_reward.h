#pragma once
// The currency a won standard level earns: 50, and 10 more for every level number, so that
// later levels pay more. Lost levels and bonus levels earn nothing. The game manager awards it
// (UIManager::AddEarnedCurrency) just before it shows the finish screen, which credits it.
#include <algorithm>
#include <climits>

constexpr int StandardLevelReward(int levelNumber) {
  constexpr int kBase = 50;
  constexpr int kPerLevel = 10;
  const int level = std::clamp(levelNumber, 1, (INT_MAX - kBase) / kPerLevel);
  return kBase + kPerLevel * level;
}
