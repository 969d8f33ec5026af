#pragma once
// What a run does with replays: a run that plays records every level into the data folder; a
// --replay run plays one back from a fresh data folder holding the replay's save, and says
// whether the level ended as it did when it was recorded.
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/runtime/runtime.h"
#include "game/replay/replay_session.h"

// Adds the replay module to `runtime`: playing options.replay back, or recording. False with
// `error` (and `exitCode`) when the replay cannot be played: unreadable, or made for other content.
bool AddReplaySession(const AppOptions& options, engine::Runtime& runtime, ReplaySession*& session,
                      std::string& error, int& exitCode);
// After a replay's frames: prints how it went; the exit code (0 the same end, 1 a different one).
int ReportReplay(const AppOptions& options, ReplaySession& session);
// The K key: keeps the current level's replay under its own name and says where.
void ListenForKeepReplay(ReplaySession& session);
