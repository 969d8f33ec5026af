/*
 * Keeps up to a set number of child processes alive, one per index, and turns each wait status
 * into a plain record for the caller. The parent alternates between forking until its slots are
 * full and blocking until a child ends, and a map from process id to index ties the two halves
 * together. A child leaves through _exit instead of returning into the parent's loop.
 */
#include "app/forked_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <map>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

std::string ForkedEnd::Why() const {
  if (!started) return "could not start the run's process";
  if (!exited) return fmt::format("the run crashed (signal {})", status);
  return status == 0 ? std::string() : fmt::format("the run failed (exit status {})", status);
}

void RunForked(std::size_t count, int jobs, const std::function<int(std::size_t)>& run,
               const std::function<void(std::size_t, const ForkedEnd&)>& ended) {
  jobs = std::max(jobs, 1);  // none at once would start nothing and wait for ever
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && int(running.size()) < jobs) {
      const std::size_t index = next++;
      // Whatever this process has buffered is written once, not again by every child.
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        int status = 1;
        try {
          status = run(index);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "bedlam: %s\n", e.what());
        }
        // _exit skips the stdio flush that exit would do, so the child's own output has to be
        // pushed out here.
        std::fflush(nullptr);
        _exit(status);
      }
      if (pid < 0) {
        ended(index, ForkedEnd{});
        continue;
      }
      running[pid] = index;
    }
    // If every fork of this round failed there is no child to wait for.
    if (running.empty()) continue;
    int status = 0;
    pid_t pid = -1;
    while ((pid = waitpid(-1, &status, 0)) < 0 && errno == EINTR) {
    }
    if (pid < 0) {
      // The runs were reaped behind this loop's back: none can say how it ended.
      for (const auto& [lost, index] : running) ended(index, ForkedEnd{});
      running.clear();
      continue;
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;  // a process the caller started itself
    const std::size_t index = it->second;
    running.erase(it);
    ForkedEnd end;
    end.started = true;
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    ended(index, end);
  }
}

void RedirectOutput(const std::string& outPath, const std::string& errPath) {
  std::fflush(nullptr);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // One path means one shared descriptor: opening the file twice would give two offsets, and
  // output and errors would overwrite each other.
  const int err = errPath == outPath ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  if (out >= 0) close(out);
  if (err >= 0 && err != out) close(err);
}
