/*
 * Records a level's input with its starting conditions and writes it out when the scene unloads,
 * or plays such a record back and captures the end state for comparison. Both modes share the
 * hooks: SceneLoaded opens a level, FixedStep notes phases and the outcome, SceneUnloading closes
 * it, and levelOpen_ gates what happens between. While recording, the Applied callbacks append to
 * replay_.events. While playing, replay_ stays untouched as the expectation, InputEvents feeds its
 * events in, and the result goes into ended_.
 */
#include "game/replay/replay_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/content/content_identity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/screen.h"
#include "engine/platform/data_folder.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "game/level/level_logic.h"
#include "game/replay/level_state_hash.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kReplayPrefix = "replay-";
constexpr const char* kKeptPrefix = "kept-";

// Gives an empty string for a missing file, for something other than a regular file and for one
// above 1048576 bytes. A failed size query returns the largest unsigned value, so it ends in the
// same branch.
std::string ReadWhole(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > Replay::kMostSaveBytes) return "";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "20261225-131500-000042": the wall clock only names files; nothing in a level reads it.
std::string Stamp() {
  // The counter tells apart names made within one second. The fields are zero-padded to a fixed
  // width, so sorting names as text follows the clock, which Prune relies on.
  static int sequence = 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%06d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ++sequence % 1000000);
  return text;
}

std::string Describe(const std::vector<ReplayPhase>& phases) {
  std::string s;
  for (const ReplayPhase& p : phases) s += (s.empty() ? "" : ", ") + p.phase + " at step " + std::to_string(p.step);
  return s.empty() ? "none" : s;
}

}  // namespace

ReplaySession::ReplaySession(Mode mode) : mode_(mode) { engine::Input::SetListener(this); }

// Input has held a pointer to this object since construction, so it must be cleared before the
// object goes.
ReplaySession::~ReplaySession() { engine::Input::SetListener(nullptr); }

std::unique_ptr<ReplaySession> ReplaySession::Recording(std::string folder) {
  std::unique_ptr<ReplaySession> session(new ReplaySession(Mode::Record));
  session->folder_ = std::move(folder);
  return session;
}

std::unique_ptr<ReplaySession> ReplaySession::Playing(Replay replay) {
  std::unique_ptr<ReplaySession> session(new ReplaySession(Mode::Play));
  session->replay_ = std::move(replay);
  return session;
}

// With startStep 300 and a step count of 312 this is 12. Playback sets the counter back to
// startStep, so a given step of the level has the same number in both modes.
long long ReplaySession::Step() const { return engine::Time::stepCount() - replay_.startStep; }

void ReplaySession::SceneLoaded() {
  ++loads_;
  lastPhase_ = -1;
  outcomeStep_ = -1;
  engine::Time::State& t = engine::Time::state();
  if (mode_ == Mode::Play) {
    if (loads_ > 1) return;  // the replayed level was left: nothing more is replayed
    // The level starts where it started when it was recorded: same seed, same clock, same screen.
    engine::Random::InitState(replay_.seed);
    t.fixedTime = t.time = replay_.startTime;
    t.stepCount = replay_.startStep;
    engine::Screen::SetSize(replay_.screenWidth, replay_.screenHeight);
    lastWidth_ = replay_.screenWidth;
    lastHeight_ = replay_.screenHeight;
    nextEvent_ = 0;
    levelOpen_ = true;
    return;
  }
  replay_ = Replay{};
  replay_.content = engine::ContentIdentity();
  replay_.seed = engine::Random::NextSeed();
  engine::Random::InitState(replay_.seed);
  replay_.startTime = t.fixedTime;
  replay_.startStep = t.stepCount;
  replay_.save = ReadWhole(SaveSystem::FilePath());
  replay_.screenWidth = lastWidth_ = engine::Screen::width();
  replay_.screenHeight = lastHeight_ = engine::Screen::height();
  replay_.events.reserve(256);
  levelOpen_ = true;
}

