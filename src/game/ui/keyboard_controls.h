#pragma once
// The desktop keyboard for the screens: Space holds the big button, Enter taps the current
// screen's main button (start or continue), R taps the restart button. Each key acts only when
// its button could be tapped by a finger right now, and goes through the same pointer path.
// M switches the sounds on or off, N the music and the ambience, V the vibration (the save keeps
// all three).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

class KeyboardControls : public engine::Component {
 public:
  engine::Ref<engine::Button> bigButton;
  engine::Ref<engine::Button> startButton;
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> restartButton;

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("bigButton", &KeyboardControls::bigButton).Meaning("the big gameplay button that Space holds");
    t.Field("startButton", &KeyboardControls::startButton).Meaning("the launch screen's button that Enter taps");
    t.Field("continueButton", &KeyboardControls::continueButton)
        .Meaning("the finish screen's continue button that Enter taps");
    t.Field("restartButton", &KeyboardControls::restartButton).Meaning("the restart button that R taps");
  }

 private:
  std::uint32_t downId_ = 0, upId_ = 0, mainId_ = 0, restartId_ = 0, soundId_ = 0, musicId_ = 0, hapticsId_ = 0;
  bool holding_ = false;
};
