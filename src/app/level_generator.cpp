#include "app/level_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <unistd.h>

#include "app/difficulty_report.h"
#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {
constexpr const char* kCandidatePath = "levels/generated_candidate.json";
// The shipped car and its lane: it drives 10 m from one side of the track to the other.
constexpr float kCarStartX = 5.05f;
// A convoy: two cars in one lane, 9 m apart, driving 26 m from beyond the left bank.
constexpr float kConvoyAheadX = -8.0f, kConvoyBehindX = -17.0f, kConvoyDistance = 26.0f;
constexpr float kSideBySideGap = 4.0f;
constexpr float kIceLength = 3.0f;

// Two decimals: the file is a start for a level designer, not a dump of floats.
double Round(float v) { return std::round(double(v) * 100.0) / 100.0; }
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
  auto addCar = [&](float x, float laneZ, float dir, glm::vec2 wait, float distance) {
    ojson car = {{"template", settings.carTemplate},
                 {"name", fmt::format("Car {}", ++cars)},
                 {"transform", {{"position", Vec(x, 0, laneZ)}, {"rotation", Vec(0, dir > 0 ? 90.0f : -90.0f, 0)}}}};
    ojson carFields = {{"startDelay", ojson::array({Round(wait.x), Round(wait.y)})}};
    if (distance > 0.0f) carFields["distance"] = Round(distance);
    car["overrides"] = {{"", {{"components", {{"Car", carFields}}}}}};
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
      if (convoy) {
        addCar(kConvoyAheadX, laneZ, 1.0f, wait, kConvoyDistance);
        addCar(kConvoyBehindX, laneZ, 1.0f, wait, kConvoyDistance);
      } else {
        addCar(-dir * kCarStartX, laneZ, dir, wait, -1.0f);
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
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -8.0f : 8.0f;
    children.push_back({{"template", settings.spectatorTemplate},
                        {"name", fmt::format("Spectator {}", side + 1)},
                        {"transform", {{"position", Vec(x, 0.6f, draw.Between({10.0f, 34.0f}))},
                                       {"rotation", Vec(0, side == 0 ? 90.0f : -90.0f, 0)}}}});
  }
  for (auto& e : extra) children.push_back(e);
  return {{"name", fmt::format("Generated {} {}", difficulty, seed)},
          {"components", ojson::array({{{"type", "StandardLevelLogic"},
                                        {"useRandomColorScheme", false},
                                        {"colorSchemeIndex", int(seed % 6u)}}})},
          {"children", children}};
}

std::string CheckGeneratedLevel(const LevelGeneratorSettings& settings, const ojson& level, int difficulty, int jobs) {
  const LevelGeneratorBand& band = settings.difficulties.at(std::size_t(difficulty - 1));
  // The candidate goes into a copy of the content made of links, so the content stays untouched.
  const fs::path real = fs::absolute(engine::Content::Root());
  const fs::path overlay = fs::temp_directory_path() / fmt::format("bedlam-generate-{}", getpid());
  std::error_code ec;
  fs::remove_all(overlay, ec);
  fs::create_directories(overlay / "levels");
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), overlay / entry.path().filename(), ec);
  for (const auto& entry : fs::directory_iterator(real / "levels"))
    fs::create_symlink(entry.path(), overlay / "levels" / entry.path().filename(), ec);
  std::ofstream(overlay / kCandidatePath) << level.dump(1) << "\n";
  const std::string root = engine::Content::Root();
  engine::Content::SetRoot(overlay.string());
  engine::Assets::Clear();
  const std::vector<ReportRun> runs =
      PlayReport({{kCandidatePath, "random"}}, settings.checkSeeds, jobs, {BotPlayer::Watcher, BotPlayer::Holder});
  engine::Content::SetRoot(root);
  engine::Assets::Clear();
  fs::remove_all(overlay, ec);
  int watcherWins = 0, holderWins = 0;
  std::string lost;
  for (const ReportRun& run : runs) {
    if (run.player == BotPlayer::Watcher) {
      watcherWins += run.won ? 1 : 0;
      if (!run.won) lost = fmt::format(" (seed {}: {})", run.seed, run.failure);
    } else {
      holderWins += run.won ? 1 : 0;
    }
  }
  const float share = float(holderWins) / float(std::max(settings.checkSeeds, 1));
  if (watcherWins < settings.checkSeeds)
    return fmt::format("the watcher won {} of {}{}", watcherWins, settings.checkSeeds, lost);
  if (share < band.holderWins.x - 1e-4f || share > band.holderWins.y + 1e-4f)
    return fmt::format("the holder won {} of {}, outside {:.2f}-{:.2f}", holderWins, settings.checkSeeds,
                       band.holderWins.x, band.holderWins.y);
  return {};
}

