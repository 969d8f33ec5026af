#include "game/debug/headless_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"

namespace {

// The longest wait or limit a script may ask for, in seconds: a day of game time.
constexpr double kMostSeconds = 24 * 60 * 60;

// Splits a line into words; "quoted text" is one word.
bool Words(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// Scripts give counts and limits as plain non-negative decimals no bigger than `most`: no
// "nan", "inf" or hex, and nothing a frame counter or a level number cannot hold.
bool Number(const std::string& text, double& out, double most = kMostSeconds) {
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= most;
}

bool WholeNumber(const std::string& text, double& out) {
  return Number(text, out, double(std::numeric_limits<int>::max())) && out == std::floor(out);
}

// A button that a player could tap now, by object name.
engine::Button* TappableButton(const std::string& name) {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return nullptr;
  std::vector<engine::Button*> buttons;
  scene->FindObjectsOfType(buttons);
  for (engine::Button* b : buttons)
    if (b->gameObject().name() == name && b->IsTappable()) return b;
  return nullptr;
}

}  // namespace

std::optional<HeadlessScript> HeadlessScript::Parse(const std::string& text, std::string& error) {
  HeadlessScript script;
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  std::string line;
  std::vector<std::string> w;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
      return std::nullopt;
    };
    if (!Words(line, w)) return bad("unclosed quote");
    if (w.empty()) continue;
    ScriptCommand c{ScriptCommand::Kind::Log, "", "", 0, false, lineNumber};
    const std::string& verb = w[0];
    if (verb == "wait" && (w.size() == 2 || w.size() == 3)) {
      const std::string unit = w.size() == 3 ? w[2] : "frames";
      if (unit == "frames" || unit == "frame") c.kind = ScriptCommand::Kind::WaitFrames;
      else if (unit == "seconds" || unit == "second" || unit == "s") c.kind = ScriptCommand::Kind::WaitSeconds;
      else return bad("a wait is in frames or seconds");
      if (c.kind == ScriptCommand::Kind::WaitFrames && !WholeNumber(w[1], c.number))
        return bad("a wait in frames needs a whole number from 0 to 2147483647");
      if (c.kind == ScriptCommand::Kind::WaitSeconds && !Number(w[1], c.number))
        return bad("a wait in seconds needs a number from 0 to 86400");
    } else if ((verb == "press" || verb == "release") && w.size() <= 2) {
      c.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
      c.name = w.size() == 2 ? w[1] : kBigButton;
    } else if (verb == "tap" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::Tap;
      c.name = w[1];
    } else if (verb == "wait-for" && (w.size() == 2 || w.size() == 3)) {
      c.kind = ScriptCommand::Kind::WaitFor;
      c.name = w[1];
      c.number = 10.0;
      if (w.size() == 3 && !Number(w[2], c.number)) return bad("a wait-for limit is a number of seconds from 0 to 86400");
    } else if (verb == "wait-for-reload" && w.size() <= 2) {
      c.kind = ScriptCommand::Kind::WaitForReload;
      c.number = 10.0;
      if (w.size() == 2 && !Number(w[1], c.number))
        return bad("a wait-for-reload limit is a number of seconds from 0 to 86400");
    } else if (verb == "finish" && w.size() == 2 && (w[1] == "win" || w[1] == "lose")) {
      c.kind = ScriptCommand::Kind::Finish;
      c.flag = w[1] == "win";
    } else if (verb == "expect-text" && w.size() == 3) {
      c.kind = ScriptCommand::Kind::ExpectText;
      c.name = w[1];
      c.text = w[2];
    } else if (verb == "expect-level" && w.size() == 3) {
      c.kind = ScriptCommand::Kind::ExpectLevel;
      c.name = w[1];
      if (!WholeNumber(w[2], c.number)) return bad("a level number is needed, a whole number from 0 to 2147483647");
    } else if (verb == "screenshot" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::Screenshot;
      c.name = w[1];
    } else if (verb == "log" && w.size() >= 2) {
      c.kind = ScriptCommand::Kind::Log;
      for (std::size_t i = 1; i < w.size(); ++i) c.name += (i > 1 ? " " : "") + w[i];
    } else {
      return bad("unknown command");
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<HeadlessScript> HeadlessScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the script \"" + path + "\"";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), error);
}

