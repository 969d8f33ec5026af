// The launch of a level: the bed waits, kinematic, while the carriers' driven arms reach for its
// handles, and is held by its hand joints from 0.2 s on. The arms must be at the handles by then,
// so that the joints take the bed where it is instead of snapping bed and hands together.
// Each case plays one second of game time: about 0.3 s of CPU (the frames, drawn, about 3 s).
#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/run/frame_shots.h"
#include "game/run/run_fixture.h"

namespace run_test {
namespace {

// A player on the launch screen for a moment, then the start tap and holding the big button, so
// the first second holds the connection and the first steps of the walk.
constexpr const char* kLaunchThenHold = "wait-for StartButton\nwait 0.4 seconds\ntap StartButton\nwait 2 frames\npress\n";

// The team at its top speed (about 2.15 m/s) moves the bed 0.043 m in a 0.02 s step; a launch
// that moves it farther in one step is a jump, not a walk.
constexpr float kLargestStep = 0.045f;

struct Launch {
  float largestStep = 0.0f;
  double largestStepAt = 0.0;
  float farthestWrist = 0.0f;  // at the end of the first second: a wrist from its handle
};

// The first level of a new player, and one more played as the only main level.
class LaunchTest : public RunFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void ChangeContent() override {
    const std::string settingsPath = content.path() + "/settings/gameplay_settings.json";
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(std::ifstream(settingsPath));
    settings["MainLevelsList"] = {GetParam()};
    std::ofstream(settingsPath) << settings.dump(1);
  }

  // One second of game time from the load, sampled after every 60 Hz frame: a frame holds at
  // most one 0.02 s step, so the bed's move between two samples is that of one step.
  Launch PlayTheFirstSecond(FrameShots* shots = nullptr) {
    Launch r;
    glm::vec3 last(0.0f);
    bool first = true;
    Play(std::string(kLaunchThenHold) + "wait 2 seconds\n", 1.0, [&] {
      const glm::vec3 now = bedPosition();
      if (!first && glm::length(now - last) > r.largestStep) {
        r.largestStep = glm::length(now - last);
        r.largestStepAt = time();
      }
      first = false;
      last = now;
      if (shots) shots->AfterFrame();
    });
    for (std::size_t i = 0; i < bed().handJoints.size(); ++i) {
      const glm::vec3 handle = bed().transform().TransformPoint(bed().handJoints[i]->anchor());
      r.farthestWrist = std::max(r.farthestWrist, glm::length(handle - bed().handRigies[i]->transform().position()));
    }
    return r;
  }
};

TEST_P(LaunchTest, TheHandJointsTakeTheBedWithoutAJump) {
  const Launch r = PlayTheFirstSecond();
  RecordProperty("largestStepMetres", std::to_string(r.largestStep));
  EXPECT_LT(r.largestStep, kLargestStep) << "the bed moved " << r.largestStep << " m in the step before " << r.largestStepAt
                                         << " s";
  EXPECT_TRUE(level().tapIsPressed()) << "the walk began within the second";
  // Held, the arms do not fight the joints: every wrist is at its handle.
  RecordProperty("farthestWristMetres", std::to_string(r.farthestWrist));
  EXPECT_LT(r.farthestWrist, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LaunchTest,
                         ::testing::Values("levels/main_01_first_steps.json", "levels/random_03_slippery.json"));

// Frames to look at (shots/launch_NN.png), one every 0.1 s of the first second of the first level.
class LaunchFrames : public LaunchTest {};

TEST_P(LaunchFrames, FramesOfTheFirstSecond) {
  FrameShots shots;
  ASSERT_TRUE(shots.Start(world, "launch", 10));
  PlayTheFirstSecond(&shots);
  EXPECT_EQ(shots.written(), 10);
}

INSTANTIATE_TEST_SUITE_P(FirstLevel, LaunchFrames, ::testing::Values("levels/main_01_first_steps.json"));

}  // namespace
}  // namespace run_test
