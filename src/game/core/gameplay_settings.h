#pragma once
// The game's one tuning asset (content/settings/gameplay_settings.json): the control scheme, the
// speed model, the throw, the finish gauge ("shkala"), the camera, the colour presets and the
// three lists of level templates.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/core/curve.h"
#include "engine/physics/physics_types.h"
#include "game/core/game_context.h"
#include "game/core/scene_colors.h"
#include "game/debug/debug_level_so.h"
#include "game/level/level_generator_settings.h"

class GameplaySettings {
 public:
  enum class ControlType {
    // Pressing starts the run at once; holding speeds the carriers up.
    TapHold = 0,
    // A short tap is one step of every carrier; holding past singleTapDelay starts the run.
    TapHold_Plus_SingleTap = 1,
  };

  // An effect the particle pool prepares at start, and how many of it.
  struct FXAndWeight {
    engine::AssetRef<engine::Template> ps;
    int createOnStart = 0;

    template <class Table>
    static void Fields(Table& t) {
      t.Field("ps", &FXAndWeight::ps);
      t.Field("createOnStart", &FXAndWeight::createOnStart).Range(0, 1000);
    }
  };

  // An entry of a level list. While the game runs, an entry whose file is missing or cannot be
  // loaded reads as empty, with a warning, so that one bad level cannot keep the game from
  // starting; the content check reports it as an error.
  class LevelRef : public engine::AssetRef<engine::Template> {
   public:
    using AssetRef::AssetRef;
    LevelRef() = default;
    LevelRef(engine::AssetRef<engine::Template> level) : AssetRef(std::move(level)) {}
  };
  // Entries may be empty (null in the content); the getters below drop them.
  using LevelList = std::vector<LevelRef>;

  // The settings of the running game: the asset the scene's game manager published in its
  // context when the level started; everything else reads the settings through it.
  static constexpr ContextSlot<&GameContext::settings> Instance{};

  ControlType controlType = ControlType::TapHold;
  // Whether a short tap is a single step (read at every use: the debug panel may switch it).
  bool singleTapScheme() const { return controlType == ControlType::TapHold_Plus_SingleTap; }
  float singleTapDelay = 0.0f;            // seconds
  float ragdollStepForce = 0.0f;          // units per second
  float ragdollStepTime = 0.0f;           // seconds
  float speedIncrease = 0.0f;             // speed units per second
  float speedDecrease = 0.0f;             // speed units per second
  glm::vec2 speedMinMax{0.0f};            // x: lowest speed (the walk stops there), y: highest
  engine::AnimationCurve walkAnimationCurve;  // obstacle top height -> walk blend target
  float victimRagdollThrowVelocityScale = 2.0f;
  float bedThrowVelocityScale = 3.0f;
  float legsStepHeight = 0.0f;            // units above a foot's starting height
  float finishShkalaTime = 0.0f;          // seconds
  float finishShkalaDecreaseSpeed = 0.0f;  // fraction per second
  float finishShkalaIncreaseSpeed = 0.0f;  // fraction per second
  float finishShkalaIncreaseTime = 0.0f;   // seconds
  glm::vec3 cameraOffset{0.0f};
  float cameraSpeed = 0.0f;               // per second
  glm::vec3 finishCameraOffset{0.0f};
  glm::vec3 finishCameraRotation{0.0f};   // world Euler angles, degrees
  engine::AssetRef<engine::Template> waterSplashFX;  // a particle-effect template; may be empty
  // Dust thrown up where a car hits a carrier (through the particle pool), and where a foot lands
  // in a fast run (one effect in world space that each landing restarts); either may be empty.
  engine::AssetRef<engine::Template> carHitDustFX;
  engine::AssetRef<engine::Template> footDustFX;
  std::vector<SceneColors> sceneColors;
  engine::AssetRef<DebugLevelSO> debugLevel;
  int bonusLevelEvery = 0;                // 0 or less: no bonus levels
  LevelList BonusLevelsList;
  LevelList MainLevelsList;
  LevelList RandomLevelsList;
  // Levels drawn from the save's own seed and played among the random list's: one for each entry,
  // the entry naming its difficulty band of the generator. Empty (or no generator): none.
  engine::AssetRef<LevelGeneratorSettings> randomLevelsGenerator;
  std::vector<int> generatedRandomLevels;

  // The effects the particle pool fills at start: the water splash, ten of them. The entry is
  // there even without a splash template; the pool skips empty ones.
  std::vector<FXAndWeight> GetParticlesPrefabs() const;

  // Each drops the empty entries of its own list, in place and keeping the order, and returns
  // that list itself.
  LevelList& GetMainLevelsList();
  LevelList& GetRandomLevelsList();
  LevelList& GetBonusLevelsList();

