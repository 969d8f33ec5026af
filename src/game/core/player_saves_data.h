#pragma once
// The player's progress, stored as the save file (see SaveSystem). The field table lists the
// members in the order the file keeps them.
#include <string>

struct PlayerSavesData {
  // A value-initialised record has every member at zero (0, false, empty): that is what a save
  // file's missing members read as. A fresh player's record comes from CreateNewSavesData().
  std::string App_Version;
  int Started_Levels_Count = 0;
  int Completed_Standard_Levels_Count = 0;
  int Completed_Bonus_Levels_Count = 0;  // also the index of the next bonus level in order
  int Standard_Levels_Completed_After_Bonus = 0;
  int Failed_Levels_Count = 0;
  int Current_Level_Index = 0;  // in the main list, or the random list once that is in use
  std::string Previous_Standard_Level_Name;
  bool Get_Level_From_Random_List = false;
  bool Color_Preset_Selected = false;
  int Current_Color_Preset_Index = 0;
  int Previous_Color_Preset_Index = 0;
  int Currency_Amount = 0;
  int Collected_Keys = 0;
  bool AudioOn = false;
  // Off switches, so that a save written before they existed reads as music and vibration on.
  bool MusicOff = false;
  bool HapticsOff = false;
  // The seed of this player's generated random levels, drawn when the random list is first
  // reached; 0 until then (and in a save written before it existed).
  int Random_Levels_Seed = 0;

  // The record of a player who has not played yet.
  static PlayerSavesData CreateNewSavesData();

  friend bool operator==(const PlayerSavesData&, const PlayerSavesData&) = default;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("App_Version", &PlayerSavesData::App_Version);
    t.Field("Started_Levels_Count", &PlayerSavesData::Started_Levels_Count);
    t.Field("Completed_Standard_Levels_Count", &PlayerSavesData::Completed_Standard_Levels_Count);
    t.Field("Completed_Bonus_Levels_Count", &PlayerSavesData::Completed_Bonus_Levels_Count);
    t.Field("Standard_Levels_Completed_After_Bonus", &PlayerSavesData::Standard_Levels_Completed_After_Bonus);
    t.Field("Failed_Levels_Count", &PlayerSavesData::Failed_Levels_Count);
    t.Field("Current_Level_Index", &PlayerSavesData::Current_Level_Index);
    t.Field("Previous_Standard_Level_Name", &PlayerSavesData::Previous_Standard_Level_Name);
    t.Field("Get_Level_From_Random_List", &PlayerSavesData::Get_Level_From_Random_List);
    t.Field("Color_Preset_Selected", &PlayerSavesData::Color_Preset_Selected);
    t.Field("Current_Color_Preset_Index", &PlayerSavesData::Current_Color_Preset_Index);
    t.Field("Previous_Color_Preset_Index", &PlayerSavesData::Previous_Color_Preset_Index);
    t.Field("Currency_Amount", &PlayerSavesData::Currency_Amount);
    t.Field("Collected_Keys", &PlayerSavesData::Collected_Keys);
    t.Field("AudioOn", &PlayerSavesData::AudioOn);
    t.Field("MusicOff", &PlayerSavesData::MusicOff);
    t.Field("HapticsOff", &PlayerSavesData::HapticsOff);
    t.Field("Random_Levels_Seed", &PlayerSavesData::Random_Levels_Seed);
  }
};
