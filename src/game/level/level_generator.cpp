#include "game/level/level_generator.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <fmt/format.h>

using ojson = nlohmann::ordered_json;

namespace {
// The shipped car and its lane: its crossing is 10 m from one side of the track to the other.
constexpr float kCarStartX = 5.05f, kCarDistance = 10.0f;
// A convoy: two cars in one lane, 9 m apart, crossing 26 m from beyond the left bank.
constexpr float kConvoyAheadX = -8.0f, kConvoyBehindX = -17.0f, kConvoyDistance = 26.0f;
constexpr float kSideBySideGap = 4.0f;
constexpr float kIceLength = 3.0f;
// Beyond this far from the track's middle a car on a road at z is out of the portrait view all
// the way from the start to the finish (its body included; the camera sees wider farther off).
float OutOfViewX(float z) { return 6.0f + 0.3f * z; }
// The runs out of view in whole fixed steps at the shipped car's cruising speed, so the car
// crosses on the very steps of one starting at the crossing.
constexpr float kCruiseStep = 0.1848f;
float Run(float metres) { return metres <= 0.0f ? 0.0f : std::ceil(metres / kCruiseStep - 1e-4f) * kCruiseStep; }
// The banks (the track's hills) and the cuts a road makes through them, down to the road's level,
// wide enough for a car's body with room to spare.
constexpr float kBankInner = 7.0f, kBankOuter = 13.0f, kBankNear = -4.0f;
constexpr float kLeftBankFar = 36.0f, kRightBankFar = 44.0f;
constexpr float kCutHalfWidth = 2.0f, kCutMargin = 3.93f;

// Two decimals: the file is a start for a level designer, not a dump of floats; a car's runs
// out of view and what they move keep four (whole steps of 0.1848 m).
double Round(float v) { return std::round(double(v) * 100.0) / 100.0; }
double Round4(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
ojson Vec(float x, float y, float z) { return ojson::array({Round(x), Round(y), Round(z)}); }

ojson Box(const std::string& name, int layer, const ojson& position, const ojson& size, const std::string& material,
          float friction) {
  ojson collider = {{"type", "BoxCollider"}, {"size", size}};
  if (friction >= 0.0f) collider["friction"] = friction;
  return {{"name", name},
          {"layer", layer},
          {"transform", {{"position", position}}},
          {"components", ojson::array({collider})},
          {"children", ojson::array({{{"name", "Look"},
                                      {"layer", layer},
                                      {"transform", {{"scale", size}}},
                                      {"components", ojson::array({{{"type", "MeshRenderer"},
                                                                     {"mesh", "Box"},
                                                                     {"material", material}}})}}})}};
}

struct Draw {
  std::mt19937 rng;
  float Between(glm::vec2 range) {
    return range.x >= range.y ? range.x : std::uniform_real_distribution<float>(range.x, range.y)(rng);
  }
  int Count(glm::vec2 range) {
    const int lo = int(std::lround(range.x)), hi = int(std::lround(std::max(range.x, range.y)));
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  }
  bool Chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < p; }
};
}  // namespace

