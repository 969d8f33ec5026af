#pragma once
// Replays of the levels of a run, as an engine module. Recording (the game in a window, headless
// runs): every scene load starts a level's replay, reseeding the random generator with a seed of
// its own so the level can be played again on its own; input is recorded as it takes effect;
// the scene's unloading (the next level, the end of the run) writes the replay into the data
// folder's "replays" folder, where the newest kKept are kept. Playing back: the first scene
// starts from the replay's seed, clock and screen, the recorded input is fed in at its steps,
// and what the level reached is compared with what the replay says.
#include <memory>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/replay/replay_file.h"

class ReplaySession : public engine::EngineModule, public engine::InputListener {
 public:
  // Before the input module (290), so fed input takes effect in the same step.
  static constexpr int kPriority = 280;
  static constexpr std::size_t kKept = 20;

  // Records into `folder` (a data folder's "replays").
  static std::unique_ptr<ReplaySession> Recording(std::string folder);
  // Plays `replay` back.
  static std::unique_ptr<ReplaySession> Playing(Replay replay);
  ~ReplaySession() override;

  // Recording: writes the level being played, as far as it has come, as "kept-<time>.json" (never
  // pruned); its path, or empty with `error`.
  std::string KeepCurrent(std::string& error);
  // Recording: the path of the replay written last (empty before the first).
  const std::string& lastWritten() const { return lastWritten_; }

  // Playing back: the step at which the frames must stop, and whether the level has run them all.
  long long endStep() const { return replay_.startStep + replay_.steps; }
  bool finished() const { return ended_.has_value(); }
  // Playing back: takes the end state now if the level has not been left already; then empty
  // when it matches the replay, otherwise what differs.
  std::string Compare();
  const Replay& replay() const { return replay_; }
  // The end of the level being played back (or recorded), once taken.
  const std::optional<Replay>& ended() const { return ended_; }

  void SceneLoaded() override;
  void SceneUnloading() override;
  void InputEvents() override;
  void FixedStep() override;

  void KeyApplied(engine::Key key, bool down) override;
  void TextApplied(const std::string& utf8) override;
  void PointerApplied(const engine::PointerEvent& event) override;

 private:
  enum class Mode { Record, Play };
  explicit ReplaySession(Mode mode);

  long long Step() const;
  void TrackPhase();
  // The level's result as it stands now, into `into`.
  void TakeEnd(Replay& into) const;
  bool Write(const Replay& replay, const std::string& path, std::string& error) const;
  void Prune() const;

  Mode mode_;
  std::string folder_;
  Replay replay_;     // recording: the level being played; playing: the one played back
  bool levelOpen_ = false;
  int lastPhase_ = -1;
  long long outcomeStep_ = -1;
  int lastWidth_ = 0, lastHeight_ = 0;
  std::size_t nextEvent_ = 0;
  int loads_ = 0;
  std::vector<ReplayPhase> phasesSeen_;  // playing: the phases as they come again
  std::optional<Replay> ended_;
  std::string lastWritten_;
};
