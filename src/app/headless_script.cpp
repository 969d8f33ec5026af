/*
 * Turns a text of one command per line into a list of commands, then acts them out against the
 * running game. Parsing splits a line into words, finds its row in the command table and lets that
 * row's reader check the words, so a malformed line is refused before play starts. During play,
 * BeforeFrame calls the current command's run method until one returns false, meaning that it is
 * still waiting or has failed. Waiting commands share one set of counters and deadlines, which
 * belong to the current command alone and are started afresh through waiting_.
 */
#include "app/headless_script.h"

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
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # opens a comment only where a word would begin: `a#b` is one word, while `a #b` gives
    // just `a`.
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      // The quotes are dropped, so `""` gives an empty word. A quote counts only at the start of a
      // word: `ab"c d"` splits into `ab"c` and `d"`.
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
  // strtod would accept "nan", "inf" and "0x10" by itself, so the characters are tested first. The
  // end test below then refuses text such as "1-2", of which strtod reads only the 1.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= most;
}

// Judged by value, not by spelling: "1e2" and "3.0" pass, "3.5" does not. The ceiling keeps the
// later casts to int in range.
bool WholeNumber(const std::string& text, double& out) {
  return Number(text, out, double(std::numeric_limits<int>::max())) && out == std::floor(out);
}

// An active widget of a type, by object name.
template <class T>
T* NamedWidget(const std::string& name) {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return nullptr;
  std::vector<T*> widgets;
  scene->FindObjectsOfType(widgets);
  // When several widgets of the type share the name, the first one found is taken.
  for (T* w : widgets)
    if (w->gameObject().name() == name) return w;
  return nullptr;
}

// The component of a type on the active object of that name, or null.
template <class T>
T* ComponentOn(const std::string& name) {
  // Find settles on one object before the component is looked for: if that object lacks it, no
  // other object of the same name is tried.
  engine::GameObject* object = engine::Scene::Active() ? engine::Scene::Active()->Find(name) : nullptr;
  return object ? object->GetComponent<T>() : nullptr;
}

// Frames a widget may take to open its list or take the focus after the tap.
constexpr int kWidgetFrames = 5;

// A button that a player could tap now, by object name.
engine::Button* TappableButton(const std::string& name) {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return nullptr;
  std::vector<engine::Button*> buttons;
  scene->FindObjectsOfType(buttons);
  // Buttons of the same name that cannot be tapped are passed over, so they do not hide one that
  // can.
  for (engine::Button* b : buttons)
    if (b->gameObject().name() == name && b->IsTappable()) return b;
  return nullptr;
}

// Active on enabled canvases, with an enabled, not fully transparent, not flattened graphic on
// the object or below it.
bool Shown(const std::string& name) {
  engine::Scene* scene = engine::Scene::Active();
  engine::GameObject* object = scene ? scene->Find(name) : nullptr;
  if (!object || !object->activeInHierarchy()) return false;
  std::vector<engine::Graphic*> graphics;
  object->GetComponentsInChildren(graphics);
  bool visible = false;
  for (const engine::Graphic* g : graphics) {
    // The scale is the one in the world, since a parent scaled to zero flattens its children even
    // when their own scale is 1. One visible graphic is enough.
    const glm::vec3 scale = g->transform().lossyScale();
    visible = visible || (g->isActiveAndEnabled() && g->alpha() > 0.0f && scale.x != 0.0f && scale.y != 0.0f);
  }
  if (!visible) return false;
  bool onCanvas = false;
  // Climbs from the object to the root: one disabled canvas on the way hides it, and an object
  // with no canvas at all does not count as shown.
  for (const engine::Transform* t = &object->transform(); t; t = t->parent()) {
    if (const engine::Canvas* c = t->gameObject().GetComponent<engine::Canvas>()) {
      if (!c->enabled()) return false;
      onCanvas = true;
    }
  }
  return onCanvas;
}

// Null for an unknown name. ReadPhase turns that into a parse error, which is what lets the phase
// commands dereference the result at run time without a test.
const LevelLogic::CameraState* PhaseNamed(const std::string& name) { return LevelLogic::PhaseNamed(name); }

