#pragma once
// Reads, writes and deletes the save file "savesData.json" in the data folder.
//
// The file is one compact JSON object of the PlayerSavesData members in table order, UTF-8
// without a byte-order mark. Reading matches members by name: unknown members are ignored and
// missing ones read as zero; a member of the wrong type makes the whole file unreadable.
// Problems are logged as warnings and never reach the caller:
//   "SAVE FILE NOT FOUND!"            no file (loading or deleting)
//   "SAVE TYPE IS OUT OF DATE!"       the file could not be read or parsed
//   "SAVE FILE SUCCESFULLY DELETED!"  the file was deleted
//   "SAVE FILE WAS NOT WRITTEN!"      writing failed; the old file is left as it was
//   "SAVE FILE WAS NOT DELETED!"      the file exists but could not be removed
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

 private:
  static std::string& Path();
};
