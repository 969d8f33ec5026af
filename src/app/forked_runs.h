#pragma once
// Many independent runs of the game (bot levels, report runs), each in a process forked from
// this one: a run cannot see another's state (the game's singletons, its assets, its random
// stream), so each ends the same however many run at once, and the cores play them side by side.
#include <cstddef>
#include <functional>
#include <string>

// How a run's process ended.
struct ForkedEnd {
  bool started = false;  // false: the process could not be made
  bool exited = false;   // it returned (or called _exit) with `status`; else a signal ended it
  int status = 0;        // the exit status, or the signal's number
  bool Clean() const { return started && exited && status == 0; }
  // Why it failed: "the run crashed (signal 11)", "the run failed (exit status 1)", "could not
  // start the run's process"; empty for a clean end.
  std::string Why() const;
};

// Runs run(0) .. run(count - 1), each in a child process that exits with what `run` returns (an
// exception escaping it is printed as "bedlam: ..." and exits 1), at most `jobs` at once (at least
// one), started in index order. `ended(index, end)` runs in this process as each one ends, in the
// order they end. Call it before this process starts a thread (a sound's decoding, say): a child
// has only the thread that forked it, and would wait for ever on work the others were doing.
void RunForked(std::size_t count, int jobs, const std::function<int(std::size_t)>& run,
               const std::function<void(std::size_t, const ForkedEnd&)>& ended);

// In a run's process: its standard output and error go to these files from now on.
void RedirectOutput(const std::string& outPath, const std::string& errPath);
