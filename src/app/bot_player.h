#pragma once
// The players the autoplay bot can play as (autoplay_bot.h says how each plays).
#include <optional>
#include <string_view>

enum class BotPlayer { Watcher, Holder, Cautious, Human };
// In the order of the difficulty report's columns: the best player first.
inline constexpr BotPlayer kBotPlayers[] = {BotPlayer::Watcher, BotPlayer::Human, BotPlayer::Cautious, BotPlayer::Holder};

constexpr const char* BotPlayerName(BotPlayer player) {
  switch (player) {
    case BotPlayer::Watcher: return "watcher";
    case BotPlayer::Holder: return "holder";
    case BotPlayer::Cautious: return "cautious";
    case BotPlayer::Human: return "human";
  }
  return "?";
}

constexpr std::optional<BotPlayer> ParseBotPlayer(std::string_view name) {
  for (BotPlayer player : kBotPlayers)
    if (name == BotPlayerName(player)) return player;
  return std::nullopt;
}
