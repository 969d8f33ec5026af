/*
 * Runs the designer's session around the game's frames: it can pin one level, let a bot play, and
 * bring edited content in while the game runs. Start must come first, since it creates the bot and
 * the folder watch that BeforeFrame and AfterFrame use. An edit seen in BeforeFrame goes to
 * Reload, which either restarts the scene with the new content or puts the old asset cache back
 * and passes the errors to the banner. PinLevel is shared by the start, by each reload and by the
 * end of a pinned level.
 */
#include "app/designer_loop.h"

#include <algorithm>
#include <cstdio>

#include "app/autoplay.h"
#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/immediate_gui.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/core/player_saves_data.h"
#include "game/core/save_system.h"

namespace {

constexpr const char* kSettingsPath = "settings/gameplay_settings.json";
// How often the content folder is looked at: an edit shows within a second.
constexpr std::chrono::milliseconds kLookEvery{250};
// At most this many errors are shown on screen; the log has them all.
constexpr std::size_t kShownErrors = 6;

}  // namespace

// The text broken into lines of at most `width` characters, at spaces where it can.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out, line;
  auto flush = [&] {
    out += line + "\n";
    line.clear();
  };
  // For the last word, end is the text's size, so start moves past it and the loop stops. With
  // width 4, "abcdefg hi" comes out as "abcd", "efg" and "hi".
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    std::string word = text.substr(start, end - start);
    // A word longer than a line, such as a path, is cut into full-width pieces; what remains is
    // placed like an ordinary word.
    while (word.size() > width) {
      if (!line.empty()) flush();
      line = word.substr(0, width);
      word = word.substr(width);
      flush();
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) flush();
    line += (line.empty() ? "" : " ") + word;
    if (end < text.size() && text[end] == '\n') flush();
    start = end + 1;
  }
  if (!line.empty()) out += line;
  return out;
}

// The content's errors over the game, in red at the top of the screen, until good content comes.
class ContentErrorBanner : public engine::Component {
 public:
  void SetText(const std::string& text) {
    text_ = text;
    // Zero never equals a real size, because the font is at least 12, so the next LateUpdate wraps
    // the new text.
    shownFor_ = {};
  }
  void LateUpdate() override {
    if (text_.empty()) return;
    engine::GuiStyle style;
    style.fontSize = std::max(12, engine::Screen::height() / 60);
    style.textColor = glm::vec4(0.85f, 0.0f, 0.0f, 1.0f);
    const float margin = float(style.fontSize);
    const float width = float(engine::Screen::width()) - 2.0f * margin;
    // Wrapped again only when the window's width changes.
    if (shownFor_ != glm::ivec2(engine::Screen::width(), style.fontSize)) {
      shownFor_ = glm::ivec2(engine::Screen::width(), style.fontSize);
      // Takes a character to be 0.7 of the font size wide. On a 1920 by 1080 screen the font is 18
      // and the width 1884, which gives 149 characters a line; a very narrow window still gets 10.
      wrapped_ = Wrapped(text_, std::size_t(std::max(10.0f, width / (0.7f * float(style.fontSize)))));
    }
    engine::Gui::Label({margin, margin * 3.0f, width, float(engine::Screen::height()) * 0.8f}, wrapped_, style);
  }

 private:
  std::string text_, wrapped_;
  glm::ivec2 shownFor_{0};
};

DesignerLoop::DesignerLoop(const AppOptions& options) : options_(options) {}
DesignerLoop::~DesignerLoop() = default;

bool DesignerLoop::Start(std::string& error) {
  if (!options_.levels.empty()) {
    levelPath_ = ContentPath(options_.levels.front());
    if (!PinLevel(error)) return false;
  }
  if (options_.autoplay) bot_.emplace();
#ifndef __EMSCRIPTEN__
  watch_.emplace(engine::Content::Root());
  nextLook_ = std::chrono::steady_clock::now() + kLookEvery;
#endif
  return true;
}

// Only the pinned level in every list, and a fresh save that starts it with its own colours.
bool DesignerLoop::PinLevel(std::string& error) {
  // Changes the loaded settings object itself, so settings read afresh by Reload must be pinned
  // again. A second call on settings already pinned reaches the same result: a bonus level is
  // still in its list, and for another level that list is empty.
  try {
    auto settings = engine::Assets::LoadOrThrow<GameplaySettings>(kSettingsPath);
    auto level = engine::Assets::LoadOrThrow<engine::Template>(levelPath_);
    bonusLevel_ = false;
    for (const auto& listed : settings->BonusLevelsList) bonusLevel_ = bonusLevel_ || listed.path() == levelPath_;
    const engine::AssetRef<engine::Template> only(levelPath_, level);
    settings->MainLevelsList = {only};
    settings->RandomLevelsList = {only};
    settings->BonusLevelsList.clear();
    if (bonusLevel_) {
      settings->BonusLevelsList = {only};
      if (settings->bonusLevelEvery < 1) settings->bonusLevelEvery = 1;
    }
    PlayerSavesData saves = PlayerSavesData::CreateNewSavesData();
    // With an interval of 5, both counts start at 5, as if a whole round of standard levels had
    // just been completed.
    if (bonusLevel_) {
      saves.Completed_Standard_Levels_Count = settings->bonusLevelEvery;
      saves.Standard_Levels_Completed_After_Bonus = settings->bonusLevelEvery;
    }
    SaveSystem::SavePlayer(saves);
    return true;
  } catch (const engine::ContentException& e) {
    error = std::string("--level: ") + e.what();
    return false;
  }
}

