#include "game/debug/screenshoter_input.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/game_keys.h"
#include "game/core/game_manager.h"
#include "game/debug/fps_show.h"

const engine::Ref<ScreenshoterInput>& ScreenshoterInput::Instance() {
  static const engine::Ref<ScreenshoterInput> none;
  const GameContext* context = GameContext::Current();
  return context ? context->screenshoter : none;
}

void ScreenshoterInput::Awake() {
  if (Instance()) {
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  if (GameContext* context = GameContext::Current()) context->screenshoter = this;
  // Surviving loads marks a whole root: the key leaves the scene's tree first, so the rest of the
  // scene it came with (its manager, camera and light) goes with the next load.
  gameObject().transform().SetParent(nullptr);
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
