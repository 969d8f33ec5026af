#pragma once
// The screenshot key hook: one instance for the whole run. When the C key goes down it raises
// keyDownEvent for whatever listens (ScreenshotWriter saves the frame). A copy made by a later
// scene load destroys its object at once and leaves the first one in charge. Its creation
// switches off the frame-rate label on the game manager's object.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/game_context.h"

class ScreenshoterInput : public engine::Component {
 public:
  engine::Event<> keyDownEvent;
  // The one hook, through the current scene's context (each scene's takes it over from the one
  // before); empty when no context is current.
  static const engine::Ref<ScreenshoterInput>& Instance();

  void Awake() override;
  // The C key arrives through the game's key map, which keeps letters for a text field being typed in.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class Table>
  static void Fields(Table&) {}

 private:
  bool duplicate_ = false;
  std::uint32_t keyListener_ = 0;
};
