/*
 * Turns the C key into an event, from a single object that survives scene loads. The first one to
 * wake becomes the instance; a later one marks itself a duplicate and destroys itself.
 */
#include "game/tools/screenshoter_input.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/core/game_manager.h"
#include "game/tools/fps_show.h"

void ScreenshoterInput::Awake() {
  if (instance_) {
    // Keeps Update and OnDestroy of the extra object from touching the event.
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

void ScreenshoterInput::Update() {
  if (!duplicate_ && engine::Input::GetKeyDown(engine::Key::C)) keyDownEvent.Invoke();
}

void ScreenshoterInput::OnDestroy() {
  if (duplicate_) return;
  keyDownEvent.RemoveAllListeners();
}

BEDLAM_REGISTER_COMPONENT(ScreenshoterInput);
