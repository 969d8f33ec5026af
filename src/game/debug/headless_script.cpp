/*
 * Plays a text script against the running game: it taps widgets, waits for conditions and checks
 * what the level and the interface show. Parse turns each line into one command and gives up at
 * the first bad line, so that Run can rely on the phase names, key names and limits it is handed.
 * BeforeFrame runs the commands in order until one returns false, which means that it is still
 * waiting or has failed. A command that spans several frames is run again from the top each time,
 * and the shared waiting_ flag tells it whether it has already begun.
 */
#include "game/debug/headless_script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/canvas.h"
#include "game/core/game_manager.h"
#include "game/level/level_logic.h"

namespace {

// The longest wait or limit a script may ask for, in seconds: a day of game time.
constexpr double kMostSeconds = 24 * 60 * 60;

// Splits a line into words; "quoted text" is one word.
bool Words(const std::string& line, std::vector<std::string>& out) {
  // Parse passes the same vector for each line, so the words of the previous line have to go
  // first.
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment only where a word would begin: `tap A#1` keeps the name A#1, while `tap
    // A #1` ends after A.
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      // There are no escapes: the text runs to the next quote, so it cannot contain one, and a
      // pair of quotes with nothing between them gives an empty word.
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      // Quotes inside an unquoted word are ordinary characters: a"b c" splits into a"b and c".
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
  // The filter looks at single characters, not at their order: "5-" passes here and is refused
  // below, where strtod stops before the end. It also keeps out leading spaces, which strtod would
  // skip.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The whole text must have been used up, and 1e999, which overflows to infinity, is refused.
  // `out` may have been changed even when the answer is false.
  return end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= most;
}

bool WholeNumber(const std::string& text, double& out) {
  // Judged by value, not by spelling: 5.0 and 1e2 are whole, 2.5 is not. The largest int is the
  // limit, so that Run can cast the result to int without overflow.
  return Number(text, out, double(std::numeric_limits<int>::max())) && out == std::floor(out);
}

// An active widget of a type, by object name.
template <class T>
T* NamedWidget(const std::string& name) {
  // Gives the first widget with the name in the order the scene lists them, or null without a
  // scene or a match. Whether it can be tapped is left to the caller.
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return nullptr;
  std::vector<T*> widgets;
  scene->FindObjectsOfType(widgets);
  for (T* w : widgets)
    if (w->gameObject().name() == name) return w;
  return nullptr;
}

// Frames a widget may take to open its list or take the focus after the tap.
constexpr int kWidgetFrames = 5;

// A button that a player could tap now, by object name.
engine::Button* TappableButton(const std::string& name) {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return nullptr;
  std::vector<engine::Button*> buttons;
  scene->FindObjectsOfType(buttons);
  // The search goes on past a button that has the name but cannot be tapped, so another button of
  // the same name can still be found.
  for (engine::Button* b : buttons)
    if (b->gameObject().name() == name && b->IsTappable()) return b;
  return nullptr;
}

// Active on enabled canvases, with an enabled, not fully transparent, not flattened graphic on
// the object or below it.
bool Shown(const std::string& name) {
  // Judges the one object that Find returns; other objects with the same name are not tried when
  // it turns out to be hidden.
  engine::Scene* scene = engine::Scene::Active();
  engine::GameObject* object = scene ? scene->Find(name) : nullptr;
  if (!object || !object->activeInHierarchy()) return false;
  std::vector<engine::Graphic*> graphics;
  object->GetComponentsInChildren(graphics);
  bool visible = false;
  for (const engine::Graphic* g : graphics) {
    const glm::vec3 scale = g->transform().lossyScale();
    // One visible graphic is enough. The scale includes that of the parents, so a parent squeezed
    // to zero in x or y hides the graphic as well.
    visible = visible || (g->isActiveAndEnabled() && g->alpha() > 0.0f && scale.x != 0.0f && scale.y != 0.0f);
  }
  if (!visible) return false;
  bool onCanvas = false;
  // Climbs from the object to the root. One disabled canvas on the way hides the object, whatever
  // the others are, and an object with no canvas above it does not count as shown.
  for (const engine::Transform* t = &object->transform(); t; t = t->parent()) {
    if (const engine::Canvas* c = t->gameObject().GetComponent<engine::Canvas>()) {
      if (!c->enabled()) return false;
      onCanvas = true;
    }
  }
  return onCanvas;
}

const LevelLogic::CameraState* PhaseNamed(const std::string& name) { return LevelLogic::PhaseNamed(name); }

// Every active object named `pattern` ("Name*": every name that begins with Name), in hierarchy order.
void ObjectsNamed(const std::string& pattern, std::vector<engine::GameObject*>& out) {
  // A lone "*" leaves an empty prefix, which matches every active object.
  const bool prefix = pattern.ends_with('*');
  // The view points into `pattern`, which outlives the walk, so no copy of the name is made.
  const std::string_view name = prefix ? std::string_view(pattern).substr(0, pattern.size() - 1) : pattern;
  // A lambda cannot call itself by name, so it is handed to itself as the first argument.
  auto walk = [&](auto& self, engine::GameObject& object) -> void {
    // An inactive object ends its whole branch, since nothing below it can be active in the
    // hierarchy either.
    if (!object.activeInHierarchy()) return;
    if (prefix ? object.name().starts_with(name) : object.name() == name) out.push_back(&object);
    for (engine::Transform* child : object.transform().children()) self(self, child->gameObject());
  };
  if (engine::Scene* scene = engine::Scene::Active())
    for (engine::GameObject* root : scene->roots()) walk(walk, *root);
}

// Empty when the object is drawn (an enabled mesh renderer at or below it) and the middle of what
// is drawn lies inside the main camera's view; otherwise why not.
std::string WhyNotOnScreen(engine::GameObject& object) {
  std::vector<engine::MeshRenderer*> renderers;
  object.GetComponentsInChildren(renderers);
  // The box starts inside out, so the first enabled renderer sets both corners and needs no
  // special case.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool drawn = false;
  for (const engine::MeshRenderer* r : renderers) {
    // A disabled renderer neither counts as drawn nor stretches the box.
    if (!r->isActiveAndEnabled()) continue;
    glm::vec3 a, b;
    r->WorldBounds(a, b);
    lo = glm::min(lo, a);
    hi = glm::max(hi, b);
    drawn = true;
  }
  if (!drawn) return "is not drawn";
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return "has no camera to be seen by";
  // Only the centre of the joint box is tested: bounds from x = 0 to x = 4 give x = 2. An object
  // partly cut off by the screen's edge can therefore pass.
  const glm::vec3 middle = 0.5f * (lo + hi);
  const glm::vec3 p = camera->WorldToScreenPoint(middle);
  // The depth is needed as well as x and y, because a point behind the camera can still project to
  // a place within the screen. A point exactly on an edge counts as inside.
  if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > float(engine::Screen::width()) || p.y > float(engine::Screen::height())) {
    char where[160];
    std::snprintf(where, sizeof where, "is outside the view: its middle (%.2f, %.2f, %.2f) is at screen (%.0f, %.0f), %s",
                  middle.x, middle.y, middle.z, p.x, p.y, p.z <= 0.0f ? "behind the camera" : "off the screen");
    return where;
  }
  return "";
}

