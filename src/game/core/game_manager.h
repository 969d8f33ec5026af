#pragma once
// Starts every level of the one game scene. The scene is loaded again for each level, so each
// level begins with a fresh manager and a fresh game context, which the manager owns (what the
// scene's managers publish goes into it and goes with it): at creation it loads the saves,
// publishes itself and the settings, makes sure the particle pool and the UI exist, chooses and
// creates the level, applies the colour preset and saves; at start it reports the level start to
// analytics. It records the outcome of the level through PlayerFinishedLevel.
#include <memory>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/hash.h"
#include "engine/core/object.h"
#include "game/core/audio_manager.h"
#include "game/core/game_context.h"
#include "game/core/gameplay_settings.h"
#include "game/core/loaded_level_properties.h"
#include "game/core/player_saves_data.h"
#include "game/debug/saves_debug.h"

namespace engine {
class Camera;
class Material;
class Texture;
}  // namespace engine

class LevelLogic;

class GameManager : public engine::Component {
 public:
  // Whether taps feed the finish gauge.
  enum class ControlState { TapOff = 0, TapOn = 1 };

  // The animation-name table: every character addresses animator parameters, states and material
  // properties through these, so per-frame code never hashes a string.
  static constexpr std::int32_t HASH_ANIM_GetUpFromBack = engine::AnimatorHash("GetUpFromBack");
  static constexpr std::int32_t HASH_ANIM_GetUpFromBelly = engine::AnimatorHash("GetUpFromBelly");
  static constexpr std::int32_t HASH_ANIM_Walk = engine::AnimatorHash("Walk");
  static constexpr std::int32_t HASH_ANIM_WalkSpeed = engine::AnimatorHash("WalkSpeed");
  static constexpr std::int32_t HASH_ANIM_WalkAnimation = engine::AnimatorHash("WalkAnimation");
  static constexpr std::int32_t HASH_ANIM_FallInWater = engine::AnimatorHash("FallInWater");
  static constexpr std::int32_t HASH_ANIM_Treading = engine::AnimatorHash("Treading");
  static constexpr std::int32_t HASH_ANIM_TurnLeft = engine::AnimatorHash("TurnLeft");
  static constexpr std::int32_t HASH_ANIM_Laugh = engine::AnimatorHash("Laugh");
  static constexpr std::int32_t HASH_ANIM_AngryVariation = engine::AnimatorHash("AngryVariation");
  static constexpr std::int32_t HASH_ANIM_Fear = engine::AnimatorHash("Fear");
  static constexpr std::int32_t HASH_ANIM_LeftLegOnFloor = engine::AnimatorHash("LeftLegOnFloor");
  static constexpr std::int32_t HASH_ANIM_RightLegOnFloor = engine::AnimatorHash("RightLegOnFloor");
  static constexpr std::int32_t HASH_ANIM_BedShakeLeftAnimation = engine::AnimatorHash("Bed Shake Left Animation");
  static constexpr std::int32_t HASH_ANIM_BedShakeRightAnimation = engine::AnimatorHash("Bed Shake Right Animation");
  static constexpr std::int32_t HASH_MAT_MainTex = engine::PropertyId("_MainTex");

  // The manager of the current scene.
  static constexpr ContextSlot<&GameContext::gameManager> Instance{};
  // The player's record; read again from the save file at every level start. Shared with the
  // debug asset when one is set, so edits on either side are seen by both.
  static constexpr ContextSlot<&GameContext::saves> playerSavesData{};

  // The shared world materials the colour preset recolours.
  std::vector<engine::AssetRef<engine::Material>> worldMaterials;
  engine::AssetRef<engine::Texture> grayIcon;
  engine::AssetRef<engine::Texture> greenIcon;

  ControlState currentControlState = ControlState::TapOff;

  const LoadedLevelProperties& currentLevelProperties() const { return currentLevelProperties_; }
  int currentColorPresetIndex() const { return currentColorPresetIndex_; }

  static void SavePlayer();
  static std::shared_ptr<PlayerSavesData> GetPlayerSaves(SavesDebug* _savesDebug);

  // The one outcome operation of a level; acts once per level.
  void PlayerFinishedLevel(bool win, bool showFinishUI);
  // Applies one colour preset: fog, camera background, world materials and the presets' icons.
  void SetColorPreset(int index);

  void Awake() override;
  void Start() override;

  // This scene's context (the manager owns it).
  GameContext& context() { return context_; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("uiManagerPrefab", &GameManager::uiManagerPrefab).Meaning("the UI template the game creates at start");
    t.Field("gameplaySettings", &GameManager::gameplaySettings).Required()
        .Meaning("the gameplay settings asset: tuning, colour presets and the level lists");
    t.Field("savesDebug", &GameManager::savesDebug)
        .Meaning("a debug save that replaces the player's save while testing; none in a player's game");
    t.Field("audioManagerData", &GameManager::audioManagerData).Meaning("the sounds asset of the game");
    t.Field("konfetiFX", &GameManager::konfetiFX).Meaning("the confetti object shown when a level is won");
    t.Field("worldMaterials", &GameManager::worldMaterials)
        .Meaning("the shared world materials a colour preset recolours");
    t.Field("grayIcon", &GameManager::grayIcon).Meaning("the icon of a colour preset that is not active");
    t.Field("greenIcon", &GameManager::greenIcon).Meaning("the icon of the active colour preset");
  }

 private:
  static constexpr std::int32_t HASH_MAT_Color = engine::PropertyId("_Color");

  void InitializeOtherSettings();
  void InitializeParticlePoolSystem();
  void InitializeLevel();
  // Chooses a level and creates it; false when the chosen level could not be created and was
  // dropped from the run's lists, so that the choice is made again.
  bool ChooseAndGenerateLevel();
  void InitializeUIManager();
  // Reads the chosen entry's template (a file is read only now, a generated level made only now)
  // and creates it; false when it could not be read or created and was dropped.
  bool GenerateLevel(GameplaySettings::LevelRef levelPrefab);
  void DropLevel(const std::string& path);
  int GetRandomLevelIndex();
  // The random list as this player plays it: the shipped random levels, then the levels generated
  // from the save's seed (their entries made once for a seed, each level made when chosen).
  GameplaySettings::LevelList& RandomLevels();
  void MakeGeneratedLevels(const GameplaySettings& settings, int seed);
  void SetSceneColors(bool bonusLevel, bool randomLevel, bool random, int colorSchemeIndex);
  // The confetti first plays in the step that records a win: its particles are made at load.
  void ReserveKonfetiFX();
  void CreateKonfetiFX();

  engine::AssetRef<engine::Template> uiManagerPrefab;
  engine::AssetRef<GameplaySettings> gameplaySettings;
  engine::AssetRef<SavesDebug> savesDebug;
  engine::AssetRef<AudioManager> audioManagerData;
  engine::Ref<engine::GameObject> konfetiFX;
  engine::Ref<engine::Camera> mainCamera;

  LoadedLevelProperties currentLevelProperties_;
  int currentColorPresetIndex_ = 0;
  GameplaySettings::LevelList randomLevels_;     // the last answer of RandomLevels()
  GameplaySettings::LevelList generatedLevels_;  // for generatedLevelsSeed_ (0: none yet)
  int generatedLevelsSeed_ = 0;
  GameContext context_;
};
