#pragma once
// The desktop keyboard map of the game, as engine events and queries:
//   Space  the big button (press and release)      Enter  tap the current screen's main button
//   R      restart                                 F1     open or close the debug panel
//   C      raise the screenshot event              Esc    pause; while paused, quit
//   M      the sound switch
//   H      switch the hand overlay that follows the pointer (for recording videos)
//   K      keep the replay of the level being played under a name of its own
// The input module raises the events in the frame's input pass, before UI events and Update.
// The game decides what each one does by listening; the window listens to quit (and pauses or
// quits). While the game is paused only Esc, M and letting go of Space are live.
#include "engine/core/event.h"

namespace engine {

class GameKeys {
 public:
  static Event<>& bigButtonDown() { return state().bigButtonDown; }
  static Event<>& bigButtonUp() { return state().bigButtonUp; }
  static Event<>& mainButtonTap() { return state().mainButtonTap; }
  static Event<>& restart() { return state().restart; }
  static Event<>& debugPanel() { return state().debugPanel; }
  static Event<>& screenshot() { return state().screenshot; }
  static Event<>& creativesHand() { return state().creativesHand; }
  static Event<>& quit() { return state().quit; }
  static Event<>& soundSwitch() { return state().soundSwitch; }
  static Event<>& keepReplay() { return state().keepReplay; }
  static Event<>& musicSwitch() { return state().musicSwitch; }
  static Event<>& hapticsSwitch() { return state().hapticsSwitch; }

  static bool BigButtonHeld();

  // While the player types into a text field, letters belong to the field: only Esc stays live.
  static void SetTextEntryActive(bool active) { state().textEntry = active; }
  static bool textEntryActive() { return state().textEntry; }

  // Called by the input module once per frame.
  static void Dispatch();
  // Drops every run-time listener (a new runtime).
  static void Reset() { state() = State{}; }

 private:
  struct State {
    Event<> bigButtonDown, bigButtonUp, mainButtonTap, restart, debugPanel, screenshot, creativesHand, quit, soundSwitch,
        musicSwitch, hapticsSwitch, keepReplay;
    bool textEntry = false;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
