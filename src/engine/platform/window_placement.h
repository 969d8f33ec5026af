#pragma once
// Where the window opens: portrait, sized to fit the usable area of its display with a margin,
// or where the player left it last time (kept in "window.json" of the data folder) when that
// still fits on a display.
#include <optional>
#include <string>

namespace engine {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowPlacement {
  WindowRect rect;
  bool fullscreen = false;
};

// A 9:16 portrait window as large as fits inside `usable` less `margin` on every side, centred.
WindowRect FitPortrait(const WindowRect& usable, int margin);
// Whether at least the window's title strip and most of its area lie on the usable area.
bool Fits(const WindowRect& window, const WindowRect& usable);

// The saved placement, or nothing when there is none or the file is unreadable.
std::optional<WindowPlacement> LoadWindowPlacement(const std::string& path);
// Writes the placement; false with `error` set when the file cannot be written.
bool SaveWindowPlacement(const std::string& path, const WindowPlacement& placement, std::string& error);
// "window.json" in the data folder.
std::string WindowPlacementPath();

}  // namespace engine
