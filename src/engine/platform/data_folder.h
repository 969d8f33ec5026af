#pragma once
// The persistent data folder: where the save file and the analytics log live.
#include <string>

namespace engine {

class DataFolder {
 public:
  // The folder path, ending in no separator. SDL's preference path unless one was set.
  static const std::string& Path();
  // --data-dir on the command line, and tests.
  static void SetPath(std::string path);
  // Makes sure `path` is a folder the game can write in (creating it if needed); false with
  // `error` naming the path and the fault otherwise.
  static bool Check(const std::string& path, std::string& error);
};

}  // namespace engine
