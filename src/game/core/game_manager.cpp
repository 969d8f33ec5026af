/*
 * Runs one level from scene load to outcome. Awake installs the scene's context, loads the saves,
 * then chooses and creates a level, colours the world and launches the UI. PlayerFinishedLevel
 * later turns the outcome into save counters, which decide what the next load chooses. The save
 * record is the shared state between loads: it holds the list in use, the index in it, the seed of
 * the generated levels and the colour preset. A level that cannot be loaded or created is dropped
 * and another is chosen.
 */
#include "game/core/game_manager.h"

#include <numeric>
#include <string>

#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "game/core/morvask_extensions.h"
#include "game/core/saturating.h"
#include "game/core/save_system.h"
#include "game/effects/particles_pool_system.h"
#include "game/level/level_generator.h"
#include "game/level/level_logic.h"
#include "game/ui/level_reward.h"
#include "game/ui/ui_manager.h"

using Morvask::Extensions::GetItemNOrZero;
using Morvask::Extensions::GetRandomIndex;
using Morvask::Extensions::GetRandomItem;

void GameManager::SavePlayer() {
  if (playerSavesData) SaveSystem::SavePlayer(*playerSavesData);
}

std::shared_ptr<PlayerSavesData> GameManager::GetPlayerSaves(SavesDebug* _savesDebug) {
  return ::GetPlayerSaves(_savesDebug);
}

void GameManager::Awake() {
  // The context must be in the scene before anything else runs, because the Instance accessors
  // used by the later steps read from it and would give null.
  context_.Install(gameObject().scene());
  context_.gameManager = this;
  // Survivors are adopted before the pool and UI steps below, which create an object only when
  // none is found; otherwise each load would add a duplicate.
  context_.AdoptSurvivors(gameObject().scene());
  context_.audio = audioManagerData.shared();
  if (!gameplaySettings) {
    // Content cannot leave the settings out (the field is required); a manager made in code can.
    engine::Log::Warning("GAMEPLAY SETTINGS ARE MISSING ON " + gameObject().name() + "!");
    // Stopping here leaves the manager without saves, level or UI; PlayerFinishedLevel has its own
    // branch for that state.
    return;
  }
  // The order matters: choosing a level needs the saves and settings, and the UI is launched once
  // the level's properties are known.
  InitializeOtherSettings();
  InitializeParticlePoolSystem();
  ReserveKonfetiFX();
  InitializeLevel();
  InitializeUIManager();
}

void GameManager::Start() {
  engine::Analytics::GameStarted(std::to_string(currentLevelProperties_.currentLevelNumber));
}

void GameManager::InitializeOtherSettings() {
  context_.saves = GetPlayerSaves(savesDebug.get());
  context_.settings = gameplaySettings.shared();
  if (audioManagerData) audioManagerData->SoundsON = playerSavesData->AudioOn;
  // The saves hold "off" flags for music and haptics but an "on" flag for sounds, hence the
  // negation here and for haptics below.
  if (audioManagerData) audioManagerData->MusicON = !playerSavesData->MusicOff;
  if (engine::GameObject* cameraObject = gameObject().scene().FindWithTag("MainCamera"))
    mainCamera = cameraObject->GetComponent<engine::Camera>();
  engine::Haptics::SetActive(!playerSavesData->HapticsOff);
}

void GameManager::InitializeParticlePoolSystem() {
  if (ParticlesPoolSystem::Instance) return;
  engine::GameObject& pool = gameObject().scene().CreateObject("[ ParticlesPoolSystem ]");
  pool.AddComponent<ParticlesPoolSystem>();
}

// The started count rises once per scene load, outside the loop, so dropped levels do not add to
// it. Each false result has dropped the level that failed, so the next try chooses among the rest;
// having no standard level at all gives true and ends the loop.
void GameManager::InitializeLevel() {
  playerSavesData->Started_Levels_Count = SaturatingAdd(playerSavesData->Started_Levels_Count, 1);
  while (!ChooseAndGenerateLevel()) {
  }
}

