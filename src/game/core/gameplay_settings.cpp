/*
 * Reads and checks the level lists of the settings asset, then hands them out without their empty
 * entries. A level that fails to load becomes an empty entry in ReadValue, and OnLoaded empties
 * those whose template cannot be played. Entries keep their positions until a getter or DropLevel
 * erases some from the stored list. During validation the same level faults become content errors.
 */
#include "game/core/gameplay_settings.h"

#include "engine/content/json_asset.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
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
  if (!root.contains("components") || !root["components"].is_array()) return false;
  for (const auto& c : root["components"]) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find(engine::TextMember(c, "type"));
    // A component is created just to test its dynamic type, so classes derived from LevelLogic
    // count too; a type name the registry does not know is skipped.
    if (type && dynamic_cast<LevelLogic*>(type->create().get())) return true;
  }
  return false;
}

void CheckLevels(GameplaySettings::LevelList& list, const char* field, engine::ReadContext& ctx) {
  auto scope = ctx.At(field);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    std::string fault;
    if (!HasLevelLogic(*list[i])) fault = "\"" + list[i].path() + "\" without one";
    else if (list[i]->HasComponentAnywhere("GameManager")) fault = "\"" + list[i].path() + "\", which holds a game manager";
    if (fault.empty()) continue;
    auto entry = ctx.At(i);
    if (ctx.validating) {
      ctx.ErrorText("a level template with a level logic on its root and no game manager", fault);
    } else {
      engine::Log::Warning("LEVEL IS NOT PLAYABLE AND WAS DROPPED!");
      engine::Log::Warning(ctx.file() + ": " + ctx.pointer() + ": " + fault);
      // Emptied, not erased, so later entries keep their content index: if entry 1 is bad, entry 2
      // is still reported as 2.
      list[i] = GameplaySettings::LevelRef();
    }
  }
}
}  // namespace

bool ReadValue(const engine::json& j, GameplaySettings::LevelRef& out, engine::ReadContext& ctx) {
  engine::AssetRef<engine::Template>& ref = out;
  // A value of the wrong type still reports its error to the caller's context.
  if (ctx.validating || !j.is_string()) return engine::ReadValue(j, ref, ctx);
  // A file that is missing or does not load leaves the entry empty, as null does.
  std::vector<engine::ContentError> errors;
  // Load errors collect in a separate list, so they do not count against the whole asset; the
  // copied location keeps the warnings traceable.
  engine::ReadContext own(errors, ctx.file());
  own.SetLocation(ctx.file(), ctx.pointer());
  if (engine::ReadValue(j, ref, own) && errors.empty()) return true;
  engine::Log::Warning("LEVEL FILE WAS NOT LOADED AND WAS DROPPED!");
  for (const auto& e : errors) engine::Log::Warning(e.Message());
  out = GameplaySettings::LevelRef();
  // True even after a failed load, because an empty entry is an accepted result.
  return true;
}

void GameplaySettings::OnLoaded(engine::ReadContext& ctx) {
  CheckLevels(BonusLevelsList, "BonusLevelsList", ctx);
  CheckLevels(MainLevelsList, "MainLevelsList", ctx);
  CheckLevels(RandomLevelsList, "RandomLevelsList", ctx);
  // Each generated level names a band the generator has; without a generator there is none.
  const int bands = randomLevelsGenerator ? int(randomLevelsGenerator->difficulties.size()) : 0;
  auto scope = ctx.At("generatedRandomLevels");
  for (std::size_t i = 0; i < generatedRandomLevels.size(); ++i) {
    // With three bands, 1 to 3 pass while 0 and 4 are errors, also while the game runs.
    if (generatedRandomLevels[i] >= 1 && generatedRandomLevels[i] <= bands) continue;
    auto entry = ctx.At(i);
    ctx.ErrorText(bands ? "a difficulty band from 1 to " + std::to_string(bands) + " of randomLevelsGenerator"
                        : "no generated levels without a randomLevelsGenerator",
                  std::to_string(generatedRandomLevels[i]));
  }
}

// Matches the template object, not its path, and removes every entry that refers to it.
void GameplaySettings::DropLevel(const engine::Template& level) {
  for (LevelList* list : {&BonusLevelsList, &MainLevelsList, &RandomLevelsList})
    std::erase_if(*list, [&](const LevelRef& entry) { return entry.get() == &level; });
}

std::vector<GameplaySettings::FXAndWeight> GameplaySettings::GetParticlesPrefabs() const {
  return {FXAndWeight{waterSplashFX, kWaterSplashesAtStart}};
}

// Indices taken before a call may go stale: in [A, empty, B], B moves from 2 to 1.
GameplaySettings::LevelList& GameplaySettings::GetMainLevelsList() { return DropEmptyEntries(MainLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetRandomLevelsList() { return DropEmptyEntries(RandomLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetBonusLevelsList() { return DropEmptyEntries(BonusLevelsList); }

BEDLAM_REGISTER_JSON_ASSET(GameplaySettings);

bool GameplaySettings::ReadSpeedMinMax(GameplaySettings& settings, const engine::json& j, engine::ReadContext& ctx) {
  glm::vec2 range{0.0f};
  if (!engine::ReadValue(j, range, ctx)) return false;
  // Written as a negated test so that NaN fails too; [1, 1] passes, [0, 2] and [3, 2] do not. The
  // stored range changes only after it passes.
  if (!(range.x > 0.0f && range.x <= range.y)) {
    ctx.Error("a speed range [lowest, highest] with 0 < lowest <= highest", j);
    return false;
  }
  settings.speedMinMax = range;
  return true;
}

