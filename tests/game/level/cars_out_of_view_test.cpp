// Every shipped level's cars start, turn and wait where the player cannot see them: seen through
// the game scene's camera as the level places it and follows the bed from the start to the finish
// line (at the run's widest field of view, on a 9:16 portrait screen), each car's body at its
// starting place and at the end of its drive lies wholly outside the view. A car freezing half
// on screen or reappearing in view fails here. The same holds for levels the generator draws.
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/characters/car.h"
#include "game/characters/stratcher.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/game_feel.h"
#include "game/level/level_generator.h"
#include "game/level/level_generator_settings.h"
#include "game/level/standard_level_logic.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

constexpr float kPortraitAspect = 9.0f / 16.0f;
constexpr float kCameraStep = 0.25f;  // metres of the walk between two looks

// The corners of a car's collider box with the car at `position`, turned as it drives.
std::array<glm::vec3, 8> CarCorners(const Car& car, const glm::vec3& position) {
  const auto* box = car.gameObject().GetComponent<engine::BoxCollider>();
  const glm::vec3 half = 0.5f * (box ? box->size() : glm::vec3(0.0f));
  const glm::vec3 center = box ? box->center() : glm::vec3(0.0f);
  const glm::quat turn = car.transform().rotation();
  std::array<glm::vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corners[std::size_t(i)] = position + turn * (center + sign * half);
  }
  return corners;
}

// Wholly outside the view: every corner beyond one and the same plane of the view's frustum.
bool OutOfView(const glm::mat4& viewProjection, const std::array<glm::vec3, 8>& corners) {
  std::array<glm::vec4, 8> clip;
  for (std::size_t i = 0; i < 8; ++i) clip[i] = viewProjection * glm::vec4(corners[i], 1.0f);
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      bool allBeyond = true;
      for (const glm::vec4& c : clip) allBeyond = allBeyond && side * c[axis] > c.w;
      if (allBeyond) return true;
    }
  return false;
}

std::string CameraOfTheGameScene() {
  std::ifstream in(fs::path(BEDLAM_CONTENT_DIR) / "scenes" / "game.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  for (const auto& child : scene.at("children"))
    if (child.value("name", "") == "Main Camera") return child.dump();
  return {};
}

// Looks at every car of a level (JSON text: a template path or a whole level) through the game
// scene's camera; returns how many cars it looked at.
int LookAtTheCars(const std::string& camera, const std::string& level) {
  testing_support::TestWorld world;
  testing_support::TestGameContext game{world};
  game.settings = std::make_shared<GameplaySettings>(
      *engine::Assets::LoadOrThrow<GameplaySettings>("settings/gameplay_settings.json"));
  world.Spawn(camera);
  world.Spawn(fmt::format(R"({{ "name": "Level Root", "children": [ {} ] }})", level));
  int carsChecked = 0;
  auto* logic = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get());
  std::vector<Car*> cars;
  world.scene().FindObjectsOfType(cars);
  engine::GameObject* finish = world.scene().FindWithTag("Finish");
  if (logic && !cars.empty()) {
    EXPECT_NE(finish, nullptr);
    EXPECT_TRUE(logic->_stratcher());
  }
  if (logic && !cars.empty() && finish) {
    engine::Camera& view = *engine::Camera::main();
    view.fieldOfView += GameFeel().runFieldOfViewDegrees;  // the widest it gets in the walk
    const glm::mat4 projection = view.ProjectionMatrix(kPortraitAspect);
    const glm::vec3 offset = GameplaySettings::Instance->cameraOffset;
    const glm::vec3 first = view.transform().position();  // behind the bed at the level's start
    const float lastZ = finish->transform().position().z + offset.z;
    for (const Car* car : cars) {
      const glm::vec3 start = car->startPosition;
      const glm::vec3 end = start + car->transform().forward() * car->distance;
      for (const auto& [where, at] : {std::pair{"starts", start}, std::pair{"turns and waits", end}}) {
        const auto corners = CarCorners(*car, at);
        for (float z = first.z; z <= lastZ + 1e-3f; z += kCameraStep) {
          view.transform().SetPosition({first.x, first.y, z});
          if (!OutOfView(projection * view.ViewMatrix(), corners)) {
            ADD_FAILURE() << car->gameObject().name() << " " << where << " in view at x " << at.x
                          << " z " << at.z << ", seen from the camera at z " << z;
            break;
          }
        }
      }
      ++carsChecked;
    }
  }
  return carsChecked;
}

TEST(CarsOutOfView, EveryCarOfEveryShippedLevelStartsTurnsAndWaitsOutOfTheCamerasView) {
  const std::string camera = CameraOfTheGameScene();
  ASSERT_FALSE(camera.empty()) << "the game scene has a \"Main Camera\"";
  std::vector<std::string> levels;
  for (const auto& entry : fs::directory_iterator(fs::path(BEDLAM_CONTENT_DIR) / "levels"))
    if (entry.path().extension() == ".json") levels.push_back("levels/" + entry.path().filename().string());
  std::sort(levels.begin(), levels.end());
  int carsChecked = 0;
  for (const std::string& path : levels) {
    SCOPED_TRACE(path);
    carsChecked += LookAtTheCars(camera, fmt::format(R"({{ "template": "{}" }})", path));
  }
  EXPECT_GE(carsChecked, 40) << "the shipped levels' cars were all looked at";
}

TEST(CarsOutOfView, TheCarsOfGeneratedLevelsStartTurnAndWaitOutOfTheCamerasView) {
  // Unchecked draws of every band: where the generator puts cars, convoys and roads side by side.
  const std::string camera = CameraOfTheGameScene();
  ASSERT_FALSE(camera.empty());
  const auto settings = engine::Assets::LoadOrThrow<LevelGeneratorSettings>("levels/generator/level_generator.json");
  int carsChecked = 0;
  for (int difficulty = 1; difficulty <= int(settings->difficulties.size()); ++difficulty)
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(fmt::format("difficulty {} seed {}", difficulty, seed));
      carsChecked += LookAtTheCars(camera, GenerateLevel(*settings, seed, difficulty, 0).dump());
    }
  EXPECT_GE(carsChecked, 30) << "the generated levels' cars were all looked at";
}

}  // namespace