bool GameManager::ChooseAndGenerateLevel() {
  PlayerSavesData& saves = *playerSavesData;
  GameplaySettings& settings = *GameplaySettings::Instance;
  // Each try starts from fresh properties, so a dropped level leaves no name or type behind.
  currentLevelProperties_ = LoadedLevelProperties{};
  currentLevelProperties_.Start_Scene_Time = float(engine::Time::unscaledTime());
  // With 4 standard levels completed this is level 5 and the next is 6. Bonus levels do not move
  // the number.
  currentLevelProperties_.currentLevelNumber = SaturatingAdd(saves.Completed_Standard_Levels_Count, 1);
  currentLevelProperties_.nextLevelNumber = SaturatingAdd(saves.Completed_Standard_Levels_Count, 2);

  auto& bonusList = settings.GetBonusLevelsList();
  // With bonusLevelEvery at 3, a bonus level is due after three standard wins. A value below 1
  // turns bonus levels off; without that test, 0 would make one due every time.
  const bool bonusDue = !bonusList.empty() && settings.bonusLevelEvery >= 1 &&
                        saves.Standard_Levels_Completed_After_Bonus >= settings.bonusLevelEvery;
  if (bonusDue) {
    currentLevelProperties_.Type = LoadedLevelProperties::LevelType::Bonus;
    // Bonus levels are played in list order first: with 3 in the list, counts 0 to 2 pick that
    // entry and from 3 on the pick is random.
    if (saves.Completed_Bonus_Levels_Count < int(bonusList.size())) {
      currentLevelProperties_.Randomly_Selected = false;
      return GenerateLevel(GetItemNOrZero(bonusList, saves.Completed_Bonus_Levels_Count));
    }
    currentLevelProperties_.Randomly_Selected = true;
    return GenerateLevel(GetRandomItem(bonusList));
  }

  currentLevelProperties_.Type = LoadedLevelProperties::LevelType::Standard;
  currentLevelProperties_.Randomly_Selected = saves.Get_Level_From_Random_List;
  auto* list = saves.Get_Level_From_Random_List ? &RandomLevels() : &settings.GetMainLevelsList();
  if (list->empty()) {
    // An empty list cannot give a level; the other standard list still can.
    engine::Log::Warning(std::string(saves.Get_Level_From_Random_List ? "RANDOM" : "MAIN") + " LEVELS LIST IS EMPTY IN " +
                         gameplaySettings.path() + "!");
    list = saves.Get_Level_From_Random_List ? &settings.GetMainLevelsList() : &RandomLevels();
  }
  if (list->empty()) {
    engine::Log::Warning("NO LEVELS TO PLAY!");
    SavePlayer();
    // True here means "stop trying", not that a level was made.
    return true;
  }
  const int index = saves.Current_Level_Index < 0 ? 0 : saves.Current_Level_Index;
  return GenerateLevel(GetItemNOrZero(*list, index));
}

// The entry is taken by value, so it outlives its removal from the lists by DropLevel. False tells
// the caller to choose again.
bool GameManager::GenerateLevel(GameplaySettings::LevelRef levelPrefab) {
  const std::shared_ptr<engine::Template> prefab = levelPrefab.Load();
  if (!prefab) {
    // The entry's warnings name the file and why; this run plays without that level.
    DropLevel(levelPrefab.path());
    return false;
  }
  // A win stores this name in the saves, where GetRandomLevelIndex uses it to avoid an immediate
  // repeat.
  currentLevelProperties_.Name = prefab->name();
  engine::GameObject* created = nullptr;
  try {
    created = &engine::Instantiate(*prefab);
  } catch (const engine::ContentException& e) {
    // Bad content found only now must not end the game, nor every later launch through the
    // save that points at it: this run plays without that level.
    engine::Log::Warning("LEVEL COULD NOT BE CREATED AND WAS DROPPED!");
    engine::Log::Warning(e.what());
    DropLevel(levelPrefab.path());
    return false;
  }
  engine::GameObject& level = *created;
  LevelLogic* logic = level.GetComponent<LevelLogic>();
  if (!logic) engine::Log::Warning("LEVEL HAS NO LEVEL LOGIC!");
  // A level without logic still gets colours: preset 0 as its own scheme, not a random one.
  SetSceneColors(currentLevelProperties_.Type == LoadedLevelProperties::LevelType::Bonus,
                 currentLevelProperties_.Randomly_Selected, logic && logic->useRandomColorScheme,
                 logic ? logic->colorSchemeIndex : 0);
  engine::Log::Info("level " + std::to_string(currentLevelProperties_.currentLevelNumber) + ": " +
                    currentLevelProperties_.Name + " (" + levelPrefab.path() + "), colour preset " +
                    std::to_string(currentColorPresetIndex_));
  // Saving after the colours are set writes the started count and the chosen preset together, so a
  // restart of the level finds the same preset.
  SavePlayer();
  return true;
}