// Every active object named `pattern` ("Name*": every name that begins with Name), in hierarchy order.
void ObjectsNamed(const std::string& pattern, std::vector<engine::GameObject*>& out) {
  const bool prefix = pattern.ends_with('*');
  // A view into `pattern`, so nothing is copied. A lone "*" leaves an empty prefix, which matches
  // every active object.
  const std::string_view name = prefix ? std::string_view(pattern).substr(0, pattern.size() - 1) : pattern;
  // The lambda is handed to itself as a parameter because it has no name of its own to recurse
  // through.
  auto walk = [&](auto& self, engine::GameObject& object) -> void {
    // Ends the whole branch, as nothing below an inactive object is active in the hierarchy.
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
  // The box starts inside out, so the first drawn renderer's bounds replace both corners whatever
  // their sign.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool drawn = false;
  for (const engine::MeshRenderer* r : renderers) {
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
  // Only this one point is tested, so an object with just an edge in view counts as outside. The
  // box spans all drawn renderers: bounds of 0 to 2 and 4 to 6 along x give a middle of 3, where
  // nothing may be drawn.
  const glm::vec3 middle = 0.5f * (lo + hi);
  const glm::vec3 p = camera->WorldToScreenPoint(middle);
  // Depth is tested as well, because a point behind the camera can still project to coordinates
  // within the screen.
  if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > float(engine::Screen::width()) || p.y > float(engine::Screen::height())) {
    char where[160];
    std::snprintf(where, sizeof where, "is outside the view: its middle (%.2f, %.2f, %.2f) is at screen (%.0f, %.0f), %s",
                  middle.x, middle.y, middle.z, p.x, p.y, p.z <= 0.0f ? "behind the camera" : "off the screen");
    return where;
  }
  return "";
}

const char* PhaseName(LevelLogic::CameraState phase) { return LevelLogic::PhaseName(phase); }

// Reading the words after a command word: each returns why the line is bad, or "" when it is
// fine ("unknown command" when the words are no form of the command).
using WordList = std::vector<std::string>;
constexpr const char* kUnknown = "unknown command";

// The readers index `w` without checking its size: Parse calls one only after the number of words
// has passed the limits in its table row.
std::string ReadName(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  return "";
}

std::string ReadNameAndText(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  c.text = w[2];
  return "";
}

// An optional limit in seconds at w[at], 10 s when not given.
std::string ReadLimit(const WordList& w, std::size_t at, ScriptCommand& c, const char* why) {
  c.number = 10.0;
  return w.size() > at && !Number(w[at], c.number) ? why : "";
}

std::string ReadWait(const WordList& w, ScriptCommand& c) {
  // Without a unit the count is in frames, and `flag` tells RunWait so. `wait 30` sets the flag
  // and the number 30, `wait 1.5 s` does not set the flag, and `wait 1.5` is refused because
  // frames must be whole.
  const std::string unit = w.size() == 3 ? w[2] : "frames";
  if (unit == "frames" || unit == "frame") {
    c.flag = true;
    if (!WholeNumber(w[1], c.number)) return "a wait in frames needs a whole number from 0 to 2147483647";
  } else if (unit == "seconds" || unit == "second" || unit == "s") {
    if (!Number(w[1], c.number)) return "a wait in seconds needs a number from 0 to 86400";
  } else {
    return "a wait is in frames or seconds";
  }
  return "";
}

std::string ReadButton(const WordList& w, ScriptCommand& c) {
  c.name = w.size() == 2 ? w[1] : HeadlessScript::kBigButton;
  return "";
}

std::string ReadChoice(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  // Only the number's form is checked here. How many options there are is known once the dropdown
  // is at hand, so RunChoose checks the range.
  return Number(w[2], c.number) ? "" : "an option number is needed";
}

std::string ReadKey(const WordList& w, ScriptCommand& c) {
  // RunKey works out the key from the letter's distance to 'A', so anything but a single capital
  // or F1 has to be stopped here.
  if (w[1] != "F1" && !(w[1].size() == 1 && w[1][0] >= 'A' && w[1][0] <= 'Z')) return kUnknown;
  c.name = w[1];
  return "";
}

std::string ReadWaitFor(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  return ReadLimit(w, 2, c, "a wait-for limit is a number of seconds from 0 to 86400");
}

std::string ReadWaitForReload(const WordList& w, ScriptCommand& c) {
  return ReadLimit(w, 1, c, "a wait-for-reload limit is a number of seconds from 0 to 86400");
}

std::string ReadOutcome(const WordList& w, ScriptCommand& c) {
  if (w[1] != "win" && w[1] != "lose") return kUnknown;
  c.flag = w[1] == "win";
  return "";
}

std::string ReadPreset(const WordList& w, ScriptCommand& c) {
  return Number(w[1], c.number) ? "" : "a preset number is needed";
}

std::string ReadLevel(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  return WholeNumber(w[2], c.number) ? "" : "a level number is needed, a whole number from 0 to 2147483647";
}

std::string ReadWaitForShown(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  return ReadLimit(w, 2, c, "a wait-for-shown limit is a number of seconds");
}

std::string ReadFill(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  // A range turned round could never be met, so it is refused at parse time; equal ends are
  // allowed.
  if (!Number(w[2], c.number) || !Number(w[3], c.upper) || c.upper < c.number)
    return "expect-fill needs a lowest and a highest fill amount";
  return "";
}

std::string ReadPhase(const WordList& w, ScriptCommand& c) {
  c.name = w[1];
  return PhaseNamed(c.name) ? "" : "no level phase is called that";
}

std::string ReadWaitForPhase(const WordList& w, ScriptCommand& c) {
  // The name is checked before the limit, so a line with both wrong reports the unknown phase.
  const std::string phase = ReadPhase(w, c);
  return phase.empty() ? ReadLimit(w, 2, c, "a wait-for-phase limit is a number of seconds") : phase;
}

std::string ReadLogText(const WordList& w, ScriptCommand& c) {
  // Joins the words with single spaces: an unquoted `log a   b` logs "a b". Quotes keep inner
  // spacing.
  for (std::size_t i = 1; i < w.size(); ++i) c.name += (i > 1 ? " " : "") + w[i];
  return "";
}

}  // namespace

