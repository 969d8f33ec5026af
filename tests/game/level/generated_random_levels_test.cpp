// The random list as a player plays it: the shipped random levels, then levels generated from the
// save's own seed, the same ones for the same seed, and the seed drawn when the list is reached.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/core/save_system.h"
#include "game/level/level_logic.h"
#include "support/shipped_game.h"

namespace {

// The level's name and every object under it with its place: two levels alike in this are one.
std::vector<std::string> Layout(const engine::GameObject& level) {
  std::vector<std::string> out{level.name()};
  std::vector<const engine::Transform*> open{&level.transform()};
  while (!open.empty()) {
    const engine::Transform* t = open.back();
    open.pop_back();
    const glm::vec3 p = t->position();
    out.push_back(t->gameObject().name() + " " + std::to_string(p.x) + " " + std::to_string(p.z));
    for (const engine::Transform* child : t->children()) open.push_back(child);
  }
  return out;
}

// Starts the shipped game from a save on the random list at `index` with `seed`.
std::vector<std::string> PlayedLayout(int seed, int index) {
  testing_support::ShippedGame game;
  PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
  saves.Get_Level_From_Random_List = true;
  saves.Random_Levels_Seed = seed;
  saves.Current_Level_Index = index;
  SaveSystem::SavePlayer(saves);
  game.Load();
  game.world.Frames(1);
  const LevelLogic* logic = game.world.scene().FindObjectOfType<LevelLogic>();
  EXPECT_TRUE(logic);
  return logic ? Layout(logic->gameObject()) : std::vector<std::string>{};
}

int ShippedRandomLevels() {
  testing_support::ShippedGame game;
  game.Load();
  return int(GameplaySettings::Instance->GetRandomLevelsList().size());
}

// The names of the levels the bot players' runs kept for a band ("Generated <band> <seed>").
std::vector<std::string> KeptNames(int band) {
  testing_support::ShippedGame game;
  game.Load();
  std::vector<std::string> names;
  for (const auto& kept : GameplaySettings::Instance->randomLevelsGenerator->difficulties.at(std::size_t(band - 1)).keptLevels)
    names.push_back("Generated " + std::to_string(band) + " " + std::to_string(kept.seed));
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(GeneratedRandomLevels, FollowTheShippedOnesAndAreKeptOnesDrawnByTheSavesSeed) {
  const int shipped = ShippedRandomLevels();
  const std::vector<std::string> first = PlayedLayout(77, shipped);
  ASSERT_FALSE(first.empty());
  // The shipped settings name bands 2, 2, 3, 3.
  const std::vector<std::string> band2 = KeptNames(2), band3 = KeptNames(3);
  ASSERT_GE(band2.size(), 2u);
  ASSERT_GE(band3.size(), 2u);
  EXPECT_TRUE(Contains(band2, first[0])) << first[0] << " is not a level kept for the first entry's band";
  EXPECT_EQ(PlayedLayout(77, shipped), first) << "the same seed gives the same level";
  EXPECT_NE(PlayedLayout(78, shipped)[0], first[0]);
  const std::string second = PlayedLayout(77, shipped + 1)[0];
  EXPECT_TRUE(Contains(band2, second)) << second;
  EXPECT_NE(second, first[0]) << "two entries of one band get two of its levels";
  const std::string fourth = PlayedLayout(77, shipped + 3)[0];
  EXPECT_TRUE(Contains(band3, fourth)) << fourth;
  EXPECT_NE(PlayedLayout(0, shipped)[0].rfind("Generated", 0), 0u) << "no seed yet: only the shipped levels";
}

TEST(GeneratedRandomLevels, TheSeedIsDrawnWhenTheMainListIsDoneAndKept) {
  testing_support::ShippedGame game;
  game.Load();
  const int mainCount = int(GameplaySettings::Instance->GetMainLevelsList().size());
  PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
  saves.Current_Level_Index = mainCount - 1;
  SaveSystem::SavePlayer(saves);
  game.Load();
  game.world.Frames(1);
  engine::Random::InitState(5);
  GameManager::Instance->PlayerFinishedLevel(true, true);
  const PlayerSavesData after = *SaveSystem::LoadPlayer();
  EXPECT_TRUE(after.Get_Level_From_Random_List);
  EXPECT_NE(after.Random_Levels_Seed, 0);
  const int total = int(GameplaySettings::Instance->GetRandomLevelsList().size() +
                        GameplaySettings::Instance->generatedRandomLevels.size());
  EXPECT_LT(after.Current_Level_Index, total);

  // Later wins on the random list keep the player's seed.
  game.Load();
  game.world.Frames(1);
  GameManager::Instance->PlayerFinishedLevel(true, true);
  EXPECT_EQ(SaveSystem::LoadPlayer()->Random_Levels_Seed, after.Random_Levels_Seed);
}

}  // namespace
