#pragma once
// Whether the game was started for development (bedlam --dev): only then does it show the
// frame-rate label and the debug panel's corner button, and F1 opens the panel. A player's game
// shows neither; the screenshot key works in both.
struct DevelopmentStart {
  static inline bool enabled = false;
};
