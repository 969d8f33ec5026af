#include "game/core/gameplay_settings.h"

#include <filesystem>

#include "engine/content/content_error.h"
#include "engine/content/json_asset.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "game/level/level_logic.h"

namespace {
constexpr int kWaterSplashesAtStart = 10;
constexpr const char* kLevelExpected = "a level template with a level logic on its root and no game manager";

GameplaySettings::LevelList& DropEmptyEntries(GameplaySettings::LevelList& list) {
  std::erase_if(list, [](const GameplaySettings::LevelRef& level) { return !level; });
  return list;
}
// Whether a component on the template's root is a level logic (of any kind).
bool HasLevelLogic(const engine::Template& level) {
  const engine::json& root = level.root();
  if (!root.contains("components") || !root["components"].is_array()) return false;
  for (const auto& c : root["components"]) {
    const engine::ComponentType* type = engine::ComponentRegistry::Find(engine::TextMember(c, "type"));
    if (type && dynamic_cast<LevelLogic*>(type->create().get())) return true;
  }
  return false;
}

// The content check reads every entry with the settings: each that is not a level is an error.
void CheckLevels(const GameplaySettings::LevelList& list, const char* field, engine::ReadContext& ctx) {
  auto scope = ctx.At(field);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].shared()) continue;
    const std::string fault = GameplaySettings::LevelRef::Fault(*list[i].shared(), list[i].path());
    if (fault.empty()) continue;
    auto entry = ctx.At(i);
    ctx.ErrorText(kLevelExpected, fault);
  }
}
}  // namespace

GameplaySettings::LevelRef::LevelRef(std::string path, std::string where) : path_(std::move(path)), where_(std::move(where)) {}

GameplaySettings::LevelRef::LevelRef(std::string path, std::shared_ptr<engine::Template> level)
    : path_(std::move(path)), level_(std::move(level)) {}

GameplaySettings::LevelRef::LevelRef(const engine::AssetRef<engine::Template>& level)
    : path_(level.path()), level_(level.shared()) {}

GameplaySettings::LevelRef::LevelRef(std::string source, std::string name, Maker make)
    : path_(std::move(source)), name_(std::move(name)), make_(std::move(make)) {}

std::string GameplaySettings::LevelRef::Fault(const engine::Template& level, const std::string& path) {
  if (!HasLevelLogic(level)) return "\"" + path + "\" without one";
  if (level.HasComponentAnywhere("GameManager")) return "\"" + path + "\", which holds a game manager";
  return "";
}

std::shared_ptr<engine::Template> GameplaySettings::LevelRef::Load() const {
  const std::string& where = where_.empty() ? path_ : where_;
  if (!level_) {
    std::vector<engine::ContentError> errors;
    engine::ReadContext ctx(errors, path_);
    std::shared_ptr<engine::Template> level = make_ ? make_(ctx) : engine::Assets::Load<engine::Template>(path_, ctx);
    if (!level || !errors.empty()) {
      engine::Log::Warning("LEVEL FILE WAS NOT LOADED AND WAS DROPPED!");
      engine::Log::Warning(where + ": the level \"" + path_ + "\" could not be read:");
      for (const auto& e : errors) engine::Log::Warning(e.Message());
      return nullptr;
    }
    level_ = std::move(level);
  }
  if (!checked_) {
    if (const std::string fault = Fault(*level_, path_); !fault.empty()) {
      engine::Log::Warning("LEVEL IS NOT PLAYABLE AND WAS DROPPED!");
      engine::Log::Warning(where + ": expected " + kLevelExpected + ", found " + fault);
      return nullptr;
    }
    checked_ = true;
  }
  return level_;
}

std::string GameplaySettings::LevelRef::name() const {
  if (make_ && !level_) return name_;
  const auto level = Load();
  return level ? level->name() : std::string();
}

