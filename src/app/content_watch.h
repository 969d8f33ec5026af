#pragma once
// Notices edits below a folder: a file added, removed, or changed in size or modification time
// since the last look. Polled by the window session a few times a second; a look at the game's
// few hundred content files costs well under a millisecond.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

class ContentWatch {
 public:
  explicit ContentWatch(std::string folder);
  // True when anything changed since the watch began or since the last call that said so; the
  // changed paths (relative to the folder) are in `changed`.
  bool Changed(std::string* changed = nullptr);

 private:
  using Stamp = std::pair<std::uintmax_t, std::filesystem::file_time_type>;
  std::map<std::string, Stamp> Look() const;

  std::string folder_;
  std::map<std::string, Stamp> seen_;
};