// One row of the command table. Parse uses the word, the counts and the reader, and copies only
// `run` into the ScriptCommand, so play never looks a word up again.
struct HeadlessScript::Command {
  std::string_view word;
  std::size_t fewestWords, mostWords;  // on the line, the command word included
  std::string (*read)(const WordList& words, ScriptCommand& c);
  bool (HeadlessScript::*run)(const ScriptCommand& c);
};

// For a command that takes as many words as its line holds.
constexpr std::size_t kAnyWords = std::numeric_limits<std::size_t>::max();

// Parse takes the first row whose word and word count both fit, so a known word with too few or
// too many words is reported as an unknown command. The reader and the run method in a row must
// agree on which ScriptCommand fields they fill and read.
const HeadlessScript::Command HeadlessScript::kCommands[] = {
    {"wait", 2, 3, ReadWait, &HeadlessScript::RunWait},
    {"press", 1, 2, ReadButton, &HeadlessScript::RunPress},
    {"release", 1, 2, ReadButton, &HeadlessScript::RunRelease},
    {"tap", 2, 2, ReadName, &HeadlessScript::RunTap},
    {"choose", 3, 3, ReadChoice, &HeadlessScript::RunChoose},
    {"type", 3, 3, ReadNameAndText, &HeadlessScript::RunType},
    {"key", 2, 2, ReadKey, &HeadlessScript::RunKey},
    {"wait-for", 2, 3, ReadWaitFor, &HeadlessScript::RunWaitFor},
    {"wait-for-reload", 1, 2, ReadWaitForReload, &HeadlessScript::RunWaitForReload},
    {"finish", 2, 2, ReadOutcome, &HeadlessScript::RunFinish},
    {"expect-preset", 2, 2, ReadPreset, &HeadlessScript::RunExpectPreset},
    {"expect-text", 3, 3, ReadNameAndText, &HeadlessScript::RunExpectText},
    {"expect-level", 3, 3, ReadLevel, &HeadlessScript::RunExpectLevel},
    {"wait-for-shown", 2, 3, ReadWaitForShown, &HeadlessScript::RunWaitForShown},
    {"expect-fill", 4, 4, ReadFill, &HeadlessScript::RunExpectFill},
    {"expect-phase", 2, 2, ReadPhase, &HeadlessScript::RunExpectPhase},
    {"wait-for-phase", 2, 3, ReadWaitForPhase, &HeadlessScript::RunWaitForPhase},
    {"expect-on-screen", 2, 2, ReadName, &HeadlessScript::RunExpectOnScreen},
    {"screenshot", 2, 2, ReadName, &HeadlessScript::RunScreenshot},
    {"log", 2, kAnyWords, ReadLogText, &HeadlessScript::RunLog},
};