  // Called once the asset is read: every level must carry a level logic on its root and must
  // not hold a game manager (a scene inside a level would create itself for ever). While the
  // game runs such a level is dropped with a warning; the content check reports it.
  void OnLoaded(engine::ReadContext& ctx);
  // Drops one level template from all three lists (a level that could not be created).
  void DropLevel(const engine::Template& level);
  // [lowest, highest] with 0 < lowest <= highest: a speed range the walk can keep.
  static bool ReadSpeedMinMax(GameplaySettings& settings, const engine::json& j, engine::ReadContext& ctx);
  // Far above any throw a level needs (the shipped scales are 2 and 3), and low enough that the
  // thrown bodies' speeds stay finite in Bullet.
  static constexpr float kMaxThrowVelocityScale = 1000.0f;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("controlType", &GameplaySettings::controlType).Meaning("TapHold: hold to walk; TapHold_Plus_SingleTap: a short tap is also one step");
    t.Field("singleTapDelay", &GameplaySettings::singleTapDelay).Unit("s").Meaning("a press shorter than this is a tap (one step) in the single-tap scheme");
    t.Field("ragdollStepForce", &GameplaySettings::ragdollStepForce).Range(-10000, 10000).Unit("m/s").Meaning("the push of a carrier's legs over an obstacle in one step");
    t.Field("ragdollStepTime", &GameplaySettings::ragdollStepTime).Unit("s").Meaning("how long one step lasts");
    t.Field("speedIncrease", &GameplaySettings::speedIncrease).Unit("×/s").Meaning("how fast the walk speeds up while the button is held");
    t.Field("speedDecrease", &GameplaySettings::speedDecrease).Unit("×/s").Meaning("how fast the walk slows down once the button is released");
    t.Custom("speedMinMax", &GameplaySettings::ReadSpeedMinMax);
    t.Writes("speedMinMax", &GameplaySettings::speedMinMax).Unit("×").Meaning("[lowest, highest] walk speed, 0 < lowest <= highest; the walk stops at the lowest");
    t.Field("walkAnimationCurve", &GameplaySettings::walkAnimationCurve).Meaning("an obstacle's top height (m) to the walk animation's high-step blend (0 to 1)");
    // A throw scale of 0 or less throws nothing, or backwards: never what a designer means; one
    // far above the shipped 2 and 3 flings bodies at speeds that fill Bullet with NaN.
    t.Field("victimRagdollThrowVelocityScale", &GameplaySettings::victimRagdollThrowVelocityScale).Above(0)
        .AtMost(kMaxThrowVelocityScale).Unit("×")
        .Meaning("multiplies the sideways speed of the victim's bodies at the throw");
    t.Field("bedThrowVelocityScale", &GameplaySettings::bedThrowVelocityScale).Above(0).AtMost(kMaxThrowVelocityScale)
        .Unit("×")
        .Meaning("multiplies the bed's sideways speed at the throw");
    t.Field("legsStepHeight", &GameplaySettings::legsStepHeight).Unit("m").Meaning("how high a foot lifts in a step");
    t.Field("finishShkalaTime", &GameplaySettings::finishShkalaTime).Unit("s").Meaning("how long the finish gauge runs");
    t.Field("finishShkalaDecreaseSpeed", &GameplaySettings::finishShkalaDecreaseSpeed).Unit("1/s").Meaning("how fast the gauge falls between taps");
    t.Field("finishShkalaIncreaseSpeed", &GameplaySettings::finishShkalaIncreaseSpeed).Unit("1/s").Meaning("how fast the gauge rises after a tap");
    t.Field("finishShkalaIncreaseTime", &GameplaySettings::finishShkalaIncreaseTime).Unit("s").Meaning("how long one tap keeps raising the gauge");
    t.Field("cameraOffset", &GameplaySettings::cameraOffset).Unit("m").Meaning("the camera's place behind the bed while walking");
    t.Field("cameraSpeed", &GameplaySettings::cameraSpeed).Unit("1/s").Meaning("how fast the camera follows");
    t.Field("finishCameraOffset", &GameplaySettings::finishCameraOffset).Unit("m").Meaning("the camera's place at the finish");
    t.Field("finishCameraRotation", &GameplaySettings::finishCameraRotation).Unit("degrees").Meaning("the camera's world Euler angles at the finish");
    t.Field("waterSplashFX", &GameplaySettings::waterSplashFX).Meaning("the particle effect of a splash (a template); may be empty");
    t.Field("carHitDustFX", &GameplaySettings::carHitDustFX).Meaning("the particle effect of a car hit's dust (a template); may be empty");
    t.Field("footDustFX", &GameplaySettings::footDustFX).Meaning("the particle effect of the dust at a running foot (a template); may be empty");
    t.Field("sceneColors", &GameplaySettings::sceneColors).Meaning("the colour presets (fog and world colours) a level's colorSchemeIndex picks from");
    t.Field("debugLevel", &GameplaySettings::debugLevel).Meaning("the debug panel's level asset");
    t.Field("bonusLevelEvery", &GameplaySettings::bonusLevelEvery).Unit("levels").Meaning("a bonus level after this many won standard levels; 0 or less: none");
    t.Field("BonusLevelsList", &GameplaySettings::BonusLevelsList).Meaning("the bonus levels, played in order, then at random");
    t.Field("MainLevelsList", &GameplaySettings::MainLevelsList).Meaning("the main levels, played in order");
    t.Field("RandomLevelsList", &GameplaySettings::RandomLevelsList).Meaning("the levels played at random once the main list is done");
    t.Field("randomLevelsGenerator", &GameplaySettings::randomLevelsGenerator)
        .Meaning("the level generator's parts and bands (levels/generator/level_generator.json); may be empty");
    t.Field("generatedRandomLevels", &GameplaySettings::generatedRandomLevels)
        .Meaning("one generated level among the random ones for each entry, drawn from the save's seed; the entry is its band of the generator (1 = the first)");
  }
};

// Content and the debug panel name the control types by their member names.
namespace engine {
template <>
struct EnumNames<GameplaySettings::ControlType> {
  static constexpr std::array<std::pair<const char*, GameplaySettings::ControlType>, 2> values{{
      {"TapHold", GameplaySettings::ControlType::TapHold},
      {"TapHold_Plus_SingleTap", GameplaySettings::ControlType::TapHold_Plus_SingleTap},
  }};
};
}  // namespace engine

bool ReadValue(const engine::json& j, GameplaySettings::LevelRef& out, engine::ReadContext& ctx);
