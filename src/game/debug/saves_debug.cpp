/*
 * Moves the player's record between SaveSystem and a shared object. Loading, deleting and reading
 * from JSON each put a new object in savesData instead of overwriting the old one, so a holder of
 * the earlier pointer keeps the earlier record.
 */
#include "game/debug/saves_debug.h"

#include "engine/content/json_asset.h"
#include "game/core/save_system.h"

std::shared_ptr<PlayerSavesData> GetPlayerSaves(SavesDebug* _savesDebug) {
  std::optional<PlayerSavesData> loaded = SaveSystem::LoadPlayer();
  auto record = std::make_shared<PlayerSavesData>(loaded ? std::move(*loaded) : PlayerSavesData::CreateNewSavesData());
  if (_savesDebug) _savesDebug->savesData = record;
  return record;
}

void SavesDebug::SaveChanges() {
  if (savesData) SaveSystem::SavePlayer(*savesData);
}

void SavesDebug::ReloadSaves() { GetPlayerSaves(this); }

void SavesDebug::DeleteSaves() {
  SaveSystem::DeleteSaves();
  savesData = std::make_shared<PlayerSavesData>(PlayerSavesData::CreateNewSavesData());
}

bool SavesDebug::ReadSavesData(SavesDebug& self, const engine::json& j, engine::ReadContext& ctx) {
  // Members the asset leaves out keep a new player's values.
  auto record = std::make_shared<PlayerSavesData>(PlayerSavesData::CreateNewSavesData());
  // A failed read is still installed below, with whatever was filled in; the failure shows only in
  // the result.
  const bool ok = engine::ReadValue(j, *record, ctx);
  self.savesData = std::move(record);
  return ok;
}

BEDLAM_REGISTER_JSON_ASSET(SavesDebug);
