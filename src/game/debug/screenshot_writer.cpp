/*
 * Turns the hook's key event into a screenshot request. OnEnable subscribes, the event runs
 * TakeScreenshot, and that asks the render module for a picture at the path NextPath picks;
 * OnDisable ends the subscription.
 */
#include "game/debug/screenshot_writer.h"

#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"

std::string ScreenshotWriter::NextPath() {
  const std::filesystem::path folder = std::filesystem::path(engine::DataFolder::Path()) / "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path path = folder / fmt::format("screenshot-{}.png", stamp);
  // If screenshot-20261224-021503.png and its -2 both exist, the loop stops at -3. The count
  // starts at 2 because the plain name is the first.
  for (int n = 2; std::filesystem::exists(path); ++n) path = folder / fmt::format("screenshot-{}-{}.png", stamp, n);
  return path.string();
}

void ScreenshotWriter::TakeScreenshot() {
  auto* render = engine::Runtime::Get().FindModule<engine::RenderModule>();
  if (!render) {
    engine::Log::Warning("NO SCREENSHOT WITHOUT A WINDOW (" + gameObject().name() + " asked for one)!");
    return;
  }
  render->RequestScreenshot(NextPath());
}

void ScreenshotWriter::OnEnable() {
  // Only the hook in charge is listened to; a copy that destroys itself is not.
  if (!hook || hook.get() != ScreenshoterInput::Instance().get()) return;
  // Kept apart from hook, so OnDisable removes the listener from the object it was added to, even
  // if hook points elsewhere by then.
  listening_ = hook;
  listener_ = hook->keyDownEvent.AddListener([this] { TakeScreenshot(); });
}

void ScreenshotWriter::OnDisable() {
  if (listening_) listening_->keyDownEvent.RemoveListener(listener_);
  listening_ = nullptr;
}

BEDLAM_REGISTER_COMPONENT(ScreenshotWriter);
