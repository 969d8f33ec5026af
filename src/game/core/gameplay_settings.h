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
#include "game/core/debug_level_so.h"
#include "game/core/scene_colors.h"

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

  // The settings of the running game. The game manager publishes its asset here when a level
  // starts; everything else reads the settings through it.
  static inline std::shared_ptr<GameplaySettings> Instance;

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

  template <class Table>
  static void Fields(Table& t) {
    t.Field("controlType", &GameplaySettings::controlType).Doc("", "TapHold: hold to walk; TapHold_Plus_SingleTap: a short tap is also one step");
    t.Field("singleTapDelay", &GameplaySettings::singleTapDelay).Doc("seconds", "a press shorter than this is a tap (one step) in the single-tap scheme");
    t.Field("ragdollStepForce", &GameplaySettings::ragdollStepForce).Range(-10000, 10000).Doc("units per second", "the push of a carrier's legs over an obstacle in one step");
    t.Field("ragdollStepTime", &GameplaySettings::ragdollStepTime).Doc("seconds", "how long one step lasts");
    t.Field("speedIncrease", &GameplaySettings::speedIncrease).Doc("speed units per second", "how fast the walk speeds up while the button is held");
    t.Field("speedDecrease", &GameplaySettings::speedDecrease).Doc("speed units per second", "how fast the walk slows down once the button is released");
    t.Custom("speedMinMax", &GameplaySettings::ReadSpeedMinMax);
    t.Writes("speedMinMax", &GameplaySettings::speedMinMax).Doc("speed units", "[lowest, highest] walk speed, 0 < lowest <= highest; the walk stops at the lowest");
    t.Field("walkAnimationCurve", &GameplaySettings::walkAnimationCurve).Doc("", "an obstacle's top height -> the walk animation's blend target");
    // A throw scale of 0 or less throws nothing, or backwards: never what a designer means.
    t.Custom("victimRagdollThrowVelocityScale", [](GameplaySettings& g, const engine::json& j, engine::ReadContext& ctx) {
      return engine::ReadAtLeast(j, g.victimRagdollThrowVelocityScale, 0.0f, false, "a scale above 0", ctx);
    });
    t.Writes("victimRagdollThrowVelocityScale", &GameplaySettings::victimRagdollThrowVelocityScale).Doc("", "the victim's throw velocity per unit of gauge; above 0");
    t.Custom("bedThrowVelocityScale", [](GameplaySettings& g, const engine::json& j, engine::ReadContext& ctx) {
      return engine::ReadAtLeast(j, g.bedThrowVelocityScale, 0.0f, false, "a scale above 0", ctx);
    });
    t.Writes("bedThrowVelocityScale", &GameplaySettings::bedThrowVelocityScale).Doc("", "the bed's swing velocity per unit of gauge; above 0");
    t.Field("legsStepHeight", &GameplaySettings::legsStepHeight).Doc("units", "how high a foot lifts in a step");
    t.Field("finishShkalaTime", &GameplaySettings::finishShkalaTime).Doc("seconds", "how long the finish gauge runs");
    t.Field("finishShkalaDecreaseSpeed", &GameplaySettings::finishShkalaDecreaseSpeed).Doc("fraction per second", "how fast the gauge falls between taps");
    t.Field("finishShkalaIncreaseSpeed", &GameplaySettings::finishShkalaIncreaseSpeed).Doc("fraction per second", "how fast the gauge rises after a tap");
    t.Field("finishShkalaIncreaseTime", &GameplaySettings::finishShkalaIncreaseTime).Doc("seconds", "how long one tap keeps raising the gauge");
    t.Field("cameraOffset", &GameplaySettings::cameraOffset).Doc("units", "the camera's place behind the bed while walking");
    t.Field("cameraSpeed", &GameplaySettings::cameraSpeed).Doc("per second", "how fast the camera follows");
    t.Field("finishCameraOffset", &GameplaySettings::finishCameraOffset).Doc("units", "the camera's place at the finish");
    t.Field("finishCameraRotation", &GameplaySettings::finishCameraRotation).Doc("degrees", "the camera's world Euler angles at the finish");
    t.Field("waterSplashFX", &GameplaySettings::waterSplashFX).Doc("", "the particle effect of a splash (a template); may be empty");
    t.Field("carHitDustFX", &GameplaySettings::carHitDustFX).Doc("", "the particle effect of a car hit's dust (a template); may be empty");
    t.Field("footDustFX", &GameplaySettings::footDustFX).Doc("", "the particle effect of the dust at a running foot (a template); may be empty");
    t.Field("sceneColors", &GameplaySettings::sceneColors).Doc("", "the colour presets (fog and world colours) a level's colorSchemeIndex picks from");
    t.Field("debugLevel", &GameplaySettings::debugLevel).Doc("", "the debug panel's level asset");
    t.Field("bonusLevelEvery", &GameplaySettings::bonusLevelEvery).Doc("levels", "a bonus level after this many won standard levels; 0 or less: none");
    t.Field("BonusLevelsList", &GameplaySettings::BonusLevelsList).Doc("", "the bonus levels, played in order, then at random");
    t.Field("MainLevelsList", &GameplaySettings::MainLevelsList).Doc("", "the main levels, played in order");
    t.Field("RandomLevelsList", &GameplaySettings::RandomLevelsList).Doc("", "the levels played at random once the main list is done");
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
