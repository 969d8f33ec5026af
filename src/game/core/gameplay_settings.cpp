#include "game/core/gameplay_settings.h"

#include "engine/content/json_asset.h"
#include "engine/content/registry.h"
#include "game/level/level_logic.h"

namespace {
constexpr int kWaterSplashesAtStart = 10;

GameplaySettings::LevelList& DropEmptyEntries(GameplaySettings::LevelList& list) {
  std::erase_if(list, [](const engine::AssetRef<engine::Template>& level) { return !level; });
  return list;
}
// Whether a component on the template's root is a level logic (of any kind).
bool HasLevelLogic(const engine::Template& level) {
  const engine::json& root = level.root();
  if (!root.contains("components")) return false;
  for (const auto& c : root["components"]) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find(c.value("type", std::string()));
    if (type && dynamic_cast<LevelLogic*>(type->create().get())) return true;
  }
  return false;
}

void CheckLevels(const GameplaySettings::LevelList& list, const char* field, engine::ReadContext& ctx) {
  auto scope = ctx.At(field);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i] || HasLevelLogic(*list[i])) continue;
    auto entry = ctx.At(i);
    ctx.ErrorText("a level template with a level logic on its root", "\"" + list[i].path() + "\" without one");
  }
}
}  // namespace

void GameplaySettings::OnLoaded(engine::ReadContext& ctx) {
  CheckLevels(BonusLevelsList, "BonusLevelsList", ctx);
  CheckLevels(MainLevelsList, "MainLevelsList", ctx);
  CheckLevels(RandomLevelsList, "RandomLevelsList", ctx);
}

std::vector<GameplaySettings::FXAndWeight> GameplaySettings::GetParticlesPrefabs() const {
  return {FXAndWeight{waterSplashFX, kWaterSplashesAtStart}};
}

GameplaySettings::LevelList& GameplaySettings::GetMainLevelsList() { return DropEmptyEntries(MainLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetRandomLevelsList() { return DropEmptyEntries(RandomLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetBonusLevelsList() { return DropEmptyEntries(BonusLevelsList); }

BEDLAM_REGISTER_JSON_ASSET(GameplaySettings);
