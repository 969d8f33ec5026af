#pragma once
// Counters and totals of the player's record stop at the limits of their type instead of
// wrapping round: a player past two thousand million coins keeps that many, not a debt.
#include <limits>

constexpr int SaturatingAdd(int value, int amount) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  if (amount > 0 && value > kMax - amount) return kMax;
  if (amount < 0 && value < kMin - amount) return kMin;
  return value + amount;
}
