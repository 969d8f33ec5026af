// Traffic in a real run, through the screens and the big button: a car that crosses the lane
// while the carriers walk through it knocks one down, the bed drops, and the level is lost.
#include <algorithm>
#include <fstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/render/camera.h"
#include "game/characters/car.h"
#include "game/core/game_manager.h"
#include "game/effects/game_feel.h"
#include "game/run/frame_shots.h"
#include "game/run/run_fixture.h"
#include "support/recording_haptics_sink.h"

namespace run_test {
namespace {

// One road at z 12 with one car waiting at its left edge; the only main level.
class CarLevelFixture : public RunFixture {
 protected:
  void ChangeContent() override {
    nlohmann::ordered_json level = {
        {"name", "Test Crossing"},
        {"components", {{{"type", "StandardLevelLogic"}, {"colorSchemeIndex", 1}}}},
        {"children",
         {{{"template", "levels/parts/track.json"}, {"name", "Track"}},
          {{"template", "levels/parts/team.json"}, {"name", "Team"}},
          {{"template", "levels/parts/road.json"}, {"name", "Road"}, {"transform", {{"position", {0, 0, kRoadZ}}}}},
          {{"template", "levels/parts/car.json"},
           {"name", "Car"},
           {"transform", {{"position", {-5.05, 0, kRoadZ}}, {"rotation", {0, 90, 0}}}},
           {"components", nlohmann::ordered_json::array()},
           {"overrides", {{"", {{"components", {{"Car", {{"startDelay", {carDelay, carDelay}}}}}}}}}}}}}};
    std::ofstream(content.path() + "/levels/test_crossing.json") << level.dump(1);
    const std::string settingsPath = content.path() + "/settings/gameplay_settings.json";
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(std::ifstream(settingsPath));
    settings["MainLevelsList"] = {"levels/test_crossing.json"};
    std::ofstream(settingsPath) << settings.dump(1);
  }

  Car& car() const { return *level().gameObject().transform().Find("Car")->gameObject().GetComponent<Car>(); }

  int FinishedEvents() const {
    std::ifstream in(engine::Analytics::FilePath());
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.find("\"level_finished\"") != std::string::npos;
    return n;
  }

