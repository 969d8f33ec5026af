#include "game/core/save_system.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_file.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "/savesData.json";
// No save is near this size; a bigger file is not the game's.
constexpr std::size_t kMaxSaveBytes = 1u << 20;

// Field tables that write a record to, and read it from, the file's JSON object.
class SaveWriter {
 public:
  explicit SaveWriter(const PlayerSavesData& data) : data_(data) {}
  template <class C, class M>
  SaveWriter& Field(const char* name, M C::*member) {
    out[name] = data_.*member;
    return *this;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();

 private:
  const PlayerSavesData& data_;
};

bool ReadMember(const nlohmann::json& j, int& out) {
  if (j.is_number_float()) {
    // Another writer may have written a count as 1234.0: a whole number is still that count.
    const double d = j.get<double>();
    if (!(d == std::floor(d) && d >= double(std::numeric_limits<int>::min()) &&
          d <= double(std::numeric_limits<int>::max())))
      return false;
    out = int(d);
    return true;
  }
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())) return false;
  } else if (j.is_number_integer()) {
    const std::int64_t v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  } else {
    return false;
  }
  out = j.get<int>();
  return true;
}

bool ReadMember(const nlohmann::json& j, bool& out) {
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool ReadMember(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

class SaveReader {
 public:
  SaveReader(const nlohmann::json& in, PlayerSavesData& data) : in_(in), data_(data) {}
  template <class C, class M>
  SaveReader& Field(const char* name, M C::*member) {
    if (auto it = in_.find(name); it != in_.end()) ok = ReadMember(*it, data_.*member) && ok;
    return *this;
  }
  bool ok = true;

 private:
  const nlohmann::json& in_;
  PlayerSavesData& data_;
};

std::string ToFileText(const PlayerSavesData& data) {
  SaveWriter writer(data);
  PlayerSavesData::Fields(writer);
  // A name with broken UTF-8 is saved with replacement characters rather than not at all.
  return writer.out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A folder, a link or anything but a regular file where the temporary file goes (left by a
// crash, an older version or a mistake) would fail every save: it is moved aside under a new
// name, kept rather than removed, and the save goes on.
void MoveAsideStaleTemporary(const fs::path& temp) {
  std::error_code ec;
  const auto status = fs::symlink_status(temp, ec);
  if (ec || !fs::exists(status) || fs::is_regular_file(status)) return;
  for (int n = 1; n <= 100; ++n) {
    fs::path aside = temp;
    aside += ".stale-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(temp, aside, ec);
    if (!ec) engine::Log::Info(temp.string() + " was in the way of the save and was moved to " + aside.string());
    return;
  }
}

// Writes the whole text to a temporary file in the target's folder and renames it over the
// target; on any failure the target is untouched and the temporary file is removed.
bool ReplaceFile(const fs::path& target, const std::string& text, std::string& why) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);  // the data folder may have been removed
  if (fs::is_directory(target, ec)) {
    why = "a folder is in the save file's place";
    return false;
  }
  fs::path temp = target;
  temp += ".tmp";
  MoveAsideStaleTemporary(temp);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    why = std::string("cannot create ") + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
#if defined(__unix__) || defined(__APPLE__)
  // On the device before the rename: otherwise a power loss could still leave an empty file.
  ok = ok && fsync(fileno(f)) == 0;
#endif
  ok = std::fclose(f) == 0 && ok;
  if (!ok) why = std::string("cannot write ") + temp.string() + ": " + std::strerror(errno);
  if (ok) {
    fs::rename(temp, target, ec);
    ok = !ec;
    if (!ok) why = "cannot replace the save file: " + ec.message();
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

using ReadResult = engine::FileRead;

// Reads the save file's whole text: only a regular file of at most kMaxSaveBytes, opened without
// blocking, so a pipe put in its place cannot hold up the start.
ReadResult ReadSaveFile(const std::string& path, std::string& text, std::string& why) {
  return engine::ReadBoundedFile(path, kMaxSaveBytes, text, why);
}

// "YYYYMMDD-HHMMSS" in UTC: names that sort in the order they were made.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace

void SaveSystem::KeepRefusedFile(const std::string& path, const std::string& why) {
  // The refused file is the player's progress in a form this version cannot read: it is moved
  // beside the new save, not overwritten, and only the newest few are kept.
  const fs::path target(path);
  const std::string prefix = target.filename().string() + kRefusedInfix;
  std::error_code ec;
  std::vector<std::string> all;
  for (auto it = fs::directory_iterator(target.parent_path(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().filename().string().rfind(prefix, 0) == 0) all.push_back(it->path().filename().string());
  // Several refusals within one second are numbered after the highest number of that second,
  // so that the names still sort in the order the files were refused.
  const std::string stamp = prefix + TimeStamp();
  int next = 0;
  for (const std::string& name : all) {
    if (name == stamp) next = std::max(next, 1);
    else if (name.rfind(stamp + "-", 0) == 0) next = std::max(next, std::atoi(name.c_str() + stamp.size() + 1) + 1);
  }
  char number[16];
  std::snprintf(number, sizeof number, "-%03d", next);
  const fs::path kept = target.parent_path() / (next == 0 ? stamp : stamp + number);
  fs::rename(target, kept, ec);
  if (ec) {
    engine::Log::Warning("REFUSED SAVE FILE WAS NOT KEPT!");
    engine::Log::Info(path + " (" + why + ") could not be moved aside: " + ec.message());
    return;
  }
  engine::Log::Info("the refused save file (" + why + ") was kept as " + kept.string());
  all.push_back(kept.filename().string());
  std::sort(all.begin(), all.end());
  for (std::size_t i = 0; i + kKeptRefusedFiles < all.size(); ++i) fs::remove(target.parent_path() / all[i], ec);
  engine::DataFolder::Persist();
}

std::string& SaveSystem::Path() {
  static std::string path = engine::DataFolder::Path() + kFileName;
  return path;
}

void SaveSystem::RefreshPath() { Path() = engine::DataFolder::Path() + kFileName; }

void SaveSystem::SavePlayer(const PlayerSavesData& data) {
  std::string why;
  if (!ReplaceFile(Path(), ToFileText(data), why)) {
    engine::Log::Warning("SAVE FILE WAS NOT WRITTEN!");
    engine::Log::Info(Path() + ": " + why);
    return;
  }
  engine::DataFolder::Persist();
}

std::optional<PlayerSavesData> SaveSystem::LoadPlayer() {
  std::string text;
  std::string why;
  switch (ReadSaveFile(Path(), text, why)) {
    case ReadResult::Missing:
      engine::Log::Warning("SAVE FILE NOT FOUND!");
      return std::nullopt;
    case ReadResult::NotAFile:
      // A folder, a pipe or a device in the save's place: never read, never moved away.
      engine::Log::Warning("SAVE TYPE IS OUT OF DATE!");
      engine::Log::Info(Path() + " is " + why + ": the game plays from a new record and cannot save");
      return std::nullopt;
    case ReadResult::Refused:
      break;
    case ReadResult::Read: {
      PlayerSavesData data;
      if (ParseSave(text, data, why)) return data;
      break;
    }
  }
  engine::Log::Warning("SAVE TYPE IS OUT OF DATE!");
  KeepRefusedFile(Path(), why);
  return std::nullopt;
}

bool SaveSystem::ParseSave(const std::string& text, PlayerSavesData& out, std::string& why) {
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) {
      why = "not a JSON object";
      return false;
    }
    PlayerSavesData data;
    SaveReader reader(j, data);
    PlayerSavesData::Fields(reader);
    if (!reader.ok) {
      why = "a member of the wrong type";
      return false;
    }
    out = data;
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

void SaveSystem::DeleteSaves() {
  std::error_code ec;
  if (!fs::exists(Path(), ec) && !ec) {
    engine::Log::Warning("SAVE FILE NOT FOUND!");
    return;
  }
  if (fs::remove(Path(), ec) && !ec) {
    engine::Log::Warning("SAVE FILE SUCCESFULLY DELETED!");
    engine::DataFolder::Persist();
  } else {
    engine::Log::Warning("SAVE FILE WAS NOT DELETED!");
  }
}
