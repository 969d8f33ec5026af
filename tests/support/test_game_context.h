#pragma once
// The game's context for a test's scene, as the scene's game manager would own it: the test sets
// what it needs (the settings, a save record, the UI) and every `Instance` accessor sees it while
// the object lives. Declare it after the TestWorld, so that it goes first; nothing is left to
// reset by hand.
#include "game/core/game_context.h"
#include "support/test_world.h"

namespace testing_support {

class TestGameContext : public GameContext {
 public:
  explicit TestGameContext(TestWorld& world) { Install(world.scene()); }
};

}  // namespace testing_support