int RunGenerateCommand(const std::vector<std::string>& args) {
  const char* usage = "usage: bedlam generate --seed N --difficulty D -o FILE [--unchecked] [--jobs N] [--content DIR]\n";
  long long seed = -1, difficulty = -1, jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string out;
  bool unchecked = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto number = [&](long long& value, long long most) {
      char* end = nullptr;
      if (i + 1 >= args.size()) return false;
      const std::string& text = args[++i];
      value = std::strtoll(text.c_str(), &end, 10);
      return !text.empty() && end && *end == '\0' && value >= 0 && value <= most;
    };
    if (arg == "--seed") {
      if (!number(seed, 4294967295LL)) {
        std::fprintf(stderr, "bedlam generate: --seed needs a whole number from 0 to 4294967295\n%s", usage);
        return 2;
      }
    } else if (arg == "--difficulty") {
      if (!number(difficulty, 1000)) {
        std::fprintf(stderr, "bedlam generate: --difficulty needs a whole number\n%s", usage);
        return 2;
      }
    } else if (arg == "--jobs") {
      if (!number(jobs, 1000) || jobs < 1) {
        std::fprintf(stderr, "bedlam generate: --jobs needs a whole number from 1 to 1000\n%s", usage);
        return 2;
      }
    } else if (arg == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (arg == "--content" && i + 1 < args.size()) {
      engine::Content::SetRoot(args[++i]);
    } else if (arg == "--unchecked") {
      unchecked = true;
    } else {
      std::fprintf(stderr, "bedlam generate: unknown argument \"%s\"\n%s", arg.c_str(), usage);
      return 2;
    }
  }
  if (seed < 0 || difficulty < 0 || out.empty()) {
    std::fprintf(stderr, "bedlam generate: --seed, --difficulty and -o are needed\n%s", usage);
    return 2;
  }
  try {
    engine::Log::SetVerbose(false);
    const auto settings = engine::Assets::LoadOrThrow<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    const int bands = int(settings->difficulties.size());
    if (difficulty < 1 || difficulty > bands) {
      std::fprintf(stderr, "bedlam generate: --difficulty needs 1 to %d (the bands of %s), not %lld\n", bands,
                   kLevelGeneratorSettingsPath, difficulty);
      return 2;
    }
    for (int attempt = 0; attempt < std::max(settings->maxAttempts, 1); ++attempt) {
      const ojson level = GenerateLevel(*settings, unsigned(seed), int(difficulty), attempt);
      const std::string why = unchecked ? std::string() : CheckGeneratedLevel(*settings, level, int(difficulty), int(jobs));
      if (!why.empty()) {
        std::fprintf(stderr, "generate: attempt %d dropped: %s\n", attempt + 1, why.c_str());
        continue;
      }
      std::ofstream file(out);
      file << level.dump(1) << "\n";
      if (!file) {
        std::fprintf(stderr, "bedlam generate: cannot write \"%s\"\n", out.c_str());
        return 1;
      }
      std::printf("generate: %s (difficulty %lld, seed %lld, attempt %d%s)\n", out.c_str(), difficulty, seed,
                  attempt + 1, unchecked ? ", unchecked" : ", in its band");
      return 0;
    }
    std::fprintf(stderr, "bedlam generate: no level of %d attempts kept the band of difficulty %lld\n",
                 settings->maxAttempts, difficulty);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bedlam generate: %s\n", e.what());
    return 1;
  }
}