ojson GenerateLevel(const LevelGeneratorSettings& settings, unsigned seed, int difficulty, int attempt) {
  const LevelGeneratorBand& band = settings.difficulties.at(std::size_t(difficulty - 1));
  Draw draw{std::mt19937(seed * 7919u + unsigned(difficulty) * 104729u + unsigned(attempt))};
  ojson children = ojson::array();
  ojson track = {{"template", settings.trackTemplate}, {"name", "Track"}};
  const float shift = draw.Between(band.pondShift);
  ojson extra = ojson::array();
  if (shift > 0.05f) {
    // The pond and its props farther left, and ground over the gap they leave.
    track["overrides"] = {{"Pond", {{"transform", {{"position", Vec(-8.0f - shift, 0, 42)}}}}},
                          {"Crate", {{"transform", {{"position", Vec(-6.0f - shift, 0.3f, 44.5f)}}}}},
                          {"Ball", {{"transform", {{"position", Vec(-8.5f - shift, 0.3f, 39.5f)}}}}},
                          {"Crate 2", {{"transform", {{"position", Vec(-11.0f - shift, 0.3f, 46)}}}}}};
    extra.push_back({{"name", "Shore"},
                     {"layer", 8},
                     {"transform", {{"position", Vec(-2.0f - 0.5f * shift, -0.5f, 40)}, {"scale", Vec(shift, 1, 8)}}},
                     {"components", ojson::array({{{"type", "BoxCollider"}},
                                                  {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"material", "materials/world_ground.json"}}})}});
  }
  children.push_back(track);
  children.push_back({{"template", settings.teamTemplate}, {"name", "Team"}, {"transform", {{"position", Vec(0, 0, 0)}}}});

  // Crossings one after the other, each with room to stop before it (and before its ice).
  const int crossings = draw.Count(band.roads);
  float z = settings.obstacleZ.x + draw.Between({0.0f, 2.0f});
  float clearOf = 1.0f;  // where the last obstacle ends
  std::vector<glm::vec2> gaps;  // open ground, z from and to, for kerbs
  int roads = 0, cars = 0, ices = 0;
  struct Cut {
    float nearZ, farZ, reach;
  };
  std::vector<Cut> cuts;  // z from, z to, and how far out the cars on it go
  // A car crossing from x along dir, starting `runIn` before it and stopping `runOut` after.
  auto addCar = [&](float x, float laneZ, float dir, glm::vec2 wait, float distance, float runIn, float runOut) {
    const float startX = x - dir * runIn;
    ojson car = {{"template", settings.carTemplate},
                 {"name", fmt::format("Car {}", ++cars)},
                 {"transform", {{"position", ojson::array({Round4(startX), 0.0, Round(laneZ)})},
                                {"rotation", Vec(0, dir > 0 ? 90.0f : -90.0f, 0)}}}};
    ojson carFields = {{"startDelay", ojson::array({Round(wait.x), Round(wait.y)})}};
    carFields["distance"] = Round4(distance + runIn + runOut);
    carFields["runIn"] = Round4(runIn);
    carFields["runOut"] = Round4(runOut);
    car["overrides"] = {{"", {{"components", {{"Car", carFields}}}}}};
    const float reach = std::max(std::abs(startX), std::abs(x + dir * (distance + runOut)));
    if (!cuts.empty() && cuts.back().farZ >= laneZ - kCutHalfWidth)
      cuts.back() = {cuts.back().nearZ, laneZ + kCutHalfWidth, std::max(cuts.back().reach, reach)};
    else
      cuts.push_back({laneZ - kCutHalfWidth, laneZ + kCutHalfWidth, reach});
    if (!settings.carMaterials.empty()) {
      const std::string& material = settings.carMaterials[std::size_t(cars - 1) % settings.carMaterials.size()];
      car["overrides"]["Body"] = {{"components", {{"MeshRenderer", {{"material", material}}}}}};
    }
    children.push_back(car);
  };
  for (int i = 0; i < crossings; ++i) {
    const bool sideBySide = draw.Chance(band.sideBySideChance);
    const bool convoy = !sideBySide && draw.Chance(band.convoyChance);
    const bool ice = draw.Chance(band.iceChance);
    if (ice) z = std::max(z, clearOf + 2.0f + kIceLength + settings.iceToRoad);
    const float farZ = z + (sideBySide ? kSideBySideGap : 0.0f);
    if (farZ > settings.obstacleZ.y) break;
    float shortest = draw.Between(band.shortestWait);
    if (sideBySide || convoy) shortest = std::max(shortest, settings.sideBySideWait);
    const glm::vec2 wait{shortest, shortest + draw.Between(band.waitSpread)};
    if (ice) {
      const float iceZ = z - settings.iceToRoad - 0.5f * kIceLength;
      children.push_back(Box(fmt::format("Ice {}", ++ices), 13, Vec(2.25f, 0.005f, iceZ), Vec(9.5f, 0.02f, kIceLength),
                             settings.iceMaterial, 0.05f));
      gaps.push_back({clearOf, iceZ - 0.5f * kIceLength});
    } else {
      gaps.push_back({clearOf, z - 2.0f});
    }
    for (int lane = 0; lane < (sideBySide ? 2 : 1); ++lane) {
      const float laneZ = z + float(lane) * kSideBySideGap;
      children.push_back({{"template", settings.roadTemplate},
                          {"name", fmt::format("Road {}", ++roads)},
                          {"transform", {{"position", Vec(0, 0, laneZ)}}}});
      const float dir = draw.Chance(0.5f) ? 1.0f : -1.0f;
      // Starting and stopping beyond the view; a convoy's cars run alike, so the one behind
      // keeps its place behind the one ahead.
      const float outOfView = OutOfViewX(laneZ);
      if (convoy) {
        const float runIn = Run(outOfView + kConvoyAheadX), runOut = Run(outOfView - (kConvoyBehindX + kConvoyDistance));
        addCar(kConvoyAheadX, laneZ, 1.0f, wait, kConvoyDistance, runIn, runOut);
        addCar(kConvoyBehindX, laneZ, 1.0f, wait, kConvoyDistance, runIn, runOut);
      } else {
        const float runIn = Run(outOfView - kCarStartX), runOut = Run(outOfView - (kCarDistance - kCarStartX));
        addCar(-dir * kCarStartX, laneZ, dir, wait, kCarDistance, runIn, runOut);
      }
    }
    clearOf = farZ + 2.0f;
    z = farZ + settings.crossingSpacing + draw.Between({0.0f, 3.0f});
  }
  gaps.push_back({clearOf, 37.0f});
  // Kerbs in the middle of the widest stretches of open ground.
  std::sort(gaps.begin(), gaps.end(), [](glm::vec2 a, glm::vec2 b) { return a.y - a.x > b.y - b.x; });
  const int kerbs = std::min(draw.Count(band.kerbs), int(gaps.size()));
  for (int i = 0; i < kerbs; ++i) {
    if (gaps[std::size_t(i)].y - gaps[std::size_t(i)].x < 4.0f) break;
    const float kerbZ = 0.5f * (gaps[std::size_t(i)].x + gaps[std::size_t(i)].y);
    children.push_back(Box(fmt::format("Kerb {}", i + 1), 11, Vec(2.25f, 0.1f, kerbZ), Vec(8.0f, 0.2f, 0.3f),
                           settings.kerbMaterial, -1.0f));
  }
  // The roads cut through both banks: the track's hills give way to stretches between the cuts.
  auto inCut = [&](float z, float margin) {
    for (const Cut& cut : cuts)
      if (z > cut.nearZ - margin && z < cut.farZ + margin) return true;
    return false;
  };
  if (!cuts.empty()) {
    ojson& overrides = children[0]["overrides"];  // the track's
    if (overrides.is_null()) overrides = ojson::object();
    overrides["Left Hill"] = {{"active", false}};
    overrides["Right Hill"] = {{"active", false}};
    // The track's trees that stand in a cut go.
    const std::pair<const char*, float> trees[] = {{"Tree 1", 6.0f}, {"Tree 2", 18.0f}, {"Tree 3", 30.0f}, {"Tree 4", 36.0f}};
    for (const auto& [tree, treeZ] : trees)
      if (inCut(treeZ, 1.5f)) overrides[tree] = {{"active", false}};
    for (int side = 0; side < 2; ++side) {
      const float sign = side == 0 ? -1.0f : 1.0f;
      const char* name = side == 0 ? "Left" : "Right";
      const float bankFar = side == 0 ? kLeftBankFar : kRightBankFar;
      float from = kBankNear;
      int stretches = 0;
      for (const Cut& cut : cuts) {
        if (cut.nearZ > from)
          children.push_back(Box(fmt::format("{} Bank {}", name, ++stretches), 8,
                                 Vec(sign * 0.5f * (kBankInner + kBankOuter), -0.2f, 0.5f * (from + cut.nearZ)),
                                 Vec(kBankOuter - kBankInner, 1.6f, cut.nearZ - from), "materials/world_props.json", -1.0f));
        const float outer = std::max(kBankOuter, cut.reach + kCutMargin);
        children.push_back(Box(fmt::format("{} Cut {}", name, &cut - cuts.data() + 1), 8,
                               Vec(sign * 0.5f * (kBankInner + outer), -0.5f, 0.5f * (cut.nearZ + cut.farZ)),
                               Vec(outer - kBankInner, 1.0f, cut.farZ - cut.nearZ), "materials/world_ground.json", -1.0f));
        from = cut.farZ;
      }
      if (bankFar > from)
        children.push_back(Box(fmt::format("{} Bank {}", name, ++stretches), 8,
                               Vec(sign * 0.5f * (kBankInner + kBankOuter), -0.2f, 0.5f * (from + bankFar)),
                               Vec(kBankOuter - kBankInner, 1.6f, bankFar - from), "materials/world_props.json", -1.0f));
    }
  }
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -8.0f : 8.0f;
    // On the bank, not in a cut where the cars drive.
    float z = draw.Between({10.0f, 34.0f});
    for (int tries = 0; tries < 40 && inCut(z, 1.0f); ++tries) z = z + 1.0f > 34.0f ? z - 23.0f : z + 1.0f;
    children.push_back({{"template", settings.spectatorTemplate},
                        {"name", fmt::format("Spectator {}", side + 1)},
                        {"transform", {{"position", Vec(x, 0.6f, z)}, {"rotation", Vec(0, side == 0 ? 90.0f : -90.0f, 0)}}}});
  }
  for (auto& e : extra) children.push_back(e);
  return {{"name", GeneratedLevelName(difficulty, seed)},
          {"components", ojson::array({{{"type", "StandardLevelLogic"},
                                        {"useRandomColorScheme", false},
                                        {"colorSchemeIndex", int(seed % 6u)}}})},
          {"children", children}};
}

std::string GeneratedLevelName(int difficulty, unsigned seed) { return fmt::format("Generated {} {}", difficulty, seed); }
