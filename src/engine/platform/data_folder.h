#pragma once
// The persistent data folder: where the save file and the analytics log live.
// In the browser it is kBrowserPath, which the page mounts on IndexedDB before the game starts.
#include <string>

namespace engine {

class DataFolder {
 public:
  static constexpr const char* kBrowserPath = "/bedlam-data";

  // The folder path, ending in no separator. SDL's preference path unless one was set.
  static const std::string& Path();
  // --data-dir on the command line, and tests.
  static void SetPath(std::string path);
  // Makes sure `path` is a folder the game can write in (creating it if needed); false with
  // `error` naming the path and the fault otherwise.
  static bool Check(const std::string& path, std::string& error);
  // Call after writing into the folder. In the browser the folder lives in the page's memory and
  // is copied to the browser's storage (IndexedDB) in the background, so a reload keeps the
  // write; on the desktop the file is on disk already and this does nothing.
  static void Persist();
};

}  // namespace engine
