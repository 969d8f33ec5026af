#include "engine/platform/window_placement.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/data_folder.h"

namespace engine {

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
  const int right = usable.x + usable.width, bottom = usable.y + usable.height;
  if (window.width <= 0 || window.height <= 0 || window.width > usable.width || window.height > usable.height)
    return false;
  return window.x >= usable.x && window.y >= usable.y && window.x + window.width <= right &&
         window.y + window.height <= bottom;
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return std::nullopt;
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
