// The level camera of a standard level on a bare track: its set-up behind the bed, the follow at
// a fixed height, the snap when the speed covers a whole step, and the finish view.
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/characters/stratcher.h"
#include "game/core/gameplay_settings.h"
#include "game/level/standard_level_logic.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// The tests build a small track with a camera, a bed and a finish line, move the bed by hand and
// watch where the level takes the camera in fixed steps. SetUp fills the settings, a test may then
// override some, and Spawn creates the scene from them and looks up the pointers. Spawn therefore
// comes after the overrides and before the first use of level, bed or camera, which are null until
// then.
class LevelCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<GameplaySettings>();
    // With the bed at (0, 0, 10) this offset puts the camera at (0, 5, 2), the start the first
    // test expects.
    settings->cameraOffset = {0, 5, -8};
    settings->cameraSpeed = 4.0f;
    settings->finishCameraOffset = {-3, 7, -6};
    settings->speedMinMax = {0.5f, 1.8f};
    game.settings = settings;
  }
  // The camera is spawned before the level, so that it exists when the level wakes and places it
  // behind the bed.
  void Spawn() {
    world.Spawn(R"({ "name": "Main Camera", "tag": "MainCamera", "transform": { "rotation": [25, 0, 0] },
                     "components": [ { "type": "Camera" } ] })");
    world.Spawn(R"({ "name": "Level", "components": [ { "type": "StandardLevelLogic" } ], "children": [
        { "name": "Bed", "transform": { "position": [0, 0, 10] },
          "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "Stratcher" } ] },
        { "name": "Finish", "tag": "Finish", "transform": { "position": [0, 0, 30] } } ] })");
    level = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get());
    bed = &level->_stratcher()->transform();
    camera = &engine::Camera::main()->transform();
  }

  TestWorld world;
  testing_support::TestGameContext game{world};
  std::shared_ptr<GameplaySettings> settings;
  StandardLevelLogic* level = nullptr;
  engine::Transform* bed = nullptr;
  engine::Transform* camera = nullptr;
};

TEST_F(LevelCameraTest, StartsBehindTheBedAndFollowsItAtItsStartHeight) {
  Spawn();
  EXPECT_EQ(camera->position(), glm::vec3(0, 5, 2));
  EXPECT_EQ(level->startCameraPosition(), glm::vec3(0, 5, 2));
  EXPECT_EQ(level->mainCameraParentTransform()->gameObject().name(), "Main Camera Parent");
  bed->SetPosition({1, 3, 20});  // the bed rises: the camera does not
  world.FixedSteps(1);
  // 4/s for 0.02 s: 8 % of the way to (1, 5, 12).
  EXPECT_NEAR(camera->position().x, 0.08f, 1e-5f);
  // Following the bed's height would aim at 3 + 5 = 8; the target stays at the start height of 5.
  EXPECT_FLOAT_EQ(camera->position().y, 5.0f);
  EXPECT_NEAR(camera->position().z, 2.0f + 0.08f * 10.0f, 1e-5f);
  // Each step leaves 92 % of the gap, so after 201 steps a gap of about ten metres is far below
  // the tolerance.
  world.FixedSteps(200);
  EXPECT_NEAR(glm::length(camera->position() - glm::vec3(1, 5, 12)), 0.0f, 1e-3f);
}

// At 60 the share of the gap per step would be 1.2, past the target. The camera lands exactly on
// it instead, at z 17 - 8 = 9, so exact equality can be asked for.
TEST_F(LevelCameraTest, ASpeedThatCoversAWholeStepSnapsToTheTarget) {
  settings->cameraSpeed = 60.0f;  // 60 × 0.02 ≥ 1
  Spawn();
  bed->SetPosition({2, 0, 17});
  world.FixedSteps(1);
  EXPECT_EQ(camera->position(), glm::vec3(2, 5, 9));
}

TEST_F(LevelCameraTest, AtTheFinishItTakesTheFinishViewOnTheTracksOwnX) {
  settings->cameraSpeed = 60.0f;
  settings->finishCameraRotation = {30, 20, 0};
  Spawn();
  // The finish line is at z 30, so the bed at 31 has crossed it and one step changes the state.
  bed->SetPosition({1.5f, 0, 31});
  world.FixedSteps(1);
  ASSERT_EQ(level->CurrentCameraState, LevelLogic::CameraState::PlayersReachedFinish);
  world.FixedSteps(40);
  // Adding the offset to the bed would give x -1.5 and height 7. Just z follows the bed: 31 - 6 =
  // 25.
  EXPECT_EQ(camera->position(), glm::vec3(-3, 5, 25)) << "x from the setting, height from the start";
  const glm::vec3 euler = camera->eulerAngles();
  // The angles are read back from a rotation, so they are compared with a tolerance.
  EXPECT_NEAR(euler.x, 30.0f, 0.01f);
  EXPECT_NEAR(euler.y, 20.0f, 0.01f);
}

}  // namespace
