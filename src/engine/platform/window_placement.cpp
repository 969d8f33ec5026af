#include "engine/platform/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/bounded_file.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace {
// A placement is a few dozen bytes; anything near this is not one.
constexpr std::size_t kMaxPlacementBytes = 4096;
}  // namespace

WindowRect FitPortrait(const WindowRect& usable, int margin) {
  const int availableW = std::max(1, usable.width - 2 * margin);
  const int availableH = std::max(1, usable.height - 2 * margin);
  int h = availableH;
  int w = h * 9 / 16;
  if (w > availableW) {
    w = availableW;
    h = w * 16 / 9;
  }
  return {usable.x + (usable.width - w) / 2, usable.y + (usable.height - h) / 2, w, h};
}

bool Fits(const WindowRect& window, const WindowRect& usable) {
  // In 64 bits: a saved placement may hold any int, and x + width must not wrap around.
  using Wide = std::int64_t;
  const Wide right = Wide(usable.x) + usable.width, bottom = Wide(usable.y) + usable.height;
  if (window.width <= 0 || window.height <= 0 || window.width > usable.width || window.height > usable.height)
    return false;
  return window.x >= usable.x && window.y >= usable.y && Wide(window.x) + window.width <= right &&
         Wide(window.y) + window.height <= bottom;
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::string& path) {
  // Read like the save: a regular file only, without blocking, and never more than a placement
  // could take; whatever is wrong, the window opens at its default place.
  std::string text, why;
  switch (ReadBoundedFile(path, kMaxPlacementBytes, text, why)) {
    case FileRead::Read: break;
    case FileRead::Missing: return std::nullopt;
    case FileRead::NotAFile:
    case FileRead::Refused:
      Log::Warning("WINDOW PLACEMENT NOT READ: " + path + " is " + why + "; the window opens at its default place");
      return std::nullopt;
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Log::Warning("WINDOW PLACEMENT NOT READ: " + path + " is not a placement; the window opens at its default place");
    return std::nullopt;
  }
  auto number = [&](const char* key, int& out) {
    if (!j.contains(key) || !j[key].is_number_integer()) return false;
    out = j[key].get<int>();
    return true;
  };
  WindowPlacement p;
  if (!number("x", p.rect.x) || !number("y", p.rect.y) || !number("width", p.rect.width) ||
      !number("height", p.rect.height))
    return std::nullopt;
  if (j.contains("fullscreen") && j["fullscreen"].is_boolean()) p.fullscreen = j["fullscreen"].get<bool>();
  return p;
}

bool SaveWindowPlacement(const std::string& path, const WindowPlacement& p, std::string& error) {
  const nlohmann::ordered_json j = {{"x", p.rect.x},
                                    {"y", p.rect.y},
                                    {"width", p.rect.width},
                                    {"height", p.rect.height},
                                    {"fullscreen", p.fullscreen}};
  // Never written through a pipe, a device or a folder in the file's place (a pipe would block).
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    error = "cannot write \"" + path + "\": not a regular file";
    return false;
  }
  std::ofstream out(path);
  if (out) out << j.dump(2) << "\n";
  if (!out) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

std::string WindowPlacementPath() { return DataFolder::ConfigPath() + "/window.json"; }

}  // namespace engine