bool ReadValue(const engine::json& j, GameplaySettings::LevelRef& out, engine::ReadContext& ctx) {
  if (ctx.validating) {
    // The content check reads every level now, and OnLoaded checks each.
    engine::AssetRef<engine::Template> ref;
    const bool read = engine::ReadValue(j, ref, ctx);
    out = ref ? GameplaySettings::LevelRef(ref) : GameplaySettings::LevelRef();
    return read;
  }
  if (j.is_null()) {
    out = GameplaySettings::LevelRef();
    return true;
  }
  if (!j.is_string() || j.get<std::string>().empty()) {
    ctx.Error("the content path of a level template, or null", j);
    return false;
  }
  const std::string path = j.get<std::string>();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(engine::Content::FullPath(path), ec)) {
    // A file that is not there leaves the entry empty, as null does.
    engine::Log::Warning("LEVEL FILE WAS NOT LOADED AND WAS DROPPED!");
    engine::Log::Warning(engine::ContentError{ctx.file(), ctx.pointer(), "the path of an existing level template file",
                                              "\"" + path + "\""}.Message());
    out = GameplaySettings::LevelRef();
    return true;
  }
  out = GameplaySettings::LevelRef(path, ctx.file() + ": " + ctx.pointer());
  return true;
}

engine::ordered_json WriteValue(const GameplaySettings::LevelRef& level, engine::WriteContext&) {
  // Levels made in code have no file: nothing to write.
  std::error_code ec;
  if (level.path().empty() || !std::filesystem::is_regular_file(engine::Content::FullPath(level.path()), ec))
    return nullptr;
  return level.path();
}

void GameplaySettings::OnLoaded(engine::ReadContext& ctx) {
  CheckLevels(BonusLevelsList, "BonusLevelsList", ctx);
  CheckLevels(MainLevelsList, "MainLevelsList", ctx);
  CheckLevels(RandomLevelsList, "RandomLevelsList", ctx);
  // Each generated level names a band the generator has; without a generator there is none.
  const int bands = randomLevelsGenerator ? int(randomLevelsGenerator->difficulties.size()) : 0;
  auto scope = ctx.At("generatedRandomLevels");
  for (std::size_t i = 0; i < generatedRandomLevels.size(); ++i) {
    if (generatedRandomLevels[i] >= 1 && generatedRandomLevels[i] <= bands) continue;
    auto entry = ctx.At(i);
    ctx.ErrorText(bands ? "a difficulty band from 1 to " + std::to_string(bands) + " of randomLevelsGenerator"
                        : "no generated levels without a randomLevelsGenerator",
                  std::to_string(generatedRandomLevels[i]));
  }
}

void GameplaySettings::DropLevel(const std::string& path) {
  for (LevelList* list : {&BonusLevelsList, &MainLevelsList, &RandomLevelsList})
    std::erase_if(*list, [&](const LevelRef& entry) { return entry.path() == path; });
}

std::vector<GameplaySettings::FXAndWeight> GameplaySettings::GetParticlesPrefabs() const {
  return {FXAndWeight{waterSplashFX, kWaterSplashesAtStart}};
}

GameplaySettings::LevelList& GameplaySettings::GetMainLevelsList() { return DropEmptyEntries(MainLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetRandomLevelsList() { return DropEmptyEntries(RandomLevelsList); }
GameplaySettings::LevelList& GameplaySettings::GetBonusLevelsList() { return DropEmptyEntries(BonusLevelsList); }

BEDLAM_REGISTER_JSON_ASSET(GameplaySettings);

bool GameplaySettings::ReadSpeedMinMax(GameplaySettings& settings, const engine::json& j, engine::ReadContext& ctx) {
  glm::vec2 range{0.0f};
  if (!engine::ReadValue(j, range, ctx)) return false;
  if (!(range.x > 0.0f && range.x <= range.y)) {
    ctx.Error("a speed range [lowest, highest] with 0 < lowest <= highest", j);
    return false;
  }
  settings.speedMinMax = range;
  return true;
}