void DesignerLoop::BeforeFrame(engine::Runtime& runtime) {
  if (bot_) bot_->BeforeFrame();
  if (!watch_ || std::chrono::steady_clock::now() < nextLook_) return;
  // Counted from now and not from the missed time, so a long frame is not followed by a burst of
  // looks.
  nextLook_ = std::chrono::steady_clock::now() + kLookEvery;
  std::string changed;
  // Changed has already taken the edit as seen, so content that fails to load is not tried again
  // until the next edit.
  if (watch_->Changed(&changed)) Reload(runtime, changed);
}

void DesignerLoop::AfterFrame(engine::Runtime& runtime) {
  if (bot_) {
    for (; botResultsShown_ < bot_->results().size(); ++botResultsShown_) {
      const AutoplayResult& r = bot_->results()[botResultsShown_];
      // The index survives between frames, so each result is printed once; the flush below makes
      // the line appear at once even when the output goes to a pipe.
      std::printf("%s\n", DescribeResult(levelPath_.empty() ? r.level.Name : levelPath_, r).c_str());
      std::fflush(stdout);
    }
  }
  // A pinned level is played again from a fresh save: no progression, and its own colours.
  if (!levelPath_.empty() && GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished &&
      freshSaveForLoad_ != runtime.sceneLoadCount()) {
    // The level stays finished for many frames. Remembering the scene load limits the save to one
    // per load, and the next load allows another.
    freshSaveForLoad_ = runtime.sceneLoadCount();
    std::string error;
    if (!PinLevel(error)) engine::Log::Warning(error);
  }
}

bool DesignerLoop::Reload(engine::Runtime& runtime, const std::string& changed) {
  engine::Log::Info("content changed (" + changed + "): reading it again");
  // Must be taken before the clear, as it is what the game returns to if the new content is bad.
  const auto lastGood = engine::Assets::SaveCache();
  engine::Assets::Clear();
  std::vector<engine::ContentError> errors;
  // What the next level start will read: the scene (with its settings and every level they
  // list), built without running, so an error is found now and not halfway through a start.
  engine::ReadContext ctx(errors, options_.scene);
  if (auto scene = engine::Assets::Load<engine::Template>(options_.scene, ctx)) engine::ValidateTemplate(*scene, ctx);
  if (auto settings = engine::Assets::Load<GameplaySettings>(kSettingsPath, ctx)) {
    std::vector<std::string> levels;
    if (!levelPath_.empty()) levels.push_back(levelPath_);
    // With a pinned level only that level is checked, so mistakes in other levels do not hold it
    // up.
    for (const auto* list : {&settings->MainLevelsList, &settings->RandomLevelsList, &settings->BonusLevelsList})
      for (const auto& level : *list)
        if (level && levelPath_.empty()) levels.push_back(level.path());
    for (const std::string& path : levels) {
      ctx.SetLocation(path, "");
      if (auto level = engine::Assets::Load<engine::Template>(path, ctx)) engine::ValidateTemplate(*level, ctx);
    }
  }
  std::string error;
  // Pinning writes a save, so it waits until the content has proved free of errors; its own
  // failure then joins the list.
  if (errors.empty() && !levelPath_.empty() && !PinLevel(error)) errors.push_back({levelPath_, "", "a level", error});
  if (!errors.empty()) {
    // Also discards whatever the failed attempt loaded, so good and bad content do not mix.
    engine::Assets::RestoreCache(lastGood);
    std::string text = "CONTENT HAS ERRORS: the game goes on with the last good content\n";
    std::string all;
    for (std::size_t i = 0; i < errors.size(); ++i) {
      const std::string line = errors[i].Message();
      all += "\n" + line;
      if (i < kShownErrors) text += "\n" + line;
    }
    if (errors.size() > kShownErrors) text += "\n... and " + std::to_string(errors.size() - kShownErrors) + " more (see the log)";
    engine::Log::Warning("content reload: the edited content has errors; the game goes on with the last good content:" + all);
    ShowErrors(text);
    return false;
  }
  ShowErrors("");
  engine::Log::Info("content reloaded: the level restarts");
  runtime.LoadScene(options_.scene);
  return true;
}

void DesignerLoop::ShowErrors(const std::string& text) {
  errors_ = text;
  // The banner object is made at the first error and kept across scene loads. Later calls reuse
  // it, and an empty text hides it because LateUpdate then draws nothing.
  if (!banner_ && !text.empty() && engine::Scene::Active()) {
    engine::GameObject& object = engine::Scene::Active()->CreateObject("[ ContentErrors ]");
    engine::Scene::Active()->DontDestroyOnLoad(object);
    banner_ = &object.AddComponent<ContentErrorBanner>();
  }
  if (banner_) banner_->SetText(text);
}
