#include "game/core/gameplay_settings.h"

#include "engine/content/json_asset.h"

namespace {
constexpr int kWaterSplashesAtStart = 10;

GameplaySettings::LevelList& DropEmptyEntries(GameplaySettings::LevelList& list) {
  std::erase_if(list, [](const engine::AssetRef<engine::Template>& level) { return !level; });
  return list;
}
}  // namespace

std::vector<GameplaySettings::FXAndWeight> GameplaySettings::GetParticlesPrefabs() const {
  return {FXAndWeight{waterSplashFX, kWaterSplashesAtStart}};
}

GameplaySettings::LevelList& GameplaySettings::GetMainLevelsList() { return DropEmptyEntries(MainLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetRandomLevelsList() { return DropEmptyEntries(RandomLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetBonusLevelsList() { return DropEmptyEntries(BonusLevelsList); }

BEDLAM_REGISTER_JSON_ASSET(GameplaySettings);
