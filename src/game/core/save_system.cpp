#include "game/core/save_system.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "/savesData.json";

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

// Writes the whole text to a temporary file in the target's folder and renames it over the
// target; on any failure the target is untouched and the temporary file is removed.
bool ReplaceFile(const fs::path& target, const std::string& text) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);  // the data folder may have been removed
  fs::path temp = target;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
#if defined(__unix__) || defined(__APPLE__)
  // On the device before the rename: otherwise a power loss could still leave an empty file.
  ok = ok && fsync(fileno(f)) == 0;
#endif
  ok = std::fclose(f) == 0 && ok;
  if (ok) {
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

std::string& SaveSystem::Path() {
  static std::string path = engine::DataFolder::Path() + kFileName;
  return path;
}

void SaveSystem::RefreshPath() { Path() = engine::DataFolder::Path() + kFileName; }

void SaveSystem::SavePlayer(const PlayerSavesData& data) {
  if (!ReplaceFile(Path(), ToFileText(data))) engine::Log::Warning("SAVE FILE WAS NOT WRITTEN!");
}

std::optional<PlayerSavesData> SaveSystem::LoadPlayer() {
  std::error_code ec;
  if (!fs::exists(Path(), ec) && !ec) {
    engine::Log::Warning("SAVE FILE NOT FOUND!");
    return std::nullopt;
  }
  try {
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || ec) throw std::runtime_error("unreadable");
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("not an object");
    PlayerSavesData data;
    SaveReader reader(j, data);
    PlayerSavesData::Fields(reader);
    if (!reader.ok) throw std::runtime_error("a member of the wrong type");
    return data;
  } catch (const std::exception&) {
    engine::Log::Warning("SAVE TYPE IS OUT OF DATE!");
    return std::nullopt;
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
  } else {
    engine::Log::Warning("SAVE FILE WAS NOT DELETED!");
  }
}
