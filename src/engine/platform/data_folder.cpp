#include "engine/platform/data_folder.h"

#include <filesystem>

#include <SDL.h>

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
    if (char* pref = SDL_GetPrefPath("Morvask", "Bedlam")) {
      path = pref;
      SDL_free(pref);
    } else {
      path = std::filesystem::temp_directory_path().string() + "/bedlam";
    }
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

}  // namespace engine
