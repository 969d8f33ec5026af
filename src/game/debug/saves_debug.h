#pragma once
// A development asset that shows the player's record while the game runs, so it can be read and
// edited by hand; and GetPlayerSaves, the way the game gets the record at every level start.
#include <memory>

#include "engine/content/fields.h"
#include "game/core/player_saves_data.h"

class SavesDebug {
 public:
  // Shared with the game while it runs (see GetPlayerSaves): edits on either side are seen by both.
  std::shared_ptr<PlayerSavesData> savesData = std::make_shared<PlayerSavesData>(PlayerSavesData::CreateNewSavesData());

  // Writes savesData to the save file.
  void SaveChanges();
  // Reads the save file (or makes a new record) into savesData; the game keeps its own record.
  void ReloadSaves();
  // Deletes the save file and shows a new record; the game's record is not touched.
  void DeleteSaves();

  template <class Table>
  static void Fields(Table& t) {
    t.Custom("savesData", &SavesDebug::ReadSavesData)
        .Meaning("the save record used instead of the player's while testing");
  }

 private:
  static bool ReadSavesData(SavesDebug& self, const engine::json& j, engine::ReadContext& ctx);
};

// The player's record for a level start: the saved one, or a new record when there is no
// readable save file. When a debug asset is given, its savesData becomes this same record
// object. The game manager calls this at every level start, with its optional debug asset.
std::shared_ptr<PlayerSavesData> GetPlayerSaves(SavesDebug* _savesDebug);