// Stops at the first bad line and returns no script, with the line's number, the reason and its
// text in `error`. Blank and comment lines produce no command but are still counted, so the
// numbers match those in an editor. A text without commands gives an empty script, not an error.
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
    // Fills in the error and yields nullopt, so `return bad(...)` does both in one step.
    auto bad = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
      return std::nullopt;
    };
    if (!Words(line, w)) return bad("unclosed quote");
    if (w.empty()) continue;
    const Command* command = nullptr;
    for (const Command& known : kCommands) {
      if (known.word == w[0] && w.size() >= known.fewestWords && w.size() <= known.mostWords) {
        command = &known;
        break;
      }
    }
    if (!command) return bad(kUnknown);
    ScriptCommand c;
    c.run = command->run;
    c.line = lineNumber;
    if (const std::string why = command->read(w, c); !why.empty()) return bad(why);
    script.commands_.push_back(std::move(c));
  }
  return script;
}

std::optional<HeadlessScript> HeadlessScript::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  // On some platforms a folder opens as a stream and then yields no text, which would pass for an
  // empty script. The error-code form does not throw, and a path that does not exist falls through
  // to the open test below.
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
  text << in.rdbuf();
  return Parse(text.str(), error);
}

// The false result lets a run method end with `return Fail(...)`, and BeforeFrame then stays on
// the failed command instead of moving on.
bool HeadlessScript::Fail(const ScriptCommand& c, const std::string& message) {
  // Only recorded: whoever runs the script reports it once (the app prints it and exits 1).
  failure_ = "line " + std::to_string(c.line) + ": " + message;
  return false;
}

// Commands that finish at once all run in the same call. After `tap A`, a following `expect-text`
// is therefore checked before the tap has reached the game, so a script needs a wait between the
// two.
void HeadlessScript::BeforeFrame() {
  while (!done()) {
    const ScriptCommand& c = commands_[next_];
    if (!(this->*c.run)(c)) return;
    ++next_;
    // Without this reset the next waiting command would take itself for already started, and would
    // reuse an old deadline or skip its tap.
    waiting_ = false;
  }
}

// Called again on each check of a wait, but only the first call sets the deadline; otherwise it
// would move along with the time and never be reached.
void HeadlessScript::BeginWait(double seconds) {
  if (waiting_) return;
  waiting_ = true;
  waitEnd_ = engine::Time::time() + seconds;
}

bool HeadlessScript::RunWait(const ScriptCommand& c) {
  if (!c.flag) {
    BeginWait(c.number);
    // The allowance keeps rounding in the clock from stretching the wait by another frame.
    return engine::Time::time() + 1e-9 >= waitEnd_;
  }
  // Drawn frames, counted by the frames' clock, whether the script runs once a frame or once a step.
  if (!waiting_) {
    waiting_ = true;
    waitStartFrame_ = engine::Time::frameCount();
  }
  // `wait 3` begun at frame 10 ends once the count is 13, and `wait 0` passes at once.
  return engine::Time::frameCount() - waitStartFrame_ >= int(c.number);
}

// Null means that the failure has already been recorded, so callers just return false.
engine::Button* HeadlessScript::ButtonToTap(const ScriptCommand& c) {
  engine::Button* button = TappableButton(c.name);
  if (!button) Fail(c, "no tappable button \"" + c.name + "\" on the screen");
  return button;
}

// Presses, releases and taps go through the pointer path, as a finger would: they take effect in
// the next frame's input pass.
bool HeadlessScript::QueuePointer(const ScriptCommand& c, bool down) {
  engine::Button* button = ButtonToTap(c);
  if (!button) return false;
  engine::PointerEvent e;
  e.type = down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
  e.position = button->ScreenCenter();
  engine::Input::QueuePointer(e);
  return true;
}

bool HeadlessScript::RunPress(const ScriptCommand& c) { return QueuePointer(c, true); }

// The button is looked up anew, so the release fails if the button has stopped being tappable
// since the press.
bool HeadlessScript::RunRelease(const ScriptCommand& c) { return QueuePointer(c, false); }

bool HeadlessScript::RunTap(const ScriptCommand& c) {
  engine::Button* button = ButtonToTap(c);
  if (!button) return false;
  engine::Input::QueueTap(button->ScreenCenter());
  return true;
}

