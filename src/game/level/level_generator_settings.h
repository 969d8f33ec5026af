#pragma once
// LevelGeneratorSettings: the parts and the bands of `bedlam generate`, one band a difficulty.
// Ranges are [low, high]; a level is drawn inside them and kept only if the bot players' runs
// of it fall in its band.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"

// A candidate `bedlam generate` kept for its band: the bot players' runs of it lay in the band.
struct KeptGeneratedLevel {
  int seed = 0;
  int attempt = 1;  // as `bedlam generate` prints it: 1 is the first candidate of the seed

  template <class Table>
  static void Fields(Table& t) {
    t.Field("seed", &KeptGeneratedLevel::seed).AtLeast(0);
    t.Field("attempt", &KeptGeneratedLevel::attempt).AtLeast(1);
  }
};

struct LevelGeneratorBand {
  glm::vec2 roads{1, 2};           // crossings (a dual carriageway or a convoy counts as one)
  float sideBySideChance = 0.0f;   // a crossing is two roads side by side
  float convoyChance = 0.0f;       // a crossing's road carries two cars in one lane
  glm::vec2 kerbs{0, 0};
  float iceChance = 0.0f;          // ice before a crossing
  glm::vec2 shortestWait{5, 6};    // seconds, the shortest wait of a car
  glm::vec2 waitSpread{0.8f, 1.2f};  // seconds from its shortest to its longest wait
  glm::vec2 pondShift{0, 0};       // metres the pond lies farther left than the track's
  glm::vec2 holderWins{0, 1};      // the share of seeds the holder may win
  // The candidates the game draws its own generated levels from: drawing and checking one costs
  // about 20 s of the bot players' runs, so the check is done once, by scripts/keep-generated-levels.
  std::vector<KeptGeneratedLevel> keptLevels;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("roads", &LevelGeneratorBand::roads);
    t.Field("sideBySideChance", &LevelGeneratorBand::sideBySideChance);
    t.Field("convoyChance", &LevelGeneratorBand::convoyChance);
    t.Field("kerbs", &LevelGeneratorBand::kerbs);
    t.Field("iceChance", &LevelGeneratorBand::iceChance);
    t.Field("shortestWait", &LevelGeneratorBand::shortestWait);
    t.Field("waitSpread", &LevelGeneratorBand::waitSpread);
    t.Field("pondShift", &LevelGeneratorBand::pondShift);
    t.Field("holderWins", &LevelGeneratorBand::holderWins);
    t.Field("keptLevels", &LevelGeneratorBand::keptLevels)
        .Meaning("the candidates of the band the bot players' runs kept (scripts/keep-generated-levels): the game draws its generated levels from these");
  }
};

class LevelGeneratorSettings {
 public:
  std::string trackTemplate = "levels/parts/track.json";
  std::string teamTemplate = "levels/parts/team.json";
  std::string roadTemplate = "levels/parts/road.json";
  std::string carTemplate = "levels/parts/car.json";
  std::string spectatorTemplate = "levels/parts/spectator.json";
  std::vector<std::string> carMaterials;
  std::string kerbMaterial = "materials/kerb.json";
  std::string iceMaterial = "materials/ice.json";
  glm::vec2 obstacleZ{6, 34};  // where crossings may lie along the track
  float crossingSpacing = 9.0f;  // metres at least from one crossing to the next (room to stop)
  float iceToRoad = 8.0f;        // metres at least from the end of ice to the road after it
  // The rules for the watcher hold for side-by-side roads with waits of at least this.
  float sideBySideWait = 6.5f;
  int checkSeeds = 3;    // seeds the bot players play a candidate over
  int maxAttempts = 12;  // candidates drawn before giving up
  std::vector<LevelGeneratorBand> difficulties;  // difficulty 1 is the first

  template <class Table>
  static void Fields(Table& t) {
    t.Field("trackTemplate", &LevelGeneratorSettings::trackTemplate)
        .Meaning("the track part a generated level is built on");
    t.Field("teamTemplate", &LevelGeneratorSettings::teamTemplate)
        .Meaning("the part of the bed with its carriers and victim");
    t.Field("roadTemplate", &LevelGeneratorSettings::roadTemplate).Meaning("the road part of a crossing");
    t.Field("carTemplate", &LevelGeneratorSettings::carTemplate).Meaning("the car part placed on roads");
    t.Field("spectatorTemplate", &LevelGeneratorSettings::spectatorTemplate)
        .Meaning("the spectator part placed beside the track");
    t.Field("carMaterials", &LevelGeneratorSettings::carMaterials).Meaning("the car colours drawn from");
    t.Field("kerbMaterial", &LevelGeneratorSettings::kerbMaterial).Meaning("the material of kerbs");
    t.Field("iceMaterial", &LevelGeneratorSettings::iceMaterial).Meaning("the material of ice");
    t.Field("obstacleZ", &LevelGeneratorSettings::obstacleZ)
        .Unit("m").Meaning("[nearest, farthest] place along the track where crossings may lie");
    t.Field("crossingSpacing", &LevelGeneratorSettings::crossingSpacing)
        .Unit("m").Meaning("the least distance from one crossing to the next (room to stop)");
    t.Field("iceToRoad", &LevelGeneratorSettings::iceToRoad)
        .Unit("m").Meaning("the least distance from the end of ice to the road after it");
    t.Field("sideBySideWait", &LevelGeneratorSettings::sideBySideWait)
        .Unit("s").Meaning("the least car wait on roads side by side");
    t.Field("checkSeeds", &LevelGeneratorSettings::checkSeeds)
        .Meaning("the seeds the bot players play a candidate level over");
    t.Field("maxAttempts", &LevelGeneratorSettings::maxAttempts)
        .Meaning("the candidate levels drawn before giving up");
    t.Field("difficulties", &LevelGeneratorSettings::difficulties)
        .Meaning("the bands of difficulty 1, 2 and 3: what a level of each may hold");
  }
};
