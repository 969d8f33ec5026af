#pragma once
// Reads, writes and deletes the save file "savesData.json" in the data folder.
//
// The file is one compact JSON object of the PlayerSavesData members in table order, UTF-8
// without a byte-order mark. Reading matches members by name: unknown members are ignored and
// missing ones read as zero; a member of the wrong type makes the whole file unreadable.
// Problems are logged as warnings and never reach the caller:
//   "SAVE FILE NOT FOUND!"            no file (loading or deleting)
//   "SAVE TYPE IS OUT OF DATE!"       the file could not be read or parsed, or is not a regular
//                                     file (a folder, pipe or device; the log says which)
//   "SAVE FILE SUCCESFULLY DELETED!"  the file was deleted
//   "SAVE FILE WAS NOT WRITTEN!"      writing failed; the old file is left as it was
//   "SAVE FILE WAS NOT DELETED!"      the file exists but could not be removed
// A file the reader refuses is not lost: it is renamed "savesData.json.refused-<UTC time>"
// beside the new save (the newest three are kept), and the log says where it went and why. Only
// regular files up to 1 MiB are read.
// Whole-numbered floats (1234.0) read as integers.
#include <optional>
#include <string>

#include "game/core/player_saves_data.h"

class SaveSystem {
 public:
  // Writes the record as the whole file. The text goes to a new file beside the old one, which
  // is then renamed over it, so a crash or a full disk never leaves a cut-off save behind.
  static void SavePlayer(const PlayerSavesData& data);
  // The saved record, or nothing when there is no readable file.
  static std::optional<PlayerSavesData> LoadPlayer();
  static void DeleteSaves();

  // The file's path is taken from the data folder once, at the first use of the save system.
  // The game's data folder never changes during a run; tests that give every case its own data
  // folder call this after changing it.
  static void RefreshPath();
  // Where the save file is (replays read and write it whole).
  static const std::string& FilePath() { return Path(); }

  // How refused files are named beside the save, and how many of them are kept.
  static constexpr const char* kRefusedInfix = ".refused-";
  static constexpr std::size_t kKeptRefusedFiles = 3;

  // Reads a save file's text into a record; false with the reason when it is refused.
  static bool ParseSave(const std::string& text, PlayerSavesData& out, std::string& why);

 private:
  static void KeepRefusedFile(const std::string& path, const std::string& why);
  static std::string& Path();
};
