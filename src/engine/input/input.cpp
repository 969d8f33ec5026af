/*
 * Input queued at any time is held back until the input pass, where it becomes the key states,
 * text and pointer events of that frame. The Queue methods write only to the queued half of one
 * shared InputState, and BeginFrame moves that into the half the queries read. Dispatch then turns
 * key presses and releases into GameKeys events, so it has to run after BeginFrame. Constructing
 * the module clears leftover input and the GameKeys listeners.
 */
#include "engine/input/input.h"

#include <array>

#include "engine/input/game_keys.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

struct KeyEvent {
  Key key;
  bool down;
};

// held lasts from frame to frame, while down and up mark changes within one frame.
struct InputState {
  std::array<bool, std::size_t(Key::Count)> held{};
  std::array<bool, std::size_t(Key::Count)> down{};
  std::array<bool, std::size_t(Key::Count)> up{};
  std::string text;
  std::vector<PointerEvent> pointers;
  glm::vec2 pointerPosition{0.0f};
  // Queued for the next frame.
  std::vector<KeyEvent> queuedKeys;
  std::string queuedText;
  std::vector<PointerEvent> queuedPointers;
  InputListener* listener = nullptr;
};

InputState& S() {
  static InputState s;
  return s;
}

// An out-of-range key maps to slot 0, that of Key::None, which QueueKey never lets through, so
// queries for it answer false.
std::size_t Index(Key key) { return std::size_t(key) < std::size_t(Key::Count) ? std::size_t(key) : 0; }

// Applies queued input and raises the keyboard map's events at the start of the input pass.
class InputModule : public EngineModule {
 public:
  InputModule() {
    Input::Reset();
    GameKeys::Reset();
  }
  void InputEvents() override {
    Input::BeginFrame();
    GameKeys::Dispatch();
  }
};

// Before the UI (300), so UI and components see this frame's input.
[[maybe_unused]] const bool registered = [] {
  Runtime::RegisterModule(290, [] { return std::make_unique<InputModule>(); });
  return true;
}();

}  // namespace

bool Input::GetKey(Key key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return S().up[Index(key)]; }
const std::string& Input::inputString() { return S().text; }
const std::vector<PointerEvent>& Input::pointerEvents() { return S().pointers; }
glm::vec2 Input::pointerPosition() { return S().pointerPosition; }

void Input::QueueKey(Key key, bool down) {
  if (key == Key::None || key >= Key::Count) return;
  S().queuedKeys.push_back({key, down});
}
void Input::QueueText(const std::string& utf8) { S().queuedText += utf8; }
void Input::QueuePointer(const PointerEvent& event) { S().queuedPointers.push_back(event); }
void Input::QueueTap(const glm::vec2& screenPosition, int pointerId) {
  QueuePointer({PointerEvent::Type::Down, pointerId, screenPosition});
  QueuePointer({PointerEvent::Type::Up, pointerId, screenPosition});
}

// Goes through the queue instead of clearing held, so the next frame reports each release through
// GetKeyUp.
void Input::QueueReleaseAll() {
  InputState& s = S();
  for (std::size_t i = 1; i < s.held.size(); ++i)
    if (s.held[i]) s.queuedKeys.push_back({Key(i), false});
}

void Input::SetListener(InputListener* listener) { S().listener = listener; }

void Input::BeginFrame() {
  InputState& s = S();
  s.down.fill(false);
  s.up.fill(false);
  // The listener hears queued events before they change held, key repeats included. It must not
  // queue input from these calls, since a push_back can invalidate the iterators of the loops.
  if (s.listener) {
    for (const KeyEvent& e : s.queuedKeys) s.listener->KeyApplied(e.key, e.down);
    if (!s.queuedText.empty()) s.listener->TextApplied(s.queuedText);
    const Runtime* runtime = Runtime::TryGet();
    if (!runtime || !runtime->paused())
      for (const PointerEvent& p : s.queuedPointers)
        if (p.type != PointerEvent::Type::Move) s.listener->PointerApplied(p);
  }
  // Events apply in order: Space down and up queued together from rest leave down and up both true
  // and held false, so a quick tap still registers.
  for (const KeyEvent& e : s.queuedKeys) {
    const std::size_t i = Index(e.key);
    if (e.down && !s.held[i]) s.down[i] = true;  // key repeat is not a new press
    if (!e.down && s.held[i]) s.up[i] = true;
    s.held[i] = e.down;
  }
  s.queuedKeys.clear();
  // Swapping and then clearing replaces last frame's text even when nothing was queued.
  s.text.swap(s.queuedText);
  s.queuedText.clear();
  s.pointers.swap(s.queuedPointers);
  s.queuedPointers.clear();
  // The last event from the mouse (0) or first finger (1) wins; without one the old position
  // stays.
  for (const PointerEvent& p : s.pointers)
    if (p.pointerId <= 1) s.pointerPosition = p.position;
}

// The listener and the last pointer position are kept.
void Input::Reset() {
  InputState& s = S();
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.text.clear();
  s.pointers.clear();
  s.queuedKeys.clear();
  s.queuedText.clear();
  s.queuedPointers.clear();
}

bool GameKeys::BigButtonHeld() { return Input::GetKey(Key::Space); }

void GameKeys::Dispatch() {
  State& s = state();
  if (Input::GetKeyDown(Key::Escape)) s.quit.Invoke();
  if (s.textEntry) return;
  // These switches come before the pause check, so they also work while paused.
  if (Input::GetKeyDown(Key::M)) s.soundSwitch.Invoke();
  if (Input::GetKeyDown(Key::N)) s.musicSwitch.Invoke();
  if (Input::GetKeyDown(Key::V)) s.hapticsSwitch.Invoke();
  if (const Runtime* runtime = Runtime::TryGet(); runtime && runtime->paused()) {
    // Letting go is always passed on, so a button held into the pause is not stuck after it.
    if (Input::GetKeyUp(Key::Space)) s.bigButtonUp.Invoke();
    return;
  }
  // Press goes out before release, so a tap within one frame arrives as a pair.
  if (Input::GetKeyDown(Key::Space)) s.bigButtonDown.Invoke();
  if (Input::GetKeyUp(Key::Space)) s.bigButtonUp.Invoke();
  if (Input::GetKeyDown(Key::Return)) s.mainButtonTap.Invoke();
  if (Input::GetKeyDown(Key::R)) s.restart.Invoke();
  if (Input::GetKeyDown(Key::F1)) s.debugPanel.Invoke();
  if (Input::GetKeyDown(Key::C)) s.screenshot.Invoke();
  if (Input::GetKeyDown(Key::H)) s.creativesHand.Invoke();
  if (Input::GetKeyDown(Key::K)) s.keepReplay.Invoke();
}

}  // namespace engine
