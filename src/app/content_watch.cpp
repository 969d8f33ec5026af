/*
 * Finds edits by comparing two snapshots of a folder tree, each a map from relative path to size
 * and modification time. Look takes a snapshot, and Changed compares a new one with the last and
 * then keeps it.
 */
#include "app/content_watch.h"

#include <system_error>

namespace fs = std::filesystem;

// The first snapshot is the baseline. Look() reads folder_, so folder_ must stay declared before
// seen_.
ContentWatch::ContentWatch(std::string folder) : folder_(std::move(folder)), seen_(Look()) {}

std::map<std::string, ContentWatch::Stamp> ContentWatch::Look() const {
  std::map<std::string, Stamp> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const auto size = it->file_size(fileEc);
    const auto time = it->last_write_time(fileEc);
    // A file that vanishes during the scan is left out and so counts as removed.
    if (!fileEc) files[fs::relative(it->path(), folder_, fileEc).generic_string()] = {size, time};
  }
  return files;
}

bool ContentWatch::Changed(std::string* changed) {
  std::map<std::string, Stamp> now = Look();
  if (now == seen_) return false;
  if (changed) {
    changed->clear();
    auto note = [&](const std::string& path) { *changed += (changed->empty() ? "" : ", ") + path; };
    for (const auto& [path, stamp] : now)
      if (auto it = seen_.find(path); it == seen_.end() || it->second != stamp) note(path);
    for (const auto& [path, stamp] : seen_)
      if (!now.count(path)) note(path);
  }
  // Replaced only now, because both loops above need the old snapshot.
  seen_ = std::move(now);
  return true;
}