const char* PhaseName(LevelLogic::CameraState phase) { return LevelLogic::PhaseName(phase); }

}  // namespace

// Returns the whole script or nothing, with the reason in `error`. Phase names are checked here,
// but the names of widgets and objects are stored as written and looked up when their command
// runs.
std::optional<HeadlessScript> HeadlessScript::Parse(const std::string& text, std::string& error) {
  HeadlessScript script;
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  std::string line;
  std::vector<std::string> w;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    // Counted before any line is skipped, so blank and comment lines count too and the messages
    // agree with an editor's line numbers.
    ++lineNumber;
    // Returns nullopt so that each check below can report and leave Parse in one statement.
    auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
      return std::nullopt;
    };
    if (!Words(line, w)) return bad("unclosed quote");
    if (w.empty()) continue;
    // The kind is a placeholder until a branch below recognises the verb. The line number travels
    // with the command because Fail needs it at run time.
    ScriptCommand c{ScriptCommand::Kind::Log, "", "", 0, false, lineNumber};
    const std::string& verb = w[0];
    // The number of words is part of each match, so `tap A B` or a bare `wait` falls through to
    // "unknown command".
    if (verb == "wait" && (w.size() == 2 || w.size() == 3)) {
      const std::string unit = w.size() == 3 ? w[2] : "frames";
      if (unit == "frames" || unit == "frame") c.kind = ScriptCommand::Kind::WaitFrames;
      else if (unit == "seconds" || unit == "second" || unit == "s") c.kind = ScriptCommand::Kind::WaitSeconds;
      else return bad("a wait is in frames or seconds");
      // The unit is settled first because it decides which numbers are allowed: 0.5 is accepted
      // for seconds and refused for frames.
      if (c.kind == ScriptCommand::Kind::WaitFrames && !WholeNumber(w[1], c.number))
        return bad("a wait in frames needs a whole number from 0 to 2147483647");
      if (c.kind == ScriptCommand::Kind::WaitSeconds && !Number(w[1], c.number))
        return bad("a wait in seconds needs a number from 0 to 86400");
    } else if ((verb == "press" || verb == "release") && w.size() <= 2) {
      c.kind = verb == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Release;
      // A bare `press` or `release` means kBigButton.
      c.name = w.size() == 2 ? w[1] : kBigButton;
    } else if (verb == "tap" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::Tap;
      c.name = w[1];
    } else if (verb == "expect-preset" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::ExpectPreset;
      if (!Number(w[1], c.number)) return bad("a preset number is needed");
    } else if (verb == "choose" && w.size() == 3) {
      c.kind = ScriptCommand::Kind::Choose;
      c.name = w[1];
      if (!Number(w[2], c.number)) return bad("an option number is needed");
    } else if (verb == "type" && w.size() == 3) {
      c.kind = ScriptCommand::Kind::Type;
      c.name = w[1];
      // In quotes the text may contain spaces or be empty and still count as one word.
      c.text = w[2];
    } else if (verb == "key" && w.size() == 2 &&
               (w[1] == "F1" || (w[1].size() == 1 && w[1][0] >= 'A' && w[1][0] <= 'Z'))) {
      // Only F1 and the single capitals A to Z get this far; Run works out the key from the letter
      // and relies on that.
      c.kind = ScriptCommand::Kind::Key;
      c.name = w[1];
    } else if (verb == "wait-for" && (w.size() == 2 || w.size() == 3)) {
      c.kind = ScriptCommand::Kind::WaitFor;
      c.name = w[1];
      // Ten seconds of game time unless the line gives its own limit, which overwrites this.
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
    } else if (verb == "wait-for-shown" && (w.size() == 2 || w.size() == 3)) {
      c.kind = ScriptCommand::Kind::WaitForShown;
      c.name = w[1];
      c.number = 10.0;
      if (w.size() == 3 && !Number(w[2], c.number)) return bad("a wait-for-shown limit is a number of seconds");
    } else if (verb == "expect-fill" && w.size() == 4) {
      c.kind = ScriptCommand::Kind::ExpectFill;
      c.name = w[1];
      // Run counts both ends as inside, so equal ends are allowed: `1 1` accepts only a fill of
      // exactly 1.
      if (!Number(w[2], c.number) || !Number(w[3], c.upper) || c.upper < c.number)
        return bad("expect-fill needs a lowest and a highest fill amount");
    } else if (verb == "expect-phase" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::ExpectPhase;
      c.name = w[1];
      // Has to be refused here, because Run dereferences the result of PhaseNamed without testing
      // it.
      if (!PhaseNamed(c.name)) return bad("no level phase is called that");
    } else if (verb == "wait-for-phase" && (w.size() == 2 || w.size() == 3)) {
      c.kind = ScriptCommand::Kind::WaitForPhase;
      c.name = w[1];
      c.number = 10.0;
      // Needed for the same reason as in expect-phase.
      if (!PhaseNamed(c.name)) return bad("no level phase is called that");
      if (w.size() == 3 && !Number(w[2], c.number)) return bad("a wait-for-phase limit is a number of seconds");
    } else if (verb == "expect-on-screen" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::ExpectOnScreen;
      c.name = w[1];
    } else if (verb == "screenshot" && w.size() == 2) {
      c.kind = ScriptCommand::Kind::Screenshot;
      c.name = w[1];
    } else if (verb == "log" && w.size() >= 2) {
      c.kind = ScriptCommand::Kind::Log;
      // The words are joined again with single spaces, so wider gaps in the line close up unless
      // they are quoted.
      for (std::size_t i = 1; i < w.size(); ++i) c.name += (i > 1 ? " " : "") + w[i];
    } else {
      return bad("unknown command");
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<HeadlessScript> HeadlessScript::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  // On Linux a folder can be opened as a stream and fails only when read, so without this test it
  // could pass for an empty script. A path that cannot be examined counts as no folder and is left
  // to the open below.
  if (std::filesystem::is_directory(path, ec)) {
    error = "the script \"" + path + "\" is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the script \"" + path + "\"";
    return std::nullopt;
  }
  std::stringstream text;
  // An empty file puts nothing into `text`, and Parse then returns a script without commands,
  // which is not an error.
  text << in.rdbuf();
  return Parse(text.str(), error);
}

