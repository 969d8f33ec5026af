// The game's context: one per scene load, owned by the scene's game manager. Each load's context
// takes over what survives the load (the UI, the particle pool, the screenshot key) and nothing
// the old scene published is reached after it has gone.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/core/game_context.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/debug/screenshoter_input.h"
#include "game/effects/game_feel.h"
#include "game/effects/particles_pool_system.h"
#include "game/level/level_logic.h"
#include "game/ui/ui_manager.h"
#include "game/water/water_trigger.h"
#include "support/shipped_game.h"
#include "support/test_game_context.h"

namespace {

// Goes through three states: no world at all, a world without a context, and a world with one. The
// accessors have to give an empty value or 0 in the first two, since code may ask before a game
// manager exists.
TEST(GameContextTest, WithNoSceneOrNoContextEveryAccessorIsEmpty) {
  EXPECT_EQ(GameContext::Current(), nullptr);
  EXPECT_FALSE(GameManager::Instance);
  EXPECT_FALSE(GameplaySettings::Instance);
  testing_support::TestWorld world;
  EXPECT_EQ(GameContext::Current(), nullptr);
  EXPECT_FALSE(GameManager::playerSavesData);
  EXPECT_FALSE(UIManager::Instance);
  EXPECT_FALSE(ScreenshoterInput::Instance());
  EXPECT_EQ(WaterTrigger::waterTopLevel(), 0.0f);
  {
    // The inner block ends the context while its world is still alive, which shows that the
    // context withdraws itself and does not rely on the scene's end.
    testing_support::TestGameContext game(world);
    EXPECT_EQ(GameContext::Current(), &game);
    // Set after the context was made and still seen through Instance, so the accessor looks at the
    // current context each time and holds no copy.
    game.settings = std::make_shared<GameplaySettings>();
    EXPECT_EQ(GameplaySettings::Instance.get(), game.settings.get());
  }
  EXPECT_EQ(GameContext::Current(), nullptr) << "a context leaves its scene when it goes";
  EXPECT_FALSE(GameplaySettings::Instance);
}

TEST(GameContextTest, EachLevelsSceneHasAFreshContextThatTakesOverTheSurvivorsAndGoesWithIt) {
  testing_support::ShippedGame game;
  game.Load();
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_EQ(GameContext::Current(), &GameManager::Instance->context());
  // These three are expected to die with the scene, so they are held as Ref, which turns false
  // when its object is destroyed. The UI, the pool and the hook below are expected to survive, so
  // plain pointers are enough to compare identity.
  engine::Ref<GameManager> firstManager = GameManager::Instance.get();
  engine::Ref<LevelLogic> firstLevel = LevelLogic::Instance.get();
  engine::Ref<GameFeel> firstFeel = GameFeel::Instance.get();
  UIManager* ui = UIManager::Instance.get();
  ParticlesPoolSystem* pool = ParticlesPoolSystem::Instance.get();
  ScreenshoterInput* hook = ScreenshoterInput::Instance().get();
  ASSERT_TRUE(firstLevel && firstFeel && ui && pool && hook);
  ASSERT_TRUE(GameplaySettings::Instance && GameManager::playerSavesData);
  const WaterTrigger* pond = game.world.scene().FindObjectOfType<WaterTrigger>();
  ASSERT_TRUE(pond);
  // The water level is the upper face of the pond's collider in world space.
  EXPECT_FLOAT_EQ(WaterTrigger::waterTopLevel(), pond->gameObject().GetComponent<engine::Collider>()->bounds().max().y);

  game.Load();  // the next level: the scene is loaded again
  EXPECT_FALSE(firstLevel) << "the first scene's level went with its scene";
  EXPECT_FALSE(firstManager) << "the first scene's manager went with its scene, though its hook stayed";
  int managers = 0, games = 0;
  for (engine::GameObject* root : game.world.scene().roots()) {
    games += root->name() == "Game";
    // The search takes in inactive objects as well, so a leftover manager that was merely switched
    // off would still be counted.
    managers += root->GetComponentInChildren<GameManager>(true) != nullptr;
  }
  EXPECT_EQ(games, 1) << "one scene tree a load";
  EXPECT_EQ(managers, 1);
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_NE(GameManager::Instance.get(), firstManager.get()) << "the new scene's manager is the one reached";
  EXPECT_EQ(GameContext::Current(), &GameManager::Instance->context());
  // Being set is not enough: it must also be a different object from the first scene's level.
  EXPECT_TRUE(LevelLogic::Instance && LevelLogic::Instance.get() != firstLevel.get());
  EXPECT_TRUE(GameFeel::Instance);
  EXPECT_EQ(UIManager::Instance.get(), ui) << "the UI survives the load and is taken over";
  EXPECT_EQ(ParticlesPoolSystem::Instance.get(), pool);
  EXPECT_EQ(ScreenshoterInput::Instance().get(), hook) << "the new scene's copy of the hook gave way";
  ASSERT_TRUE(GameplaySettings::Instance && GameManager::playerSavesData);

  // The scene unloaded with nothing after it: the survivors live on, unreached.
  game.world.scene().DestroyNonPersistent();
  EXPECT_EQ(GameContext::Current(), nullptr);
  EXPECT_FALSE(GameManager::Instance);
  EXPECT_FALSE(GameplaySettings::Instance);
  EXPECT_FALSE(GameManager::playerSavesData);
  EXPECT_FALSE(LevelLogic::Instance);
  // The UI and the pool still exist here, but they are reached through a context and there is none
  // now. The next load's context would have to take them over again.
  EXPECT_FALSE(UIManager::Instance);
  EXPECT_FALSE(ParticlesPoolSystem::Instance);
  EXPECT_EQ(WaterTrigger::waterTopLevel(), 0.0f);
}

}  // namespace
