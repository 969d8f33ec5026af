// A created level finds its actors and starts in its initial phase.
#include <gtest/gtest.h>

#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/characters/spectator.h"
#include "game/characters/stratcher.h"
#include "game/level/bonus_level_logic.h"
#include "game/victim/victim.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using testing_support::TestWorld;

// Levels are spawned from JSON into a test world, and the tests check what the level component has
// gathered by the time Spawn returns. The level publishes itself as the static instance and looks
// for carriers, bed and victim among the active objects. The game context is created before the
// spawn, so it is in place when the components wake, and destroying the level empties the instance
// again.
TEST(LevelLogicTest, ACreatedLevelPublishesItselfAndFindsItsActorsInHierarchyOrder) {
  TestWorld world;
  testing_support::TestGameContext game(world);
  // The inactive carrier stands between the two active ones, so the test covers both the skipping
  // and the order of those that remain.
  engine::GameObject& level = world.Spawn(R"({ "name": "Level", "components": [ { "type": "LevelLogic", "colorSchemeIndex": 2 } ],
    "children": [
      { "name": "Carriers", "children": [
        { "name": "C1", "components": [ { "type": "Player" } ] },
        { "name": "Off", "active": false, "components": [ { "type": "Player" } ] },
        { "name": "C2", "components": [ { "type": "Player" } ] } ] },
      { "name": "Bed", "components": [ { "type": "Stratcher" } ] },
      { "name": "Victim", "components": [ { "type": "Victim" } ] },
      { "name": "Finish", "tag": "Finish", "transform": { "position": [0, 0, 40] } } ] })");
  LevelLogic* logic = level.GetComponent<LevelLogic>();
  ASSERT_EQ(LevelLogic::Instance.get(), logic);
  EXPECT_EQ(logic->colorSchemeIndex, 2);
  // Asserted, not just expected, because the lines below index both entries.
  ASSERT_EQ(logic->players().size(), 2u) << "inactive carriers are not found";
  EXPECT_EQ(logic->players()[0]->gameObject().name(), "C1");
  EXPECT_EQ(logic->players()[1]->gameObject().name(), "C2");
  // A level without spectators is valid: the list is empty and the level still starts.
  EXPECT_TRUE(logic->spectators().empty());
  EXPECT_TRUE(logic->_stratcher());
  EXPECT_TRUE(logic->_victim());
  EXPECT_EQ(logic->CurrentCameraState, LevelLogic::CameraState::Walk);
  EXPECT_EQ(logic->finishShkalaPercent(), 0.0f);
  // The finish tween exists as a member from the start but must not run before the finish.
  EXPECT_FALSE(logic->finishLevelTween.IsActive());

  // The next scene's level replaces it; a destroyed level is no longer the instance.
  engine::DestroyImmediate(&level);
  // The instance is emptied by the destruction itself, with no frame in between; the pointer logic
  // must not be used from here on.
  EXPECT_FALSE(LevelLogic::Instance);
}

// BonusLevelLogic is published through the same static instance as a plain level, so code that
// knows just LevelLogic also works with a bonus level.
TEST(LevelLogicTest, ABonusLevelIsAlsoALevelWithTheSameFinders) {
  TestWorld world;
  testing_support::TestGameContext game(world);
  world.Spawn(R"({ "name": "Bonus", "components": [ { "type": "BonusLevelLogic", "useRandomColorScheme": true } ],
    "children": [ { "name": "Bed", "components": [ { "type": "Stratcher" } ] },
                  { "name": "Victim", "components": [ { "type": "Victim" } ] },
                  { "name": "Finish", "tag": "Finish" } ] })");
  ASSERT_TRUE(LevelLogic::Instance);
  // The instance has the base type, so the cast is what shows that the bonus class was created.
  EXPECT_NE(dynamic_cast<BonusLevelLogic*>(LevelLogic::Instance.get()), nullptr);
  // The field is read through the base type, which shows that a value given in the bonus
  // component's JSON reaches the inherited member.
  EXPECT_TRUE(LevelLogic::Instance->useRandomColorScheme);
}