// The shared first half of choosing and typing, called once per check with `open` freshly measured
// by the caller. The first call queues the tap and returns false, later calls return false while
// the widget is closed, and true tells the caller to go on with its second half.
bool HeadlessScript::TapAndWaitOpen(const ScriptCommand& c, engine::Selectable* widget, const char* what, bool open) {
  // Tested on every call, since the caller finds the widget by name each time and it may have gone
  // during the wait.
  if (!widget) return Fail(c, "no active " + std::string(what) + " \"" + c.name + "\"");
  if (!waiting_) {
    if (!widget->IsTappable()) {
      return Fail(c, "\"" + c.name + "\" cannot be tapped");
    }
    waiting_ = true;
    framesLeft_ = kWidgetFrames;
    engine::Input::QueueTap(widget->ScreenCenter());
    return false;
  }
  if (!open) {
    // The counter is compared before it drops: starting from 5, five checks may find the widget
    // closed and the sixth fails.
    if (framesLeft_-- <= 0) Fail(c, "\"" + c.name + "\" did not open after the tap");
    return false;
  }
  return true;
}

bool HeadlessScript::RunChoose(const ScriptCommand& c) {
  engine::Dropdown* dropdown = NamedWidget<engine::Dropdown>(c.name);
  // The arguments are evaluated before the callee can test for null, hence the guard on
  // isExpanded. Once the call returns true the pointer is known to be set.
  if (!TapAndWaitOpen(c, dropdown, "dropdown", dropdown && dropdown->isExpanded())) return false;
  // Options count from 0: with three of them, 0 to 2 are accepted and 3 fails.
  if (c.number >= double(dropdown->options.size())) {
    return Fail(c, "\"" + c.name + "\" has " + std::to_string(dropdown->options.size()) + " options");
  }
  engine::Input::QueueTap(dropdown->OptionScreenCenter(int(c.number)));
  return true;
}

bool HeadlessScript::RunType(const ScriptCommand& c) {
  engine::InputField* input = NamedWidget<engine::InputField>(c.name);
  if (!TapAndWaitOpen(c, input, "text input", input && input->isFocused())) return false;
  // Reached only once the field reports the focus, so the text is not queued ahead of the tap that
  // gives it.
  engine::Input::QueueText(c.text);
  return true;
}

bool HeadlessScript::RunKey(const ScriptCommand& c) {
  // 'C' lies 2 past 'A' and so becomes Key::A + 2, which needs the letter keys to be consecutive
  // in the enum. ReadKey has already limited the name to F1 or one capital.
  const engine::Key key = c.name == "F1" ? engine::Key::F1 : engine::Key(int(engine::Key::A) + (c.name[0] - 'A'));
  // Down in one frame, up in the next.
  if (!waiting_) {
    waiting_ = true;
    engine::Input::QueueKey(key, true);
    return false;
  }
  engine::Input::QueueKey(key, false);
  return true;
}

// The caller works out `met` afresh on each call, and it is tested before the deadline, so a
// condition met just as the time runs out still counts. With a limit of 0 it gets a single check.
// `why` is a callable so that the message is built only on failure, from the state at that moment.
template <class Why>
bool HeadlessScript::WaitUntil(const ScriptCommand& c, bool met, const Why& why) {
  BeginWait(c.number);
  if (met) return true;
  if (engine::Time::time() >= waitEnd_) Fail(c, why());
  return false;
}

bool HeadlessScript::RunWaitFor(const ScriptCommand& c) {
  return WaitUntil(c, TappableButton(c.name) != nullptr, [&] { return "\"" + c.name + "\" never became tappable"; });
}

bool HeadlessScript::RunWaitForReload(const ScriptCommand& c) {
  // Has to come before WaitUntil, which sets waiting_. The count taken here is the baseline, so a
  // load that completed before this command began does not satisfy it.
  if (!waiting_) sceneLoads_ = engine::Runtime::Get().sceneLoadCount();
  return WaitUntil(c, engine::Runtime::Get().sceneLoadCount() != sceneLoads_,
                   [] { return std::string("the scene was not loaded again"); });
}

// Hands the outcome straight to the game manager instead of playing for it; `flag` is true for
// `win`.
bool HeadlessScript::RunFinish(const ScriptCommand& c) {
  if (!GameManager::Instance) return Fail(c, "no game manager to finish the level");
  GameManager::Instance->PlayerFinishedLevel(c.flag, true);
  return true;
}