// Reads the live level, so it has to run before the scene's objects are gone. Without a
// GameManager the outcome is "none", and the level's name and number stay as `into` already had
// them.
void ReplaySession::TakeEnd(Replay& into) const {
  into.steps = Step();
  into.hash = LevelStateHash();
  into.outcome = "none";
  if (GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished)
    into.outcome = GameManager::Instance->currentLevelProperties().Player_Won ? "won" : "lost";
  into.outcomeStep = outcomeStep_;
  if (GameManager::Instance) {
    into.level = GameManager::Instance->currentLevelProperties().Name;
    into.levelNumber = GameManager::Instance->currentLevelProperties().currentLevelNumber;
  }
}

void ReplaySession::SceneUnloading() {
  if (!levelOpen_) return;
  levelOpen_ = false;
  if (mode_ == Mode::Play) {
    if (!ended_) {
      // The copy carries over the fields TakeEnd does not set. The phases must be replaced by the
      // observed ones, or Compare would match the recording with itself.
      ended_ = replay_;
      ended_->phases = phasesSeen_;
      TakeEnd(*ended_);
    }
    return;
  }
  // A scene without a level (a showcase) leaves nothing worth replaying.
  if (!LevelLogic::Instance && !GameManager::Instance) return;
  TakeEnd(replay_);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string path = folder_ + "/" + kReplayPrefix + Stamp() + ".json";
  std::string error;
  if (!Write(replay_, path, error)) {
    engine::Log::Warning("the level's replay is not kept: " + error);
    return;
  }
  lastWritten_ = path;
  Prune();
}

std::string ReplaySession::KeepCurrent(std::string& error) {
  if (mode_ != Mode::Record || !levelOpen_) {
    error = "no level is being recorded";
    return "";
  }
  // Works on a copy, so recording goes on and the regular replay is still written at unload. The
  // different file prefix is what keeps Prune from counting or deleting this one.
  Replay now = replay_;
  TakeEnd(now);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string path = folder_ + "/" + kKeptPrefix + Stamp() + ".json";
  if (!Write(now, path, error)) return "";
  return path;
}

bool ReplaySession::Write(const Replay& replay, const std::string& path, std::string& error) const {
  // Writing beside the target and then renaming keeps a half-written replay from appearing under
  // `path`. The inner scope closes the stream before the rename.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << ReplayToJson(replay);
    if (!out.flush()) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    // The message is built before the cleanup, because fs::remove overwrites ec.
    error = "cannot write " + path + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  engine::DataFolder::Persist();
  return true;
}

void ReplaySession::Prune() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Picks out finished automatic replays: kept files fail the prefix test and leftover
    // temporaries fail the ".json" test.
    if (name.starts_with(kReplayPrefix) && name.ends_with(".json")) names.push_back(name);
  }
  if (names.size() <= kKept) return;
  std::sort(names.begin(), names.end());  // oldest first: the names begin with the time
  // With 23 names and kKept at 20, i takes 0, 1 and 2, so the three oldest go.
  for (std::size_t i = 0; i + kKept < names.size(); ++i) fs::remove(folder_ + "/" + names[i], ec);
}

void ReplaySession::InputEvents() {
  if (mode_ != Mode::Play || !levelOpen_) return;
  const long long step = Step();
  // Events must be in step order, as the loop stops at the first one still to come. With events at
  // steps 12 and 40, step 12 queues the first and leaves nextEvent_ at 1. The `<=` also delivers
  // an event whose step has already passed.
  for (; nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].step <= step; ++nextEvent_) {
    const ReplayEvent& e = replay_.events[nextEvent_];
    switch (e.kind) {
      case ReplayEvent::Kind::Key: engine::Input::QueueKey(engine::Key(e.a), e.b != 0); break;
      case ReplayEvent::Kind::Text: engine::Input::QueueText(e.text); break;
      case ReplayEvent::Kind::PointerDown:
      case ReplayEvent::Kind::PointerUp: {
        engine::PointerEvent p;
        p.type = e.kind == ReplayEvent::Kind::PointerDown ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
        p.pointerId = e.a;
        p.position = {e.x, e.y};
        engine::Input::QueuePointer(p);
        break;
      }
      case ReplayEvent::Kind::Screen: engine::Screen::SetSize(e.a, e.b); break;
    }
  }
}

