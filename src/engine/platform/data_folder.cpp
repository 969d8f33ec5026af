#include "engine/platform/data_folder.h"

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

void DataFolder::SetPath(std::string path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  Storage() = std::move(path);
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