void GameManager::DropLevel(const std::string& path) {
  GameplaySettings::Instance->DropLevel(path);
  // RandomLevels appends this cache again at each call, so an entry left here would come back.
  std::erase_if(generatedLevels_, [&](const GameplaySettings::LevelRef& l) { return l.path() == path; });
}

void GameManager::InitializeUIManager() {
  if (!UIManager::Instance && uiManagerPrefab) {
    engine::GameObject& ui = engine::Instantiate(*uiManagerPrefab);
    // Publishing it in the context is what lets the test below see it; a prefab without a
    // UIManager leaves the slot empty and ends in the warning.
    context_.ui = ui.GetComponent<UIManager>();
  }
  if (!UIManager::Instance) {
    engine::Log::Warning("UI MANAGER WAS NOT CREATED!");
    return;
  }
  // A UI adopted from the scene before takes these two steps as well, not only a new one.
  UIManager::Instance->Initialize();
  UIManager::Instance->LaunchSceneUI();
}

void GameManager::PlayerFinishedLevel(bool win, bool showFinishUI) {
  // Only the first outcome counts: a later call would pay the reward and raise the counters again.
  if (currentLevelProperties_.levelIsFinished) return;
  currentLevelProperties_.levelIsFinished = true;
  currentLevelProperties_.Player_Won = win;
  // A won standard level earns its reward before the finish screen counts it up and saves it.
  if (win && currentLevelProperties_.Type == LoadedLevelProperties::LevelType::Standard && UIManager::Instance)
    UIManager::Instance->AddEarnedCurrency(StandardLevelReward(currentLevelProperties_.currentLevelNumber));
  if (UIManager::Instance) {
    if (showFinishUI) UIManager::Instance->ShowFinishScreenAfterTheOutcome();
    else UIManager::Instance->SaveEarnedCurrency();
  }
  if (audioManagerData) audioManagerData->PlayLevelEnd(win);
  // The analytics line follows the save: a game killed between the two never reports a level
  // whose outcome the save does not hold.
  const std::string levelNumber = std::to_string(currentLevelProperties_.currentLevelNumber);
  if (!playerSavesData || !GameplaySettings::Instance) {  // a manager that never started a level
    engine::Analytics::GameFinished(win, 0, levelNumber);
    return;
  }

  PlayerSavesData& saves = *playerSavesData;
  // A bonus level counts as completed whether won or lost, and the count towards the next bonus
  // starts again from 0.
  if (currentLevelProperties_.Type == LoadedLevelProperties::LevelType::Bonus) {
    saves.Completed_Bonus_Levels_Count = SaturatingAdd(saves.Completed_Bonus_Levels_Count, 1);
    saves.Standard_Levels_Completed_After_Bonus = 0;
    CreateKonfetiFX();
  } else if (win) {
    saves.Completed_Standard_Levels_Count = SaturatingAdd(saves.Completed_Standard_Levels_Count, 1);
    saves.Standard_Levels_Completed_After_Bonus = SaturatingAdd(saves.Standard_Levels_Completed_After_Bonus, 1);
    // The next level chooses its colours anew and avoids this preset. A loss leaves these fields
    // alone, so the retry looks the same.
    saves.Previous_Color_Preset_Index = saves.Current_Color_Preset_Index;
    saves.Color_Preset_Selected = false;
    saves.Previous_Standard_Level_Name = currentLevelProperties_.Name;
    const int mainCount = int(GameplaySettings::Instance->GetMainLevelsList().size());
    // With 10 main levels, indices 0 to 8 step on by one; a win at index 9 moves to the random
    // list, and from then on each win draws a random index.
    if (!saves.Get_Level_From_Random_List && saves.Current_Level_Index < mainCount - 1) {
      saves.Current_Level_Index += 1;
      saves.Get_Level_From_Random_List = false;
    } else {
      // The player's own generated levels join the random list from the first random level on.
      if (saves.Random_Levels_Seed == 0 && !GameplaySettings::Instance->generatedRandomLevels.empty())
        saves.Random_Levels_Seed = 1 + int(engine::Random::NextSeed() % 0x7ffffffeu);
      // The seed and the previous level's name must be set before this call: the seed adds the
      // generated levels to the list it draws from, and the name is what it avoids.
      saves.Current_Level_Index = GetRandomLevelIndex();
      saves.Get_Level_From_Random_List = true;
    }
    CreateKonfetiFX();
  } else {
    // The level index stays as it was, so the next load offers the same level again.
    saves.Failed_Levels_Count = SaturatingAdd(saves.Failed_Levels_Count, 1);
  }
  SavePlayer();
  engine::Analytics::GameFinished(win, 0, levelNumber);
}