  static constexpr float kRoadZ = 12.0f;
  // Holding from the launch tap, the team is in the lane from about 5.6 s to 7.9 s; the car
  // crosses it 0.55 s after it starts.
  static constexpr float carDelay = 6.0f;
};

// What a run with a car looks like, sampled after every frame.
struct HitRecord {
  double firstHit = -1.0;       // the first carrier knocked down
  int firstHitCarrier = -1;
  int carriersHit = 0;
  double lastNewHit = -1.0;  // when the count of knocked-down carriers last grew
  double finishedAt = -1.0;     // the outcome recorded
  float hipsOneSecondAfter = 10.0f;
  float handFromItsHoldOneSecondAfter = 0.0f;  // the hit carrier's left hand from the point of the bed it held
  float bedOneSecondAfter = 10.0f;
  float stopSpeedHalfwayThroughTheBrake = -1.0f;
  engine::Tween lossAfterFirstHit;
  bool lossReplaced = false;
  double reloadedAt = -1.0;
  bool reachedFinish = false;
};

class CarHitTest : public CarLevelFixture {
 protected:
  std::function<void()> Recorder(HitRecord& r) {
    return [this, &r] {
      // A reloaded level may take the old one's memory: the scene loads tell them apart.
      if (firstLevelLoad < 0) firstLevelLoad = world.runtime().sceneLoadCount();
      if (world.runtime().sceneLoadCount() != firstLevelLoad) {
        if (r.reloadedAt < 0.0) r.reloadedAt = time();
        return;
      }
      if (level().CurrentCameraState == LevelLogic::CameraState::PlayersReachedFinish) r.reachedFinish = true;
      if (leftHandHolds.empty())
        for (auto& entry : bed()._playerBedJointsList) leftHandHolds.push_back(entry.bedJoins[0]->anchor());
      int hit = 0;
      for (std::size_t i = 0; i < players().size(); ++i) {
        if (players()[i]->stabilazerJoint) continue;
        ++hit;
        if (r.firstHit < 0.0) {
          r.firstHit = time();
          r.firstHitCarrier = int(i);
          r.lossAfterFirstHit = level().finishLevelTween;
        }
      }
      if (hit > r.carriersHit) r.lastNewHit = time();
      r.carriersHit = hit;
      if (r.firstHit >= 0.0 && !(level().finishLevelTween == r.lossAfterFirstHit)) r.lossReplaced = true;
      if (r.finishedAt < 0.0 && GameManager::Instance->currentLevelProperties().levelIsFinished) r.finishedAt = time();
      if (r.firstHit >= 0.0 && r.hipsOneSecondAfter > 9.0f && time() >= r.firstHit + 1.0) {
        Player& p = *players()[std::size_t(r.firstHitCarrier)];
        r.hipsOneSecondAfter = p.ragdollHips->position().y;
        const engine::Transform* hand = p.ragdollHips->Find("Spine/Chest/LeftUpperArm/LeftLowerArm/LeftHand");
        // The bed's hand joints list each carrier's left hand first; the joint is gone, the place stays.
        const glm::vec3 held = bed().transform().TransformPoint(leftHandHolds[std::size_t(r.firstHitCarrier)]);
        r.handFromItsHoldOneSecondAfter = hand ? glm::length(hand->position() - held) : -1.0f;
        r.bedOneSecondAfter = bedPosition().y;
      }
      if (r.firstHit >= 0.0 && r.stopSpeedHalfwayThroughTheBrake < 0.0f && time() >= r.firstHit + 0.75)
        r.stopSpeedHalfwayThroughTheBrake = car().stopSpeed;
    };
  }
  void Play(const std::string& scriptText, double seconds, HitRecord& r) {
    RunFixture::Play(scriptText, seconds, Recorder(r));
  }
  int firstLevelLoad = -1;
  std::vector<glm::vec3> leftHandHolds;  // per carrier, in the bed's space
};

TEST_F(CarHitTest, HoldingThroughTheCrossingAsTheCarComesKnocksTheTeamDownAndLosesTheLevel) {
  HitRecord r;
  Play(std::string(kStartAndHold) + "wait-for ReloadButton 15\nexpect-text TapToContinue \"Tap to restart\"\n", 20.0, r);
  ASSERT_GE(r.firstHit, 0.0) << "the car missed the team";
  RecordProperty("hitAtSeconds", std::to_string(r.firstHit));
  RecordProperty("hipsOneSecondAfterTheHit", std::to_string(r.hipsOneSecondAfter));
  RecordProperty("bedHeightOneSecondAfterTheHit", std::to_string(r.bedOneSecondAfter));
  RecordProperty("handFromItsHoldOneSecondAfterTheHit", std::to_string(r.handFromItsHoldOneSecondAfter));
  EXPECT_LT(r.hipsOneSecondAfter, 0.5f) << "the carrier fell, far below its carrying height of about 0.88";
  EXPECT_LT(r.bedOneSecondAfter, 0.6f) << "the bed fell from its carrying height of about 0.85";
  EXPECT_GT(r.handFromItsHoldOneSecondAfter, 0.25f) << "the bed left the carrier's hands";
  for (auto& entry : bed()._playerBedJointsList)
    if (entry.player.get() == players()[std::size_t(r.firstHitCarrier)].get())
      for (auto& joint : entry.bedJoins) EXPECT_FALSE(joint) << "the hit carrier's hand joints are cut";
  EXPECT_GE(r.carriersHit, 2) << "the car ploughs through more than one carrier";
  RecordProperty("carriersHit", std::to_string(r.carriersHit));
  RecordProperty("lastHitAfterSeconds", std::to_string(r.lastNewHit - r.firstHit));
  // A hit between the first one and the brake's halfway point: a second brake would show there.
  EXPECT_GT(r.lastNewHit - r.firstHit, 0.1);
  EXPECT_LT(r.lastNewHit - r.firstHit, 0.7);
  EXPECT_FALSE(r.lossReplaced) << "later hits schedule no second loss";
  EXPECT_NEAR(r.finishedAt - r.firstHit, 1.5, 0.05) << "lost 1.5 s after the first hit";
  EXPECT_FALSE(GameManager::Instance->currentLevelProperties().Player_Won);
  EXPECT_EQ(FinishedEvents(), 1);
  EXPECT_NEAR(r.stopSpeedHalfwayThroughTheBrake, 0.5f, 0.03f) << "one linear brake, from the first hit";
  EXPECT_EQ(car().stopSpeed, 0.0f);
}

TEST_F(CarHitTest, ATeamThatWaitsForTheCarToPassCrossesSafely) {
  // Released short of the road, pressed again once the car has crossed.
  HitRecord r;
  Play(std::string(kStartAndHold) + "wait 3 seconds\nrelease\nwait 4.6 seconds\npress\nwait 25 seconds\n", 35.0, r);
  EXPECT_LT(r.firstHit, 0.0) << "a carrier was hit at " << r.firstHit;
  EXPECT_TRUE(r.reachedFinish) << "the bed stopped at z " << bedPosition().z;
}

TEST_F(CarHitTest, ARestartSoonAfterAHitRecordsTheLossAtOnceAndLeavesTheNextLevelPlaying) {
  HitRecord r;
  Play(std::string(kStartAndHold) + "wait 6.9 seconds\ntap RestartButton\nwait-for-reload\nwait-for StartButton\n"
       "tap StartButton\nwait 3 seconds\n", 20.0, r);
  ASSERT_GE(r.firstHit, 0.0);
  ASSERT_GT(r.reloadedAt, 0.0);
  RecordProperty("reloadSecondsAfterTheHit", std::to_string(r.reloadedAt - r.firstHit));
  EXPECT_LT(r.reloadedAt - r.firstHit, 1.5) << "a decided loss does not hold the restart back";
  EXPECT_GT(time(), r.firstHit + 3.0) << "the new level played on past the old level's loss time";
  EXPECT_FALSE(GameManager::Instance->currentLevelProperties().levelIsFinished);
  EXPECT_EQ(FinishedEvents(), 1) << "the loss is recorded once, before the restart";
  EXPECT_EQ(GameManager::playerSavesData->Failed_Levels_Count, 1);
}

TEST_F(CarHitTest, TheHitStopsTheClockForATenthOfASecondShakesTheCameraThrowsDustAndPulses) {
  testing_support::RecordingHapticsSink haptics;
  HitRecord r;
  int frame = 0, hitFrame = -1, stoppedFrames = 0;
  double gameTimeAtHit = -1.0;
  float largestShake = 0.0f;
  glm::quat cameraAtHit{1.0f, 0.0f, 0.0f, 0.0f};
  bool dustShown = false;
  auto record = Recorder(r);
  RunFixture::Play(std::string(kStartAndHold) + "wait 9 seconds\n", 20.0, [&] {
    ++frame;
    record();
    if (r.firstHit < 0.0) return;
    engine::Transform& camera = engine::Camera::main()->transform();
    if (hitFrame < 0) {
      hitFrame = frame;
      gameTimeAtHit = time();
      cameraAtHit = camera.rotation();
      if (engine::GameObject* dust = engine::Scene::Active()->Find("Car Hit Dust"))
        dustShown = dust->activeInHierarchy();
    }
    if (frame > hitFrame && frame <= hitFrame + 12 && time() == gameTimeAtHit) ++stoppedFrames;
    if (frame <= hitFrame + 30)
      largestShake = std::max(largestShake, glm::degrees(glm::angle(camera.rotation() * glm::inverse(cameraAtHit))));
  });
  ASSERT_GE(r.firstHit, 0.0);
  RecordProperty("hitStopFrames", std::to_string(stoppedFrames));
  RecordProperty("largestShakeDegrees", std::to_string(largestShake));
  EXPECT_NEAR(stoppedFrames, 6, 1) << "0.1 s of real time at 60 frames a second";
  EXPECT_GT(largestShake, 0.5f);
  EXPECT_LT(largestShake, 5.0f);
  EXPECT_LT(glm::degrees(glm::angle(engine::Camera::main()->transform().rotation() * glm::inverse(cameraAtHit))), 1e-3f)
      << "the shake dies away where it started";
  EXPECT_TRUE(dustShown) << "a burst of dust at the contact";
  ASSERT_EQ(haptics.pulses.size(), 1u) << "one pulse for the hit, however many carriers fall";
  EXPECT_GT(haptics.pulses[0].strength, 0.5f);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_NEAR(r.finishedAt - r.firstHit, 1.5, 0.05) << "the loss keeps its game time";
}

// A frame sequence to look at (shots/feel_car_hit_*.png), a frame every 0.1 s of game time from
// just before the car reaches the team: the hit-stop, the shake, the dust and the fall.
TEST_F(CarHitTest, FramesOfTheCarHit) {
  FrameShots shots;
  HitRecord r;
  auto record = Recorder(r);
  RunFixture::Play(std::string(kStartAndHold) + "wait 8.4 seconds\n", 20.0, [&] {
    record();
    if (time() >= carDelay + 0.3) shots.Start(world, "feel_car_hit", 20);
    shots.AfterFrame();
  });
  EXPECT_EQ(shots.written(), 20);
  ASSERT_GE(r.firstHit, 0.0);
  EXPECT_GT(r.firstHit, carDelay + 0.3) << "the sequence starts before the hit";
  EXPECT_LT(r.firstHit, carDelay + 1.5) << "and shows it";
}

}  // namespace
}  // namespace run_test