bool HeadlessScript::RunExpectPreset(const ScriptCommand& c) {
  if (GameManager::Instance && GameManager::Instance->currentColorPresetIndex() == int(c.number)) return true;
  return Fail(c, "the colour preset in use is " +
                 (GameManager::Instance ? std::to_string(GameManager::Instance->currentColorPresetIndex()) : "none") +
                 ", not " + std::to_string(int(c.number)));
}

bool HeadlessScript::RunExpectText(const ScriptCommand& c) {
  const engine::Text* text = ComponentOn<engine::Text>(c.name);
  if (!text) return Fail(c, "no active text \"" + c.name + "\"");
  if (text->text != c.text) return Fail(c, "\"" + c.name + "\" shows \"" + text->text + "\", not \"" + c.text + "\"");
  return true;
}

bool HeadlessScript::RunExpectLevel(const ScriptCommand& c) {
  if (!GameManager::Instance) return Fail(c, "no game manager");
  const LoadedLevelProperties& level = GameManager::Instance->currentLevelProperties();
  if (level.Name == c.name && level.currentLevelNumber == int(c.number)) return true;
  return Fail(c, "playing \"" + level.Name + "\" number " + std::to_string(level.currentLevelNumber) + ", not \"" + c.name +
                 "\" number " + std::to_string(int(c.number)));
}

bool HeadlessScript::RunWaitForShown(const ScriptCommand& c) {
  return WaitUntil(c, Shown(c.name), [&] { return "\"" + c.name + "\" was never shown"; });
}

bool HeadlessScript::RunExpectFill(const ScriptCommand& c) {
  const engine::Image* image = ComponentOn<engine::Image>(c.name);
  if (!image) return Fail(c, "no active image \"" + c.name + "\"");
  // Both ends belong to the range: a fill of 0.5 passes for 0.5 to 1.
  if (!(image->fillAmount < c.number || image->fillAmount > c.upper)) return true;
  return Fail(c, "\"" + c.name + "\" is filled to " + std::to_string(image->fillAmount) + ", not within [" +
                 std::to_string(c.number) + ", " + std::to_string(c.upper) + "]");
}

bool HeadlessScript::RunExpectPhase(const ScriptCommand& c) {
  if (!LevelLogic::Instance) return Fail(c, "no level");
  if (LevelLogic::Instance->CurrentCameraState == *PhaseNamed(c.name)) return true;
  return Fail(c, std::string("the level is in phase ") + PhaseName(LevelLogic::Instance->CurrentCameraState) + ", not " + c.name);
}

bool HeadlessScript::RunWaitForPhase(const ScriptCommand& c) {
  // A missing level counts as not reached yet, so this wait may begin before a level exists,
  // whereas expect-phase fails at once.
  const bool reached = LevelLogic::Instance && LevelLogic::Instance->CurrentCameraState == *PhaseNamed(c.name);
  return WaitUntil(c, reached, [&] {
    return std::string("the level never reached phase ") + c.name + " (it is in " +
           (LevelLogic::Instance ? PhaseName(LevelLogic::Instance->CurrentCameraState) : "no level") + ")";
  });
}

bool HeadlessScript::RunExpectOnScreen(const ScriptCommand& c) {
  std::vector<engine::GameObject*> objects;
  ObjectsNamed(c.name, objects);
  // Without this test a misspelt name would pass, as the loop below would have nothing to check.
  if (objects.empty()) return Fail(c, "no active object \"" + c.name + "\"");
  // Every match has to be in view, and the first that is not ends the check. The message gives the
  // object's own name, since a pattern such as "Car*" would not tell which one failed.
  for (engine::GameObject* object : objects) {
    if (const std::string why = WhyNotOnScreen(*object); !why.empty()) {
      return Fail(c, "\"" + object->name() + "\" " + why);
    }
  }
  return true;
}

// This only places the request with the render module; the script moves on without waiting for the
// picture.
bool HeadlessScript::RunScreenshot(const ScriptCommand& c) {
  auto* render = engine::Runtime::Get().FindModule<engine::RenderModule>();
  if (!render) return Fail(c, "screenshots need a window or offscreen mode, not --headless");
  render->RequestScreenshot(c.name);
  return true;
}

bool HeadlessScript::RunLog(const ScriptCommand& c) {
  engine::Log::Info("script: " + c.name);
  return true;
}