void HeadlessScript::Fail(const ScriptCommand& c, const std::string& message) {
  failure_ = "line " + std::to_string(c.line) + ": " + message;
  engine::Log::Error("script " + failure_);
}

void HeadlessScript::BeforeFrame() {
  while (!done()) {
    if (!Run(commands_[next_])) return;
    ++next_;
    waiting_ = false;
  }
}

void HeadlessScript::BeginWait(double seconds) {
  if (waiting_) return;
  waiting_ = true;
  waitEnd_ = engine::Time::time() + seconds;
}

bool HeadlessScript::Run(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::WaitFrames:
      if (!waiting_) {
        waiting_ = true;
        framesLeft_ = int(c.number);
      }
      return framesLeft_-- <= 0;
    case Kind::WaitSeconds:
      BeginWait(c.number);
      return engine::Time::time() + 1e-9 >= waitEnd_;
    case Kind::WaitFor:
      BeginWait(c.number);
      if (TappableButton(c.name)) return true;
      if (engine::Time::time() >= waitEnd_) Fail(c, "\"" + c.name + "\" never became tappable");
      return false;
    case Kind::WaitForReload:
      if (!waiting_) sceneLoads_ = engine::Runtime::Get().sceneLoadCount();
      BeginWait(c.number);
      if (engine::Runtime::Get().sceneLoadCount() != sceneLoads_) return true;
      if (engine::Time::time() >= waitEnd_) Fail(c, "the scene was not loaded again");
      return false;
    case Kind::Press:
    case Kind::Release:
    case Kind::Tap: {
      engine::Button* button = TappableButton(c.name);
      if (!button) {
        Fail(c, "no tappable button \"" + c.name + "\" on the screen");
        return false;
      }
      // Through the pointer path, as a finger would: it takes effect in the next frame's input pass.
      const glm::vec2 at = button->ScreenCenter();
      if (c.kind == Kind::Tap) {
        engine::Input::QueueTap(at);
      } else {
        engine::PointerEvent e;
        e.type = c.kind == Kind::Press ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
        e.position = at;
        engine::Input::QueuePointer(e);
      }
      return true;
    }
    case Kind::Finish:
      if (!GameManager::Instance) {
        Fail(c, "no game manager to finish the level");
        return false;
      }
      GameManager::Instance->PlayerFinishedLevel(c.flag, true);
      return true;
    case Kind::ExpectText: {
      engine::GameObject* object = engine::Scene::Active() ? engine::Scene::Active()->Find(c.name) : nullptr;
      engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
      if (!text) {
        Fail(c, "no active text \"" + c.name + "\"");
        return false;
      }
      if (text->text != c.text) {
        Fail(c, "\"" + c.name + "\" shows \"" + text->text + "\", not \"" + c.text + "\"");
        return false;
      }
      return true;
    }
    case Kind::ExpectLevel: {
      if (!GameManager::Instance) {
        Fail(c, "no game manager");
        return false;
      }
      const LoadedLevelProperties& level = GameManager::Instance->currentLevelProperties();
      if (level.Name != c.name || level.currentLevelNumber != int(c.number)) {
        Fail(c, "playing \"" + level.Name + "\" number " + std::to_string(level.currentLevelNumber) + ", not \"" +
                    c.name + "\" number " + std::to_string(int(c.number)));
        return false;
      }
      return true;
    }
    case Kind::Screenshot: {
      auto* render = engine::Runtime::Get().FindModule<engine::RenderModule>();
      if (!render) {
        Fail(c, "screenshots need a window or offscreen mode, not --headless");
        return false;
      }
      render->RequestScreenshot(c.name);
      return true;
    }
    case Kind::Log:
      engine::Log::Info("script: " + c.name);
      return true;
  }
  return true;
}
