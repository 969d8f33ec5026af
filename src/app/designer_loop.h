#pragma once
// The level designer's loop in the window: --level FILE plays that one level over and over (no
// progression: a fresh save before every start, so it always shows its own colour preset);
// --autoplay lets the bot play in the window and prints a line for each level it ends; and the
// content folder is watched: after an edit the content is read again and the level restarts with
// it, or, when the edited content has errors, they are shown on screen and in the log and the
// game goes on with the last good content.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_bot.h"
#include "app/content_watch.h"
#include "app/options.h"
#include "engine/core/object.h"

namespace engine {
class Runtime;
}
class ContentErrorBanner;

class DesignerLoop {
 public:
  explicit DesignerLoop(const AppOptions& options);
  ~DesignerLoop();

  // Before the first scene loads: pins the --level level; false with `error` when it cannot.
  bool Start(std::string& error);
  // Before each frame: the bot's input, and a look at the content folder a few times a second.
  void BeforeFrame(engine::Runtime& runtime);
  // After each frame: a fresh save once a pinned level ended, the bot's line for a level it ended.
  void AfterFrame(engine::Runtime& runtime);

  // Reads the content again and restarts the level, or shows what is wrong; true when it
  // restarted. Called when the watch sees an edit (and by tests).
  bool Reload(engine::Runtime& runtime, const std::string& changed);
  // The errors shown on screen, "" when the content is good.
  const std::string& shownErrors() const { return errors_; }

 private:
  bool PinLevel(std::string& error);
  void ShowErrors(const std::string& text);

  const AppOptions options_;
  std::string levelPath_;  // the --level level as a content path, "" when the game progresses
  bool bonusLevel_ = false;
  std::optional<ContentWatch> watch_;
  std::chrono::steady_clock::time_point nextLook_;
  std::optional<AutoplayBot> bot_;
  std::size_t botResultsShown_ = 0;
  int freshSaveForLoad_ = -1;  // the scene load whose finished level got a fresh save
  std::string errors_;
  engine::Ref<ContentErrorBanner> banner_;
};