// Does not stop anything by itself: Run must still return false afterwards, or BeforeFrame would
// move on to the next command.
void HeadlessScript::Fail(const ScriptCommand& c, const std::string& message) {
  // Only recorded: whoever runs the script reports it once (the app prints it and exits 1).
  failure_ = "line " + std::to_string(c.line) + ": " + message;
}

// Runs as many commands as finish at once, so a row of taps, checks and logs needs only one call.
// The first that returns false stays the current one, because next_ is not moved.
void HeadlessScript::BeforeFrame() {
  while (!done()) {
    if (!Run(commands_[next_])) return;
    ++next_;
    // Cleared between commands: a wait that found the flag still set would take over the previous
    // command's end time.
    waiting_ = false;
  }
}

// Sets the end time on a command's first call and does nothing on the repeats, so calling it every
// frame does not push the end back. A wait of 10 seconds begun at time 12 ends at 22.
void HeadlessScript::BeginWait(double seconds) {
  if (waiting_) return;
  waiting_ = true;
  waitEnd_ = engine::Time::time() + seconds;
}

// True means finished; false means run me again or, once Fail has filled failure_, that the
// command failed. What a command must remember between calls is kept in members, since its local
// variables are lost.
bool HeadlessScript::Run(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::WaitFrames:
      // Drawn frames, counted by the frames' clock, whether the script runs once a frame or once a step.
      if (!waiting_) {
        waiting_ = true;
        waitStartFrame_ = engine::Time::frameCount();
      }
      // A wait of 3 begun at frame 100 is over at frame 103; a wait of 0 is over at once.
      return engine::Time::frameCount() - waitStartFrame_ >= int(c.number);
    case Kind::WaitSeconds:
      BeginWait(c.number);
      // The tiny allowance keeps rounding in the summed frame times from costing the wait one more
      // frame.
      return engine::Time::time() + 1e-9 >= waitEnd_;
    case Kind::WaitFor:
      BeginWait(c.number);
      // Looked for before the limit is tested, so a button that turns up on the last call still
      // counts, and a limit of 0 checks exactly once.
      if (TappableButton(c.name)) return true;
      if (engine::Time::time() >= waitEnd_) Fail(c, "\"" + c.name + "\" never became tappable");
      return false;
    case Kind::WaitForReload:
      // Must come before BeginWait, which sets waiting_; after it the starting count would not be
      // recorded. A load that happened before this command began does not count.
      if (!waiting_) sceneLoads_ = engine::Runtime::Get().sceneLoadCount();
      BeginWait(c.number);
      if (engine::Runtime::Get().sceneLoadCount() != sceneLoads_) return true;
      if (engine::Time::time() >= waitEnd_) Fail(c, "the scene was not loaded again");
      return false;
    case Kind::Press:
    case Kind::Release:
    case Kind::Tap: {
      // Looked up afresh for each command, so a release, too, needs the button to be tappable at
      // that moment.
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
        // Down and up are separate commands, so a script can hold a button by putting a wait
        // between them.
        engine::PointerEvent e;
        e.type = c.kind == Kind::Press ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
        e.position = at;
        engine::Input::QueuePointer(e);
      }
      return true;
    }
    case Kind::ExpectPreset:
      if (!GameManager::Instance || GameManager::Instance->currentColorPresetIndex() != int(c.number)) {
        Fail(c, "the colour preset in use is " +
                    (GameManager::Instance ? std::to_string(GameManager::Instance->currentColorPresetIndex()) : "none") +
                    ", not " + std::to_string(int(c.number)));
        return false;
      }
      return true;
    case Kind::Choose:
    case Kind::Type: {
      // The widget is found again on every call, so no pointer to it is kept from one frame to the
      // next. The cast gives both arms of the choice the same type.
      engine::Selectable* widget = c.kind == Kind::Choose ? static_cast<engine::Selectable*>(NamedWidget<engine::Dropdown>(c.name))
                                                          : NamedWidget<engine::InputField>(c.name);
      if (!widget) {
        Fail(c, "no active " + std::string(c.kind == Kind::Choose ? "dropdown" : "text input") + " \"" + c.name + "\"");
        return false;
      }
      // The first call only taps the widget; choosing or typing waits for a later call, when the
      // list is open or the field has the focus.
      if (!waiting_) {
        if (!widget->IsTappable()) {
          Fail(c, "\"" + c.name + "\" cannot be tapped");
          return false;
        }
        waiting_ = true;
        framesLeft_ = kWidgetFrames;
        engine::Input::QueueTap(widget->ScreenCenter());
        return false;
      }
      auto* dropdown = dynamic_cast<engine::Dropdown*>(widget);
      auto* input = dynamic_cast<engine::InputField*>(widget);
      // `input` cannot be null when `dropdown` is, because the lookup above asked for one of these
      // two types.
      const bool ready = dropdown ? dropdown->isExpanded() : input->isFocused();
      if (!ready) {
        // Tested before it is lowered: from 5, five calls may find the widget still closed, and
        // the sixth fails.
        if (framesLeft_-- <= 0) Fail(c, "\"" + c.name + "\" did not open after the tap");
        return false;
      }
      if (dropdown) {
        // Options are numbered from 0, so a list of 3 accepts 0 to 2.
        if (c.number >= double(dropdown->options.size())) {
          Fail(c, "\"" + c.name + "\" has " + std::to_string(dropdown->options.size()) + " options");
          return false;
        }
        // The command is finished once the tap is queued, so a check on the next script line runs
        // before the input pass has handled it.
        engine::Input::QueueTap(dropdown->OptionScreenCenter(int(c.number)));
      } else {
        engine::Input::QueueText(c.text);
      }
      return true;
    }
    case Kind::Key: {
      // Relies on the letter keys following one another in engine::Key: "C" becomes Key::A + 2.
      const engine::Key key = c.name == "F1" ? engine::Key::F1
                                             : engine::Key(int(engine::Key::A) + (c.name[0] - 'A'));
      // Down in one frame, up in the next.
      if (!waiting_) {
        waiting_ = true;
        engine::Input::QueueKey(key, true);
        return false;
      }
      engine::Input::QueueKey(key, false);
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
      // The text must sit on the named object itself; its children are not searched.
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
      // Both must match, so the right level under a wrong number fails as well.
      if (level.Name != c.name || level.currentLevelNumber != int(c.number)) {
        Fail(c, "playing \"" + level.Name + "\" number " + std::to_string(level.currentLevelNumber) + ", not \"" +
                    c.name + "\" number " + std::to_string(int(c.number)));
        return false;
      }
      return true;
    }
    case Kind::Screenshot: {
      // Looked up when the command runs, as Parse does not check whether the game draws anything.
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
    case Kind::WaitForShown:
      BeginWait(c.number);
      // Accepts any object with a visible graphic, where wait-for takes only tappable buttons.
      if (Shown(c.name)) return true;
      if (engine::Time::time() >= waitEnd_) Fail(c, "\"" + c.name + "\" was never shown");
      return false;
    case Kind::ExpectFill: {
      engine::GameObject* object = engine::Scene::Active() ? engine::Scene::Active()->Find(c.name) : nullptr;
      engine::Image* image = object ? object->GetComponent<engine::Image>() : nullptr;
      if (!image) {
        Fail(c, "no active image \"" + c.name + "\"");
        return false;
      }
      if (image->fillAmount < c.number || image->fillAmount > c.upper) {
        Fail(c, "\"" + c.name + "\" is filled to " + std::to_string(image->fillAmount) + ", not within [" +
                    std::to_string(c.number) + ", " + std::to_string(c.upper) + "]");
        return false;
      }
      return true;
    }
    case Kind::WaitForPhase:
      BeginWait(c.number);
      // Having no level counts as not there yet, so the wait can span a scene load. Only the phase
      // at the time of the call is compared; one that came and went between two calls is missed.
      if (LevelLogic::Instance && LevelLogic::Instance->CurrentCameraState == *PhaseNamed(c.name)) return true;
      if (engine::Time::time() >= waitEnd_)
        Fail(c, std::string("the level never reached phase ") + c.name + " (it is in " +
                    (LevelLogic::Instance ? PhaseName(LevelLogic::Instance->CurrentCameraState) : "no level") + ")");
      return false;
    case Kind::ExpectOnScreen: {
      std::vector<engine::GameObject*> objects;
      ObjectsNamed(c.name, objects);
      // Needs its own test: the loop below would have nothing to refuse and the check would pass.
      if (objects.empty()) {
        Fail(c, "no active object \"" + c.name + "\"");
        return false;
      }
      // With a "Name*" pattern every match has to be in view; the first that is not is named in
      // the failure.
      for (engine::GameObject* object : objects) {
        const std::string why = WhyNotOnScreen(*object);
        if (!why.empty()) {
          Fail(c, "\"" + object->name() + "\" " + why);
          return false;
        }
      }
      return true;
    }
    case Kind::ExpectPhase: {
      if (!LevelLogic::Instance) {
        Fail(c, "no level");
        return false;
      }
      // Compares once and fails straight away, unlike wait-for-phase, which gives the level time
      // to get there.
      if (LevelLogic::Instance->CurrentCameraState != *PhaseNamed(c.name)) {
        Fail(c, std::string("the level is in phase ") + PhaseName(LevelLogic::Instance->CurrentCameraState) + ", not " +
                    c.name);
        return false;
      }
      return true;
    }
  }
  // Each case above returns by itself, so this is reached only by a kind without a case, which is
  // passed over as finished.
  return true;
}
