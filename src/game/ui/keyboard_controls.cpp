/*
 * Lets keys work the on-screen buttons by queuing pointer events at their centres. OnEnable adds a
 * listener for each key and OnDisable removes them all by the saved ids. The big button can be
 * held, so its press and release are queued separately and tied together by `holding_`; other
 * buttons get a complete tap.
 */
#include "game/ui/keyboard_controls.h"

#include "engine/content/registry.h"
#include "engine/input/game_keys.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "game/core/sound_switch.h"

namespace {

// The pointer the keys press with: the last of the pointer path's slots (the mouse is 0, fingers
// count from 1), so a key and the mouse can hold different buttons at once.
constexpr int kKeyboardPointer = 10;

// Returns whether a tap was queued, which lets a caller fall back to another button.
bool TapIfTappable(const engine::Ref<engine::Button>& button) {
  if (!button || !button->IsTappable()) return false;
  engine::Input::QueueTap(button->ScreenCenter(), kKeyboardPointer);
  return true;
}

void Queue(engine::PointerEvent::Type type, const engine::Button& button) {
  engine::PointerEvent e;
  e.type = type;
  e.pointerId = kKeyboardPointer;
  e.position = button.ScreenCenter();
  engine::Input::QueuePointer(e);
}

}  // namespace

void KeyboardControls::OnEnable() {
  downId_ = engine::GameKeys::bigButtonDown().AddListener([this] {
    // A repeated key-down while already holding is dropped, so each queued Down has at most one
    // Up.
    if (holding_ || !bigButton || !bigButton->IsTappable()) return;
    holding_ = true;
    Queue(engine::PointerEvent::Type::Down, *bigButton);
  });
  upId_ = engine::GameKeys::bigButtonUp().AddListener([this] {
    // Ignores the release of a press that was refused. Whether the button is still tappable is not
    // asked: one that became untappable while held must still get its Up.
    if (!holding_) return;
    holding_ = false;
    if (bigButton) Queue(engine::PointerEvent::Type::Up, *bigButton);
  });
  mainId_ = engine::GameKeys::mainButtonTap().AddListener([this] {
    // The start button comes first; the continue button is tried only when start is missing or not
    // tappable, so one key press never taps both.
    if (!TapIfTappable(startButton)) TapIfTappable(continueButton);
  });
  restartId_ = engine::GameKeys::restart().AddListener([this] { TapIfTappable(restartButton); });
  soundId_ = engine::GameKeys::soundSwitch().AddListener([] { SwitchSounds(); });
  musicId_ = engine::GameKeys::musicSwitch().AddListener([] { SwitchMusic(); });
  hapticsId_ = engine::GameKeys::hapticsSwitch().AddListener([] { SwitchHaptics(); });
}

void KeyboardControls::OnDisable() {
  engine::GameKeys::bigButtonDown().RemoveListener(downId_);
  engine::GameKeys::bigButtonUp().RemoveListener(upId_);
  engine::GameKeys::mainButtonTap().RemoveListener(mainId_);
  engine::GameKeys::restart().RemoveListener(restartId_);
  engine::GameKeys::soundSwitch().RemoveListener(soundId_);
  engine::GameKeys::musicSwitch().RemoveListener(musicId_);
  engine::GameKeys::hapticsSwitch().RemoveListener(hapticsId_);
}

BEDLAM_REGISTER_COMPONENT(KeyboardControls);