// Builds the list as the settings' random levels followed by the generated ones. The saved level
// index counts in this joined order: with 5 from the settings, index 6 is the second generated
// level. The returned reference is to a member that the next call refills.
GameplaySettings::LevelList& GameManager::RandomLevels() {
  GameplaySettings& settings = *GameplaySettings::Instance;
  randomLevels_ = settings.GetRandomLevelsList();
  const int seed = playerSavesData->Random_Levels_Seed;
  if (seed == 0 || !settings.randomLevelsGenerator) return randomLevels_;
  // The generated entries are remade only when the seed changes; otherwise the cached ones, less
  // those dropped, are used.
  if (seed != generatedLevelsSeed_) MakeGeneratedLevels(settings, seed);
  randomLevels_.insert(randomLevels_.end(), generatedLevels_.begin(), generatedLevels_.end());
  return randomLevels_;
}

void GameManager::MakeGeneratedLevels(const GameplaySettings& settings, int seed) {
  generatedLevels_.clear();
  generatedLevelsSeed_ = seed;
  const std::shared_ptr<LevelGeneratorSettings> generator = settings.randomLevelsGenerator.shared();
  std::vector<std::vector<bool>> taken(generator->difficulties.size());
  for (std::size_t i = 0; i < settings.generatedRandomLevels.size(); ++i) {
    const int band = settings.generatedRandomLevels[i];
    // Bands count from 1, so band 1 reads difficulties[0]; at() throws for a band outside the
    // table, before the unchecked index into taken below.
    const auto& kept = generator->difficulties.at(std::size_t(band - 1)).keptLevels;
    if (kept.empty()) {
      engine::Log::Warning(fmt::format("NO LEVEL OF BAND {} WAS KEPT: RUN scripts/keep-generated-levels!", band));
      continue;
    }
    // The save's seed picks among the candidates the bot players' runs kept for the band (each
    // entry its own pick, so a longer list keeps the levels a shorter one gave); entries of one
    // band get different levels while the band has enough.
    auto& used = taken[std::size_t(band - 1)];
    // The first entry of a band creates its flags, all false; for later entries the size already
    // fits and the flags stay.
    used.resize(kept.size());
    // Unsigned arithmetic wraps instead of overflowing. With seed 10 and 5 candidates, entry 0
    // picks 0 and entry 1 picks 7929 % 5 = 4.
    std::size_t pick = (unsigned(seed) + 7919u * unsigned(i)) % kept.size();
    // A used candidate passes the pick to the next one, going round at the end: after 4 of 5 comes
    // 0. When all are used, the search returns to its first pick and that level repeats.
    for (std::size_t tries = 0; tries < kept.size() && used[pick]; ++tries) pick = (pick + 1) % kept.size();
    used[pick] = true;
    const unsigned levelSeed = unsigned(kept[pick].seed);
    // Kept attempts count from 1 and the generator is given one less: a kept attempt of 3 passes
    // 2, while the source text shows 3 again.
    const int attempt = kept[pick].attempt - 1;
    const std::string source =
        fmt::format("generated level {} (difficulty {}, seed {}, attempt {})", i + 1, band, levelSeed, attempt + 1);
    // Drawing a level and expanding its parts costs about as much as reading a level file: it is
    // done only when the level is chosen.
    auto make = [generator, levelSeed, band, attempt, source](engine::ReadContext& ctx) {
      return engine::Template::FromJson(
          engine::json::parse(::GenerateLevel(*generator, levelSeed, band, attempt).dump()), source, ctx);
    };
    generatedLevels_.emplace_back(source, GeneratedLevelName(band, levelSeed), make);
  }
}

