#pragma once
// The persistent data folder: where the save file and the analytics log live; beside it the
// config folder (the window's place) and the cache folder (the font atlas). On Linux these are
// the XDG folders, elsewhere SDL's preference folder; one folder set by SetPath (--data-dir)
// holds all three. In the browser they are kBrowserPath, which the page mounts on IndexedDB
// before the game starts.
#include <string>

namespace engine {

class DataFolder {
 public:
  static constexpr const char* kBrowserPath = "/bedlam-data";

  // The folder path, ending in no separator. SDL's preference path unless one was set.
  static const std::string& Path();
  // --data-dir on the command line, and tests: the data, config and cache folders in one place;
  // with `alone` false only the data folder moves (a designer's session with a throwaway save
  // still remembers the window's place).
  static void SetPath(std::string path, bool alone = true);
  // Makes a new, empty folder below the system's temporary folder; false with `error` if it cannot.
  static bool MakeTemporary(std::string& folder, std::string& error);
  // The config folder and the cache folder, made if missing; no separator at the end.
  static std::string ConfigPath();
  static std::string CachePath();
  // Makes sure `path` is a folder the game can write in (creating it if needed); false with
  // `error` naming the path and the fault otherwise.
  static bool Check(const std::string& path, std::string& error);
  // Call after writing into the folder. In the browser the folder lives in the page's memory and
  // is copied to the browser's storage (IndexedDB) in the background, so a reload keeps the
  // write; on the desktop the file is on disk already and this does nothing.
  static void Persist();
};

}  // namespace engine
