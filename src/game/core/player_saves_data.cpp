#include "game/core/player_saves_data.h"

PlayerSavesData PlayerSavesData::CreateNewSavesData() {
  PlayerSavesData data;
  data.App_Version = "0.1";
  data.Previous_Color_Preset_Index = -1;  // no preset to avoid yet
  data.AudioOn = true;
  return data;
}
