// Bystanders laugh once each, after a wait of their own, and take fright at every call.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/characters/spectator.h"
#include "game/core/game_manager.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// The animator is off, so that a trigger stays set where the test can see it.
const char* kSpectator = R"({ "name": "Spectator", "components": [
    { "type": "Animator", "controller": "anim/spectator_controller.json", "enabled": false },
    { "type": "Spectator" } ] })";

bool Laughing(const Spectator& s) { return s._animator->IsTriggerSet(GameManager::HASH_ANIM_Laugh); }

TEST(SpectatorTest, EachLaughsOnceAfterItsOwnRandomWaitOfAtMostASecond) {
  TestWorld world;
  engine::Random::InitState(7);
  std::vector<Spectator*> crowd;
  for (int i = 0; i < 4; ++i) crowd.push_back(world.Spawn(kSpectator).GetComponent<Spectator>());
  ASSERT_TRUE(crowd[0]->_animator);
  // Two carriers ask in the same frame: one wait each.
  for (int carrier = 0; carrier < 2; ++carrier)
    for (Spectator* s : crowd) s->PlayLaughAnim();
  std::vector<double> laughedAt(crowd.size(), -1.0);
  const double start = engine::Time::time();
  for (int frame = 0; frame < 70; ++frame) {
    world.Frames(1, 1.0f / 60.0f);
    for (std::size_t i = 0; i < crowd.size(); ++i) {
      if (laughedAt[i] < 0 && Laughing(*crowd[i])) laughedAt[i] = engine::Time::time() - start;
      // Consumed as an animator would; a second wait would set it again.
      crowd[i]->_animator->ResetTrigger(GameManager::HASH_ANIM_Laugh);
    }
  }
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    EXPECT_TRUE(crowd[i]->laughPlayed);
    EXPECT_GE(laughedAt[i], 0.0) << "spectator " << i << " laughed";
    EXPECT_LE(laughedAt[i], 1.0 + 1.0 / 60.0);
  }
  EXPECT_NE(laughedAt[0], laughedAt[1]);
  EXPECT_NE(laughedAt[1], laughedAt[2]);
  // Nothing more comes of later requests.
  for (Spectator* s : crowd) s->PlayLaughAnim();
  world.Seconds(1.2);
  for (Spectator* s : crowd) EXPECT_FALSE(Laughing(*s));
}

TEST(SpectatorTest, FrightComesAtEveryCallAndLeavesTheLaughStillToCome) {
  TestWorld world;
  Spectator& s = *world.Spawn(kSpectator).GetComponent<Spectator>();
  s.PlayFearAnim();
  EXPECT_TRUE(s._animator->IsTriggerSet(GameManager::HASH_ANIM_Fear));
  s._animator->ResetTrigger(GameManager::HASH_ANIM_Fear);
  s.PlayFearAnim();
  EXPECT_TRUE(s._animator->IsTriggerSet(GameManager::HASH_ANIM_Fear)) << "no guard on the fright";
  EXPECT_FALSE(s.laughPlayed);
  s.PlayLaughAnim();
  world.Seconds(1.1);
  EXPECT_TRUE(Laughing(s));
}

TEST(SpectatorTest, ASpectatorGoneDuringItsWaitNeverLaughs) {
  TestWorld world;
  engine::GameObject& object = world.Spawn(kSpectator);
  Spectator& s = *object.GetComponent<Spectator>();
  engine::Animator& animator = *s._animator;
  s.PlayLaughAnim();
  object.SetActive(false);
  world.Seconds(1.2);
  EXPECT_FALSE(animator.IsTriggerSet(GameManager::HASH_ANIM_Laugh));
}

}  // namespace
