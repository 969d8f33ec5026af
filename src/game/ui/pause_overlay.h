#pragma once
// The small overlay over a paused game: its canvas shows while the runtime is paused (the window
// lost focus, the app went to the background, or Esc) and a tap anywhere on it resumes. The hint
// that Esc again quits is hidden where the game cannot quit (in a browser).
//
//   { "type": "PauseOverlay", "canvas": "#:Canvas", "quitHint": "#Panel/EscToQuit" }
//   resume button: "onClick" -> "Resume"
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

class PauseOverlay : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::GameObject> quitHint;

  void Resume();

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("canvas", &PauseOverlay::canvas).Meaning("the overlay's canvas, shown while the game is paused");
    t.Field("quitHint", &PauseOverlay::quitHint).Meaning("the \"Esc again quits\" hint, shown on desktops only");
    t.Method("Resume", &PauseOverlay::Resume);
  }

 private:
  void Show(bool paused);
  std::uint32_t listener_ = 0;
};
