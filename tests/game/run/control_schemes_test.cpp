// The run in the single-tap scheme, over ice and over an obstacle: the shipped first level with
// its settings or its track changed.
#include <algorithm>
#include <fstream>

#include "game/core/gameplay_settings.h"
#include "game/run/run_fixture.h"

namespace run_test {
namespace {

engine::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return engine::json::parse(in);
}
// The temporary stream closes at the end of the statement, so the whole file is on disk before the
// caller goes on to load it.
void WriteJson(const std::string& path, const engine::json& j) { std::ofstream(path) << j.dump(1); }

// The first level with extra objects on its track.
void AddToFirstLevel(const std::string& contentPath, const engine::json& objects) {
  // Reads the level, appends to its children and writes it back, so the shipped track and team
  // stay and the new objects come after them. `objects` must be an array, even for a single
  // object.
  const std::string path = contentPath + "/levels/main_01_first_steps.json";
  engine::json level = ReadJson(path);
  for (const auto& o : objects) level["children"].push_back(o);
  WriteJson(path, level);
}

// The fastest carrier decides: the result falls under a threshold only once every stabiliser is
// that slow. An empty list gives 0.
float MaxStabiliserSpeed(const std::vector<engine::Ref<Player>>& players) {
  float fastest = 0.0f;
  for (auto& p : players) fastest = std::max(fastest, glm::length(p->stabilazer->velocity()));
  return fastest;
}

class SingleTapSchemeTest : public RunFixture {
 protected:
  void ChangeContent() override {
    const std::string path = content.path() + "/settings/gameplay_settings.json";
    engine::json settings = ReadJson(path);
    settings["controlType"] = "TapHold_Plus_SingleTap";
    settings["singleTapDelay"] = 0.2;
    WriteJson(path, settings);
  }
};

TEST_F(SingleTapSchemeTest, FiveQuickTapsAreFiveSeparateStepsAndNoRun) {
  std::string script = "wait-for StartButton\ntap StartButton\nwait 1 second\n";
  // Each press lasts 6 frames, 0.1 s, half the tap delay. The second after it outlasts the 0.36 s
  // step, so the team stands still before the next press.
  for (int i = 0; i < 5; ++i) script += "press\nwait 6 frames\nrelease\nwait 1 second\n";
  std::vector<float> zAtRest;
  bool walked = false;
  bool wasMoving = false;
  Play(script, 10.0, [&] {
    for (auto& p : players()) walked = walked || p->walkAnimationIsOn;
    const bool moving = MaxStabiliserSpeed(players()) > 0.05f;
    // Records the bed once per push, on the first frame the team is slow again after moving.
    // Standing at the start adds nothing, as wasMoving begins false, and two pushes that ran
    // together would leave fewer than five entries.
    if (wasMoving && !moving) zAtRest.push_back(bedPosition().z);
    wasMoving = moving;
  });
  EXPECT_FALSE(walked) << "short taps never start the walk";
  ASSERT_EQ(zAtRest.size(), 5u) << "five pushes, each followed by a stand";
  // The first step is measured from z 0, each later one from the previous stand. 1.2 * 0.36 is
  // 0.432, and the tolerance accepts 0.31 to 0.55.
  float previous = 0.0f;
  for (float z : zAtRest) {
    RecordProperty("step", std::to_string(z - previous));
    EXPECT_NEAR(z - previous, 0.43f, 0.12f) << "one step of 1.2 u/s for 0.36 s";
    previous = z;
  }
}

TEST_F(SingleTapSchemeTest, AHoldLongerThanTheTapDelayRunsAndItsReleaseBrakes) {
  Play("wait-for StartButton\ntap StartButton\nwait 1 second\npress\nwait 3 seconds\nrelease\nwait 3 seconds\n", 10.0);
  // A single step is about 0.43, so 2 units can't come from the opening step alone.
  EXPECT_GT(bedPosition().z, 2.0f) << "it ran";
  EXPECT_LT(MaxStabiliserSpeed(players()), 0.1f) << "and braked to a stand";
}

struct ReleaseCase {
  int frames;  // held for this many 60 Hz frames
  bool runs;
};

class SingleTapReleaseTest : public SingleTapSchemeTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(SingleTapReleaseTest, AReleaseWithinTheTapDelayIsAStepAndALaterOneStartsTheRun) {
  const ReleaseCase c = GetParam();
  bool walked = false;
  Play("wait-for StartButton\ntap StartButton\nwait 1 second\npress\nwait " + std::to_string(c.frames) +
           " frames\nrelease\nwait 2 seconds\n",
       6.0, [&] {
         // Latched over all frames, because the walk may be over again by the time the script
         // ends.
         for (auto& p : players()) walked = walked || p->walkAnimationIsOn;
       });
  EXPECT_EQ(walked, c.runs);
  // A step never releases the brake; the run does, once its opening step is complete.
  if (!c.runs)
    for (auto& p : players()) EXPECT_FLOAT_EQ(p->stabilazer->drag(), 20.0f);
}

// 6 frames is 0.1 s, 12 frames exactly the 0.2 s delay (still a tap), 18 frames 0.3 s.
INSTANTIATE_TEST_SUITE_P(Holds, SingleTapReleaseTest,
                         ::testing::Values(ReleaseCase{6, false}, ReleaseCase{12, false}, ReleaseCase{18, true}));

class IceTest : public RunFixture {
 protected:
  void ChangeContent() override {
    // The strip spans z 2 to 18 (10 plus and minus 8) and x -3 to 3, with its top face at y 0.
    if (withIce)
      AddToFirstLevel(content.path(), engine::json::parse(R"([{ "name": "Ice", "layer": 13,
          "transform": { "position": [0, -0.01, 10] },
          "components": [ { "type": "BoxCollider", "size": [6, 0.02, 16], "friction": 0.05 } ] }])"));
  }
  // How far the bed goes from a release at top speed, 3 s into the run.
  float SlideAfterRelease() {
    float releasedAt = 0.0f;
    Play(std::string(kStartAndHold) + "wait 3 seconds\nrelease\nwait 4 seconds\n", 9.0, [&] {
      // Zero stands for "not released yet", so only the first unpressed frame is kept. The 2 s
      // bound skips the frames before the hold begins, when the button is also up.
      if (releasedAt == 0.0f && time() > 2.0 && !level().tapIsPressed()) releasedAt = bedPosition().z;
    });
    return bedPosition().z - releasedAt;
  }
  bool withIce = false;
};

