#include "engine/platform/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace {

// The log is kept below this size: a full one is moved to "analytics.jsonl.1" (replacing the one
// before) and a new one begun, so a game left running for years cannot fill the disk with it.
constexpr off_t kMaxAnalyticsBytes = 4 << 20;

// Opens the log for appending like the save is read: without blocking (a pipe in its place would
// hold the game up) and only as a regular file. -1 with `why` set otherwise.
int OpenLog(const std::string& path, std::string& why) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = std::strerror(errno);
      return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      why = "not a regular file";
      ::close(fd);
      return -1;
    }
    if (st.st_size < kMaxAnalyticsBytes) return fd;
    ::close(fd);
    if (std::rename(path.c_str(), (path + ".1").c_str()) != 0) {
      why = "full, and it cannot be moved aside: " + std::string(std::strerror(errno));
      return -1;
    }
  }
  why = "full";
  return -1;
}

void Append(const nlohmann::ordered_json& event) {
  std::string line = event.dump();
  Log::Info("analytics: " + line);
  line += '\n';
  // Opened per event: two events a level, and nothing is lost if the game is killed.
  const std::string path = Analytics::FilePath();
  std::string why;
  const int fd = OpenLog(path, why);
  if (fd < 0) {
    Log::Warning("ANALYTICS FILE COULD NOT BE OPENED!");
    Log::Info(path + ": " + why);
    return;
  }
  const bool ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
  if (::close(fd) != 0 || !ok) {
    Log::Warning("ANALYTICS EVENT WAS NOT WRITTEN!");
    return;
  }
  DataFolder::Persist();
}

}  // namespace

std::string Analytics::FilePath() { return DataFolder::Path() + "/analytics.jsonl"; }

void Analytics::GameStarted(const std::string& levelNumber) {
  nlohmann::ordered_json e;
  e["event"] = "level_started";
  e["level"] = levelNumber;
  e["time"] = Time::unscaledTime();
  Append(e);
}

void Analytics::GameFinished(bool levelCompleted, int score, const std::string& levelNumber) {
  nlohmann::ordered_json e;
  e["event"] = "level_finished";
  e["level"] = levelNumber;
  e["completed"] = levelCompleted;
  e["score"] = score;
  e["time"] = Time::unscaledTime();
  Append(e);
}

}  // namespace engine
