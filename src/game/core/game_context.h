#pragma once
// What the game keeps for one scene load: the settings, the save record, the game manager, the
// UI manager, the level, the sound settings, the particle pool, the level's feel, the debug
// panel, the screenshot key and the water's surface height. The scene's game manager owns it and
// puts it in the scene's context slot; the classes' `Instance` accessors read it from there, so
// nothing in it outlives its scene, and with no scene or no context they give null.
//
// The UI, the particle pool and the screenshot key survive scene loads as objects: each new
// context takes them over from the scene before (AdoptSurvivors).
#include <memory>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/core/loaded_level_properties.h"

class AudioManager;
class GameFeel;
class GameManager;
class GameplaySettings;
class LevelLogic;
class ParticlesPoolSystem;
class ScreenshoterInput;
class UI_DebugMenu;
class UIManager;
struct PlayerSavesData;

class GameContext : public engine::SceneContext {
 public:
  std::shared_ptr<GameplaySettings> settings;
  std::shared_ptr<PlayerSavesData> saves;
  std::shared_ptr<AudioManager> audio;
  engine::Ref<GameManager> gameManager;
  engine::Ref<UIManager> ui;
  engine::Ref<LevelLogic> level;
  engine::Ref<ParticlesPoolSystem> particles;
  engine::Ref<GameFeel> gameFeel;
  engine::Ref<UI_DebugMenu> debugMenu;
  engine::Ref<ScreenshoterInput> screenshoter;
  // The surface height of the water created last in this scene.
  float waterTopLevel = 0.0f;
  // The level the screens describe when the scene has no game manager (ScreenLevel): the first.
  LoadedLevelProperties standaloneLevel{.currentLevelNumber = 1, .nextLevelNumber = 2};

  GameContext() = default;
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;
  // Leaves the live scene's slot when it is still there.
  ~GameContext();

  // The context of the live scene; null when there is no scene or it has none. Two pointer reads.
  static GameContext* Current() {
    const engine::Scene* scene = engine::Scene::Active();
    return scene ? static_cast<GameContext*>(scene->context()) : nullptr;
  }

  // Makes this the context of `scene`, in place of any other.
  void Install(engine::Scene& scene) { scene.SetContext(this); }
  // Takes over the objects that survived the last scene load (only objects kept across loads:
  // the new scene's own are not awake yet and publish themselves).
  void AdoptSurvivors(const engine::Scene& scene);
};

// A static accessor of one member of the current context, so that `X::Instance->` reads as a
// pointer: null when no context is current or the object has been destroyed. Publishing goes
// through the context itself (GameContext::Current()->member = ...).
template <auto Member>
class ContextSlot {
 public:
  using Pointer = decltype((std::declval<GameContext&>().*Member).get());

  Pointer get() const {
    GameContext* context = GameContext::Current();
    return context ? (context->*Member).get() : nullptr;
  }
  Pointer operator->() const { return get(); }
  operator Pointer() const { return get(); }
};