TEST_F(IceTest, OnTheGroundAReleaseBrakesTheRun) {
  const float slide = SlideAfterRelease();
  RecordProperty("groundSlide", std::to_string(slide));
  EXPECT_LT(slide, 2.0f);
}

class OverIceTest : public IceTest {
 protected:
  void SetUp() override {
    // Set ahead of the base set-up, so that ChangeContent finds it true when it decides whether to
    // add the strip.
    withIce = true;
    IceTest::SetUp();
  }
};

TEST_F(OverIceTest, OverIceAReleaseDoesNotBrakeAndTheBedSlidesOnFarther) {
  const float slide = SlideAfterRelease();
  RecordProperty("iceSlide", std::to_string(slide));
  EXPECT_GT(slide, 4.0f) << "the ground stops it within 2";
  // An applied brake shows as a drag of 20, the value the single-tap test expects after a step.
  for (auto& p : players()) EXPECT_LT(p->stabilazer->drag(), 5.0f) << "the brake was never applied";
}

class ObstacleTest : public RunFixture {
 protected:
  // The box reaches from the ground to y 0.2 and from z 7.85 to 8.15. At 8 units wide it covers x
  // -4 to 4, so the team has to climb it.
  void ChangeContent() override {
    // A low kerb across the track, 8 units ahead.
    AddToFirstLevel(content.path(), engine::json::parse(R"([{ "name": "Kerb", "layer": 11,
        "transform": { "position": [0, 0.1, 8] },
        "components": [ { "type": "BoxCollider", "size": [8, 0.2, 0.3] },
                        { "type": "MeshRenderer", "mesh": "Box", "material": "materials/road_marking.json" } ],
        "children": [] }])"));
  }
};

TEST_F(ObstacleTest, ALowObstacleRaisesTheWalkBlendAndTheTeamGetsOverItHoldingTheBed) {
  float highestBlend = 0.0f;
  float lowestBed = 10.0f;
  Play(std::string(kStartAndHold) + "wait 14 seconds\n", 15.0, [&] {
    // The peak is kept because the blend may have sunk again by the end of the run.
    for (auto& p : players()) highestBlend = std::max(highestBlend, p->walkAnimationPercent());
    if (time() > 0.5) lowestBed = std::min(lowestBed, bedPosition().y);
  });
  RecordProperty("highestBlend", std::to_string(highestBlend));
  EXPECT_GT(highestBlend, 0.2f);
  // The kerb ends at z 8.15, so 12 puts the bed well beyond it. The bed's height is checked over
  // the run, the hips only at the end.
  EXPECT_GT(bedPosition().z, 12.0f) << "over the kerb";
  EXPECT_GT(lowestBed, 0.7f) << "the bed never dropped";
  for (auto& p : players()) EXPECT_GT(p->ragdollHips->position().y, 0.7f);
}

}  // namespace
}  // namespace run_test
