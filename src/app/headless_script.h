#pragma once
// Timed input for headless (and window) runs, so a playthrough can be replayed from a file and checked.
// One command a line; '#' starts a comment. Seconds are game seconds, so a slow machine waits
// longer in real time but the game sees the same run.
//
//   wait 30 frames | wait 1.5 seconds     let the game run
//   press [Button] | release [Button]     press or release a button (default: the big button)
//   tap Button                            press, release and click a button on the current screen
//   choose Dropdown N                     open a dropdown and tap its option N (0 is the first)
//   type InputField "text"                focus a text input and type into it
//   key C                                 press and release a key (a letter A-Z or F1)
//   wait-for Button [S]                   wait (at most S seconds, default 10) until it can be tapped
//   wait-for-reload [S]                   wait (at most S seconds, default 10) until the scene loads again
//   finish win|lose                       test aid: end the level with that outcome at once
//   expect-preset N                       the colour preset in use (0 is the first)
//   expect-text Object "text"             the text shown by the object's Text
//   expect-level "Template name" N        the level being played and its number
//   wait-for-shown Object [S]             wait (at most S seconds, default 10) until the object is
//                                         active and drawn (an enabled, visible graphic on an enabled canvas)
//   expect-fill Object MIN MAX            the fill amount of the object's image lies in [MIN, MAX]
//   expect-phase Phase                    the level's phase (Walk, PlayersReachedFinish, VictimWasThrown,
//                                         VictimEnteredWater, VictimGotUp)
//   wait-for-phase Phase [S]              wait (at most S seconds, default 10) until the level is in that phase
//   expect-on-screen Object               the object (every active object so named; "Name*" for every
//                                         name that begins so) is drawn and its middle inside the view
//   screenshot FILE.png                   write the next rendered frame (window or offscreen mode)
//   log text                              write a line to the log
//
// Buttons and objects are found by object name among the active ones; a button can be tapped
// when its object is active, its canvas is enabled, it is interactable and nothing covers its centre. Presses, releases and
// taps go through the pointer path at the button's centre, so they reach the game in the next
// frame exactly as a finger would.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Selectable;
}  // namespace engine

class HeadlessScript;

struct ScriptCommand {
  // What the command does when it runs: true when it is finished.
  bool (HeadlessScript::*run)(const ScriptCommand&) = nullptr;
  std::string name;   // button or object name, template name, log text
  std::string text;   // expected text
  double number = 0;  // frames, seconds, level number, timeout, lowest fill
  bool flag = false;  // finish: win; wait: in frames
  int line = 0;
  double upper = 0;   // highest fill
};

class HeadlessScript {
 public:
  static constexpr const char* kBigButton = "BigButton";

  // Parses a script; on a bad line returns nothing and names the line in `error`.
  static std::optional<HeadlessScript> Parse(const std::string& text, std::string& error);
  static std::optional<HeadlessScript> Load(const std::string& path, std::string& error);

  // Runs commands until one has to wait; call once before every frame, or (as the game does, so
  // that a wait in seconds ends on the very step it names) at the start of every step.
  void BeforeFrame();
  bool done() const { return next_ >= commands_.size() || failed(); }
  bool failed() const { return !failure_.empty(); }
  // "line N: what went wrong".
  const std::string& failure() const { return failure_; }
  const std::vector<ScriptCommand>& commands() const { return commands_; }

 private:
  // A command word: how many words its line has (the word included), how the rest is read and
  // what runs it. The table of them is in the source, in the order of the list above.
  struct Command;
  static const Command kCommands[];

  // One per command word; each returns true when its command is finished.
  bool RunWait(const ScriptCommand& c);
  bool RunPress(const ScriptCommand& c);
  bool RunRelease(const ScriptCommand& c);
  bool RunTap(const ScriptCommand& c);
  bool RunChoose(const ScriptCommand& c);
  bool RunType(const ScriptCommand& c);
  bool RunKey(const ScriptCommand& c);
  bool RunWaitFor(const ScriptCommand& c);
  bool RunWaitForReload(const ScriptCommand& c);
  bool RunFinish(const ScriptCommand& c);
  bool RunExpectPreset(const ScriptCommand& c);
  bool RunExpectText(const ScriptCommand& c);
  bool RunExpectLevel(const ScriptCommand& c);
  bool RunWaitForShown(const ScriptCommand& c);
  bool RunExpectFill(const ScriptCommand& c);
  bool RunExpectPhase(const ScriptCommand& c);
  bool RunWaitForPhase(const ScriptCommand& c);
  bool RunExpectOnScreen(const ScriptCommand& c);
  bool RunScreenshot(const ScriptCommand& c);
  bool RunLog(const ScriptCommand& c);

  // The button a pointer command acts on, or nothing after a failure.
  engine::Button* ButtonToTap(const ScriptCommand& c);
  bool QueuePointer(const ScriptCommand& c, bool down);
  // Taps a dropdown or text input once, then waits a few frames at most until `open` says it
  // answered; true once it has.
  bool TapAndWaitOpen(const ScriptCommand& c, engine::Selectable* widget, const char* what, bool open);
  // Records the failure of the command; false, for its handler to return.
  bool Fail(const ScriptCommand& c, const std::string& message);
  // Starts the current command's wait of `seconds` (once; later calls keep it).
  void BeginWait(double seconds);
  // Waits at most the command's number of seconds (counted from the first call) for `met`; once
  // they are over, fails with why().
  template <class Why>
  bool WaitUntil(const ScriptCommand& c, bool met, const Why& why);

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  // Progress of the current wait.
  bool waiting_ = false;
  int framesLeft_ = 0;
  int waitStartFrame_ = 0;
  double waitEnd_ = 0.0;
  int sceneLoads_ = 0;
  std::string failure_;
};