void ReplaySession::FixedStep() {
  if (!levelOpen_) return;
  // Keeps the first step that finds the level finished; a negative value means none has yet.
  if (outcomeStep_ < 0 && GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished)
    outcomeStep_ = Step();
  if (LevelLogic::Instance) {
    const int phase = int(LevelLogic::Instance->CurrentCameraState);
    if (phase != lastPhase_) {
      lastPhase_ = phase;
      const char* name = LevelLogic::PhaseName(LevelLogic::Instance->CurrentCameraState);
      (mode_ == Mode::Record ? replay_.phases : phasesSeen_).push_back({name ? name : "?", Step()});
    }
  }
  // The size is polled, so several changes between two fixed steps become one event with the last
  // size.
  if (mode_ == Mode::Record && (engine::Screen::width() != lastWidth_ || engine::Screen::height() != lastHeight_)) {
    lastWidth_ = engine::Screen::width();
    lastHeight_ = engine::Screen::height();
    ReplayEvent e;
    e.step = Step();
    e.kind = ReplayEvent::Kind::Screen;
    e.a = lastWidth_;
    e.b = lastHeight_;
    replay_.events.push_back(e);
  }
}

void ReplaySession::KeyApplied(engine::Key key, bool down) {
  // The mode test here and in the two callbacks below keeps input applied during playback from
  // being appended to the list InputEvents walks.
  if (mode_ != Mode::Record || !levelOpen_) return;
  ReplayEvent e;
  e.step = Step();
  e.kind = ReplayEvent::Kind::Key;
  e.a = int(key);
  e.b = down ? 1 : 0;
  replay_.events.push_back(e);
}

void ReplaySession::TextApplied(const std::string& utf8) {
  if (mode_ != Mode::Record || !levelOpen_) return;
  ReplayEvent e;
  e.step = Step();
  e.kind = ReplayEvent::Kind::Text;
  e.text = utf8.substr(0, Replay::kMostTextBytes);
  replay_.events.push_back(std::move(e));
}

void ReplaySession::PointerApplied(const engine::PointerEvent& event) {
  if (mode_ != Mode::Record || !levelOpen_) return;
  ReplayEvent e;
  e.step = Step();
  e.kind = event.type == engine::PointerEvent::Type::Down ? ReplayEvent::Kind::PointerDown : ReplayEvent::Kind::PointerUp;
  e.a = event.pointerId;
  e.x = event.position.x;
  e.y = event.position.y;
  replay_.events.push_back(e);
}

std::string ReplaySession::Compare() {
  if (!ended_) {
    ended_ = replay_;
    ended_->phases = phasesSeen_;
    TakeEnd(*ended_);
    // Closing the level makes a later unload return early and leave the captured end as it is.
    levelOpen_ = false;
  }
  const Replay& got = *ended_;
  std::string differs;
  if (got.steps != replay_.steps)
    differs += "it ran " + std::to_string(got.steps) + " steps, not " + std::to_string(replay_.steps) + "; ";
  if (got.outcome != replay_.outcome) differs += "its outcome is " + got.outcome + ", not " + replay_.outcome + "; ";
  if (got.outcomeStep != replay_.outcomeStep)
    differs += "its outcome came in step " + std::to_string(got.outcomeStep) + ", not " + std::to_string(replay_.outcomeStep) + "; ";
  if (got.phases != replay_.phases)
    differs += "its phases are " + Describe(got.phases) + ", not " + Describe(replay_.phases) + "; ";
  if (got.hash != replay_.hash) differs += "its end state hashes to " + got.hash + ", not " + replay_.hash + "; ";
  // Each clause ends in "; ", so the last two characters go. An empty string means a match and has
  // nothing to cut.
  if (!differs.empty()) differs.resize(differs.size() - 2);
  return differs;
}
