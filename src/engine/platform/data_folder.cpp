#include "engine/platform/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {
std::string& Storage() {
  static std::string path;
  return path;
}
// Set with the path: the config and cache folders are then the data folder's.
bool& OnePlace() {
  static bool one = false;
  return one;
}

// $VARIABLE, else $HOME/fallback, joined with the game's folder; "" when neither is set.
std::string XdgFolder([[maybe_unused]] const char* variable, [[maybe_unused]] const char* fallback) {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  const char* base = std::getenv(variable);
  // Only an absolute folder counts: a relative one would depend on where the game was started.
  if (base && base[0] == '/') return std::string(base) + "/Morvask/Bedlam";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/" + fallback + "/Morvask/Bedlam";
#endif
  return "";
}

std::string Made(std::string path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return path;
}
}  // namespace

const std::string& DataFolder::Path() {
  std::string& path = Storage();
  if (path.empty()) {
#ifdef __EMSCRIPTEN__
    path = kBrowserPath;
#else
    if (char* pref = SDL_GetPrefPath("Morvask", "Bedlam")) {
      path = pref;
      SDL_free(pref);
    } else {
      path = std::filesystem::temp_directory_path().string() + "/bedlam";
    }
#endif
    while (path.size() > 1 && path.back() == '/') path.pop_back();
  }
  return path;
}

void DataFolder::SetPath(std::string path, bool alone) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  Storage() = std::move(path);
  OnePlace() = alone;
}

bool DataFolder::MakeTemporary(std::string& folder, std::string& error) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "bedlam-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary data folder \"" + pattern + "\": " + std::strerror(errno);
    return false;
  }
  folder = pattern;
  return true;
}

std::string DataFolder::ConfigPath() {
  if (OnePlace()) return Path();
  const std::string xdg = XdgFolder("XDG_CONFIG_HOME", ".config");
  return xdg.empty() ? Path() : Made(xdg);
}

std::string DataFolder::CachePath() {
  if (OnePlace()) return Made(Path() + "/cache");
  const std::string xdg = XdgFolder("XDG_CACHE_HOME", ".cache");
  return Made(xdg.empty() ? Path() + "/cache" : xdg);
}

bool DataFolder::Check(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
    error = "the data folder \"" + path + "\" is a file, not a folder";
    return false;
  }
  if (!fs::create_directories(path, ec) && ec) {
    error = "the data folder \"" + path + "\" cannot be made: " + ec.message();
    return false;
  }
  // A folder the game cannot write in would lose every save without a word.
  const fs::path probe = fs::path(path) / ".bedlam-write-check";
  {
    std::ofstream out(probe);
    if (!out || !(out << "ok")) {
      error = "the data folder \"" + path + "\" is not writable";
      return false;
    }
  }
  fs::remove(probe, ec);
  return true;
}

void DataFolder::Persist() {
#ifdef __EMSCRIPTEN__
  // One copy at a time; a write during a copy asks for one more after it (web/data_folder.js).
  EM_ASM(if (Module.bedlamPersistData) Module.bedlamPersistData(););
#endif
}

}  // namespace engine
