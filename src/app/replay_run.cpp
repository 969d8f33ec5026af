/*
 * Sets up a run's replay module and reports on a played-back run. A playback is loaded and checked
 * against the current content, given its own data folder and save, and only then handed to the
 * runtime; a normal run just gets a recording module. The runtime owns the module in both cases,
 * and callers keep a plain pointer to it for ReportReplay or ListenForKeepReplay.
 */
#include "app/replay_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/content_identity.h"
#include "engine/core/log.h"
#include "engine/input/game_keys.h"
#include "engine/platform/data_folder.h"
#include "game/core/save_system.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder for a replay's save, so the player's own is never touched.
bool FreshDataFolder(std::string& path, std::string& error) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec) / "bedlam-replay";
  fs::create_directories(base, ec);
  for (int i = 0; i < 1000; ++i) {
    const fs::path candidate = base / (std::to_string(::getpid()) + "-" + std::to_string(i));
    // create_directory returns true only when it made the folder itself, so an existing one,
    // perhaps left by an earlier process with the same id, is passed over and the next number is
    // tried.
    if (fs::create_directory(candidate, ec)) {
      path = candidate.string();
      return true;
    }
  }
  error = "cannot make a data folder for the replay below " + base.string();
  return false;
}

}  // namespace

bool AddReplaySession(const AppOptions& options, engine::Runtime& runtime, ReplaySession*& session,
                      std::string& error, int& exitCode) {
  if (options.replay.empty()) {
    auto recording = ReplaySession::Recording(engine::DataFolder::Path() + "/replays");
    // The pointer is taken before the move empties the unique_ptr, and it is good only as long as
    // the runtime keeps the module.
    session = recording.get();
    runtime.AddModule(ReplaySession::kPriority, std::move(recording));
    return true;
  }
  // Set ahead of the checks so each failing return below carries it. Success leaves it at 2 as
  // well, so callers should read it only after false.
  exitCode = 2;
  auto replay = LoadReplay(options.replay, error);
  if (!replay) return false;
  if (replay->content != engine::ContentIdentity()) {
    error = "the replay \"" + options.replay + "\" was recorded with other content (" + replay->content +
            "; this content is " + engine::ContentIdentity() + "): it cannot be played back here";
    return false;
  }
  std::string folder;
  if (!FreshDataFolder(folder, error)) return false;
  // The order matters: the folder is switched and the save path refreshed before FilePath is asked
  // for, so the recorded save is written to the new folder.
  engine::DataFolder::SetPath(folder);
  SaveSystem::RefreshPath();
  // The temporary stream closes at the end of this statement, so the save is complete on disk
  // before the game starts. An empty save writes no file.
  if (!replay->save.empty()) std::ofstream(SaveSystem::FilePath(), std::ios::binary) << replay->save;
  std::printf("replay: %s, level %d \"%s\", %lld steps, from the data folder %s\n", options.replay.c_str(),
              replay->levelNumber, replay->level.c_str(), replay->steps, folder.c_str());
  auto playing = ReplaySession::Playing(std::move(*replay));
  session = playing.get();
  // The step limit comes from the session because replay has been moved from by now.
  runtime.stepLimit = session->endStep();
  runtime.AddModule(ReplaySession::kPriority, std::move(playing));
  return true;
}

// Call it once the playback has ended, since ended() is dereferenced. In a window, a result of 1
// also ends the run before any screenshot is written.
int ReportReplay(const AppOptions& options, ReplaySession& session) {
  const std::string differs = session.Compare();
  const Replay& got = *session.ended();
  if (!differs.empty()) {
    std::fprintf(stderr, "bedlam: the replay %s did not end as recorded: %s\n", options.replay.c_str(), differs.c_str());
    return 1;
  }
  std::printf("replay: the same end: outcome %s after %lld steps, %zu phases, end state %s\n", got.outcome.c_str(),
              got.steps, got.phases.size(), got.hash.c_str());
  return 0;
}

void ListenForKeepReplay(ReplaySession& session) {
  // The listener holds a reference to the session, so the session has to outlive any key press
  // that reaches it. A failed keep gives an empty path and only a warning; play goes on.
  engine::GameKeys::keepReplay().AddListener([&session] {
    std::string error;
    const std::string path = session.KeepCurrent(error);
    if (path.empty()) engine::Log::Warning("no replay kept: " + error);
    else engine::Log::Info("replay kept: " + path);
  });
}