// Draws entries at random without putting them back until one has a name other than the level just
// won. The result is an index into the joined list of RandomLevels, not into the shrinking
// candidates.
int GameManager::GetRandomLevelIndex() {
  const auto& randomList = RandomLevels();
  std::vector<int> candidates(randomList.size());
  std::iota(candidates.begin(), candidates.end(), 0);
  const std::string& previous = playerSavesData->Previous_Standard_Level_Name;
  while (!candidates.empty()) {
    const int pick = GetRandomIndex(candidates);
    const int index = candidates[std::size_t(pick)];
    if (randomList[std::size_t(index)].name() != previous) return index;
    candidates.erase(candidates.begin() + pick);
  }
  // No template but the one just won (or none at all): play the list's first level rather than
  // loop for ever; the level start maps index 0 to it, or to the main list when this one is empty.
  engine::Log::Warning("NO OTHER RANDOM LEVEL TO CHOOSE!");
  return 0;
}

void GameManager::SetSceneColors(bool bonusLevel, bool randomLevel, bool random, int colorSchemeIndex) {
  const int n = GameplaySettings::Instance ? int(GameplaySettings::Instance->sceneColors.size()) : 0;
  if (n == 0) {
    engine::Log::Warning("NO COLOR PRESETS!");
    return;
  }
  PlayerSavesData& saves = *playerSavesData;
  int i;
  // Bonus levels neither read nor write the saved preset, so the standard level after one keeps
  // its own choice.
  if (bonusLevel) {
    i = random ? GetRandomIndex(GameplaySettings::Instance->sceneColors) : colorSchemeIndex;
  } else if (saves.Color_Preset_Selected) {
    // The preset was already chosen for this standard level, on an earlier try.
    i = saves.Current_Color_Preset_Index;
  } else {
    i = (random || randomLevel) ? GetRandomIndex(GameplaySettings::Instance->sceneColors) : colorSchemeIndex;
    // A repeat of the last won level's preset moves to the next one: with 5 presets, a repeated 4
    // becomes 5 and wraps to 0. With a single preset it stays 0.
    if (i == saves.Previous_Color_Preset_Index) {
      i += 1;
      if (i >= n) i = 0;
    }
    saves.Color_Preset_Selected = true;
    saves.Current_Color_Preset_Index = i;
  }
  // A saved or level-given index may lie outside the preset list, for instance after the list got
  // shorter.
  if (i >= n || i < 0) i = 0;
  SetColorPreset(i);
}

void GameManager::SetColorPreset(int index) {
  if (!GameplaySettings::Instance) return;
  auto& presets = GameplaySettings::Instance->sceneColors;
  if (index < 0 || index >= int(presets.size())) return;
  currentColorPresetIndex_ = index;
  const SceneColors& p = presets[std::size_t(index)];
  engine::RenderSettings::fogColor = p.fog;
  // The background takes the fog's colour, so distant things fade into it without an edge.
  if (mainCamera) mainCamera->backgroundColor = p.fog;
  for (const auto& material : worldMaterials)
    if (material) material->SetColor(HASH_MAT_Color, p.world);
  // Marks the preset in use within the settings' own list: one green icon, the others gray.
  for (std::size_t j = 0; j < presets.size(); ++j) presets[j].Curr = int(j) == index ? greenIcon : grayIcon;
}

void GameManager::ReserveKonfetiFX() {
  if (!konfetiFX) return;
  std::vector<engine::ParticleSystem*> systems;
  // Inactive systems are included, because the effect may stay switched off until CreateKonfetiFX.
  konfetiFX->GetComponentsInChildren(systems, true);
  for (engine::ParticleSystem* system : systems) system->ReserveParticles();
}

// Nothing is created here: the effect object is switched on, and without one the call does
// nothing.
void GameManager::CreateKonfetiFX() {
  if (konfetiFX) konfetiFX->SetActive(true);
}

BEDLAM_REGISTER_COMPONENT(GameManager);
