#include "game/debug/screenshoter_input.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/game_keys.h"
#include "game/core/game_manager.h"
#include "game/debug/fps_show.h"

void ScreenshoterInput::Awake() {
  if (instance_) {
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  instance_ = this;
  engine::DontDestroyOnLoad(gameObject());
  keyDownEvent = engine::Event<>();
  if (GameManager::Instance)
    if (FPSShow* fps = GameManager::Instance->gameObject().GetComponent<FPSShow>()) fps->SetEnabled(false);
}

void ScreenshoterInput::OnEnable() {
  if (!duplicate_) keyListener_ = engine::GameKeys::screenshot().AddListener([this] { keyDownEvent.Invoke(); });
}

void ScreenshoterInput::OnDisable() {
  if (keyListener_) engine::GameKeys::screenshot().RemoveListener(keyListener_);
  keyListener_ = 0;
}

void ScreenshoterInput::OnDestroy() {
  if (duplicate_) return;
  keyDownEvent.RemoveAllListeners();
}

BEDLAM_REGISTER_COMPONENT(ScreenshoterInput);
