/*
 * Keeps a smoothed frame time and draws its inverse as a frame rate in the top-left corner of the
 * screen.
 */
#include "game/tools/fps_show.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "game/debug/development_start.h"

void FPSShow::Awake() {
  w = engine::Screen::width();
  h = engine::Screen::height();
  style.alignment = engine::TextAlignment::TopLeft;
  // Text height follows the screen: a height of 1080 gives 2160 / 120 = 18.
  style.fontSize = (2 * h) / 120;
  style.textColor = glm::vec4(0.0f, 0.0f, 0.5f, 1.0f);
  rect = engine::GuiRect{0.0f, 0.0f, float(w), float((2 * h) / 120)};
}

// Closes a tenth of the gap to the newest frame time: from 0, a frame of 0.016 s gives 0.0016, and
// steady frames then converge on 0.016.
void FPSShow::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSShow::LateUpdate() {
  // A figure for developers: a player's game never shows it.
  if (!DevelopmentStart::enabled || deltaTime <= 0.0f) return;
  engine::Gui::Label(rect, fmt::format("{} fps", std::lround(1.0f / deltaTime)), style);
}

BEDLAM_REGISTER_COMPONENT(FPSShow);
