#pragma once
// Listens to the screenshot key hook on its object and writes the next rendered frame as a PNG in
// the data folder's screenshots/ ("screenshot-20261224-021503.png", "-2" and on within a second).
// Without a window (headless) there is no frame: it says so and writes nothing.
#include <cstdint>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/debug/screenshoter_input.h"

class ScreenshotWriter : public engine::Component {
 public:
  engine::Ref<ScreenshoterInput> hook;

  // The file the next screenshot goes to.
  static std::string NextPath();
  void TakeScreenshot();

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("hook", &ScreenshotWriter::hook).Meaning("the input that asks for a screenshot");
  }

 private:
  std::uint32_t listener_ = 0;
  engine::Ref<ScreenshoterInput> listening_;
};
