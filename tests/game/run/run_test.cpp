// The run through the real screens and the big button: four physical carriers walk the bed down
// the first main level.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/anim/animator.h"
#include "game/characters/active_ragdoll_behaviour.h"
#include "game/core/game_manager.h"
#include "game/run/run_fixture.h"

namespace run_test {
namespace {

constexpr float kFinishZ = 40.0f;  // the first level's finish line

// A negative finishTime means the line has not been crossed yet. The lowest and highest values
// start far outside the range the test accepts, so the first real sample replaces them.
struct RunRecord {
  double finishTime = -1.0;
  // At the step the bed crossed the line: taps off, walks stopped, brakes on, hands loosened.
  bool tapOffAtTheLine = false, walksStoppedAtTheLine = false, brakingAtTheLine = false, handsFreeAtTheLine = false;
  float lowestHips = 10.0f;
  float lowestBed = 10.0f, highestBed = -10.0f;
  bool victimLeftTheBed = false;
  // One position per recorder call, in whatever phase, so the index counts frames from the first
  // recorded one.
  std::vector<glm::vec3> bedTrack;
};

class RunTest : public RunFixture {
 protected:
  // Samples the carriers, the bed and the victim every frame while the level is in its walk.
  std::function<void()> Recorder(RunRecord& r) {
    // The callback holds the record by reference and reads the level through the fixture, so both
    // have to outlive the run it is passed to.
    return [this, &r] {
      // Stored ahead of the early returns below, so the track also covers the settling time and
      // the frames after the line.
      r.bedTrack.push_back(bedPosition());
      if (level().CurrentCameraState != LevelLogic::CameraState::Walk) {
        // Runs once, on the first sampled frame outside the walk phase. Later frames find
        // finishTime set and leave the snapshot alone, so the flags tell the state at the line and
        // not the one after the carriers came to rest.
        if (r.finishTime < 0) {
          r.finishTime = time();
          r.tapOffAtTheLine = GameManager::Instance->currentControlState == GameManager::ControlState::TapOff;
          // Both start true and are lowered by the first carrier that disagrees, so they end true
          // only if all carriers agree. If the line is never crossed they keep their false
          // default.
          r.walksStoppedAtTheLine = r.brakingAtTheLine = true;
          for (auto& p : players()) {
            r.walksStoppedAtTheLine = r.walksStoppedAtTheLine && !p->walkAnimationIsOn;
            r.brakingAtTheLine = r.brakingAtTheLine && p->stabilazerDragTween.IsActive();
          }
          r.handsFreeAtTheLine = true;
          for (auto& joint : bed().handJoints)
            r.handsFreeAtTheLine = r.handsFreeAtTheLine && joint->angularXMotion() == engine::ConfigurableJointMotion::Free;
        }
        return;
      }
      if (time() < 0.5) return;  // the team settles into the bed's hands
      for (auto& p : players()) r.lowestHips = std::min(r.lowestHips, p->ragdollHips->position().y);
      const glm::vec3 b = bedPosition();
      r.lowestBed = std::min(r.lowestBed, b.y);
      r.highestBed = std::max(r.highestBed, b.y);
      const glm::vec3 v = level()._victim()->_victimRagdollHips->position();
      // The victim counts as lying on the bed while the hips are within 0.5 m sideways and 1.2 m
      // lengthwise of the bed's position and not below it. The flag stays set once raised, so the
      // failure is reported for the first such frame only.
      if (!r.victimLeftTheBed && (std::abs(v.x - b.x) > 0.5f || std::abs(v.z - b.z) > 1.2f || v.y < b.y)) {
        r.victimLeftTheBed = true;
        ADD_FAILURE() << "at " << time() << " s the victim's hips are at (" << v.x << ", " << v.y << ", " << v.z
                      << "), the bed at (" << b.x << ", " << b.y << ", " << b.z << ")";
      }
    };
  }
};

TEST_F(RunTest, HoldingFromTheLaunchTapCarriesTheBedAcrossTheFinishLine) {
  RunRecord r;
  // Until the carriers rest behind the line and the gauge comes up.
  Play(std::string(kStartAndHold) + "wait-for-shown FinishShkala 40\n", 40.0, Recorder(r));
  // Stops here if the line was not reached, since the flags checked below are filled in only at
  // the crossing.
  ASSERT_GT(r.finishTime, 0.0) << "the bed reached z " << bedPosition().z;
  RecordProperty("secondsToFinish", std::to_string(r.finishTime));
  // For a way of about 40 m the two limits allow an average speed between about 1.3 m/s (40 / 30)
  // and 3.3 m/s (40 / 12).
  EXPECT_GT(r.finishTime, 12.0);
  EXPECT_LT(r.finishTime, 30.0);
  EXPECT_GT(r.lowestHips, 0.7f) << "every carrier stayed upright";
  EXPECT_GT(r.lowestBed, 0.7f) << "the bed stayed in its carrying band, far above the ground";
  EXPECT_LT(r.highestBed, 1.2f);
  EXPECT_FALSE(r.victimLeftTheBed);
  EXPECT_TRUE(r.tapOffAtTheLine);
  EXPECT_TRUE(r.walksStoppedAtTheLine);
  EXPECT_TRUE(r.brakingAtTheLine);
  EXPECT_TRUE(r.handsFreeAtTheLine);
  // Once they rest: the phase, the bar full, every stabiliser still, the taps on for the gauge.
  EXPECT_EQ(level().CurrentCameraState, LevelLogic::CameraState::PlayersReachedFinish);
  EXPECT_EQ(GameManager::Instance->currentControlState, GameManager::ControlState::TapOn);
  EXPECT_FLOAT_EQ(level().Progress(), 1.0f);
  for (auto& p : players()) {
    EXPECT_FALSE(p->walkAnimationIsOn);
    EXPECT_FALSE(p->animCharAnimator->GetBool(GameManager::HASH_ANIM_Walk));
    EXPECT_LT(glm::length(p->stabilazer->velocity()), 0.1f);
  }
  for (auto& joint : bed().handJoints) EXPECT_EQ(joint->angularXMotion(), engine::ConfigurableJointMotion::Free);
  // Resting, the carriers relaxed their hands: the bed turns in them.
  for (auto& p : players())
    for (auto& collider : p->collidersToTriggers) EXPECT_TRUE(collider->isTrigger());
}

TEST_F(RunTest, AfterTheFinishThePressNoLongerRestartsTheRun) {
  // The button is let go first, so the second press is a new one, made when the gauge is already
  // up; the last three frames give the game time to act on it.
  Play(std::string(kStartAndHold) + "wait-for-shown FinishShkala 40\nrelease\nwait 6 frames\npress\nwait 3 frames\n",
       40.0);
  ASSERT_EQ(level().CurrentCameraState, LevelLogic::CameraState::PlayersReachedFinish);
  for (auto& p : players()) EXPECT_FALSE(p->walkAnimationIsOn);
  EXPECT_GT(level().finishShkalaPercent(), 0.0f) << "the press fed the gauge instead";
}

TEST_F(RunTest, HoldingLongerIsFasterAndAReleaseBringsEveryCarrierToRest) {
  std::vector<std::pair<double, float>> z;
  bool allStopped = false;
  double releasedAt = 0.0, stoppedAt = -1.0;
  Play(std::string(kStartAndHold) + "wait 6 seconds\nrelease\nwait 4 seconds\npress\nwait 3 seconds\n", 20.0, [&] {
    z.emplace_back(time(), bedPosition().z);
    // The button also reads as not pressed before the launch tap, so the first two seconds are
    // left out. Only the first frame after the release is kept, because releasedAt is then no
    // longer zero.
    if (!level().tapIsPressed() && releasedAt == 0.0 && time() > 2.0) releasedAt = time();
    if (releasedAt > 0.0 && stoppedAt < 0.0) {
      // Judged afresh every frame: one carrier at 0.1 m/s or more clears it, and the first frame
      // with all of them slower gives stoppedAt.
      allStopped = true;
      for (auto& p : players()) allStopped = allStopped && glm::length(p->stabilazer->velocity()) < 0.1f;
      if (allStopped) stoppedAt = time();
    }
  });
  // The bed's z at the first sample at or after t, so at most about a frame late; a t beyond the
  // run gives the last sample.
  auto zAt = [&](double t) {
    for (auto& [time, value] : z)
      if (time >= t) return value;
    return z.back().second;
  };
  // Metres over the window's length give m/s: one second here, two below. Both windows end before
  // the release, which comes six seconds after the press.
  const float early = (zAt(1.5) - zAt(0.5)) / 1.0f;  // just after the opening step
  const float late = (zAt(5.5) - zAt(3.5)) / 2.0f;   // the speed at its top
  RecordProperty("speedRatio", std::to_string(late / early));
  EXPECT_GT(late, 1.5f * early) << "early " << early << " late " << late;
  ASSERT_GT(stoppedAt, 0.0);
  RecordProperty("secondsToRest", std::to_string(stoppedAt - releasedAt));
  EXPECT_LT(stoppedAt - releasedAt, 3.0);
  // Standing, the bed only sways a little in the carriers' hands.
  float lo = 1e9f, hi = -1e9f;
  // The window closes at 3.9 s because the script presses again 4 s after the release; a later end
  // would count the new walk as sway.
  for (auto& [t, value] : z)
    if (t >= releasedAt + 2.0 && t <= releasedAt + 3.9) lo = std::min(lo, value), hi = std::max(hi, value);
  EXPECT_LT(hi - lo, 0.15f) << "the bed stands";
  EXPECT_GT(z.back().second, hi + 1.0f) << "a new press starts the run again";
}

TEST_F(RunTest, TheRagdollsBodiesAndLegsFollowTheirAnimatedCopies) {
  std::vector<float> angles;
  Play(std::string(kStartAndHold) + "wait 10 seconds\n", 12.0, [&] {
    if (time() < 2.0) return;
    for (auto& p : players()) {
      const ActiveRagdollBehaviour& ragdoll = *p->_activeRagdollBehaviour;
      for (std::size_t i = 0; i < ragdoll.joints().size(); ++i) {
        // Joints and animated bones are matched by index, and an entry without a bone has nothing
        // to be compared with.
        const engine::Transform* bone = ragdoll.animatedBones()[i].get();
        if (!bone) continue;
        // The arms hold the bed, which has the last word on where the hands are.
        const std::string& name = bone->gameObject().name();
        if (name.find("Arm") != std::string::npos || name.find("Hand") != std::string::npos) continue;
        const glm::quat a = ragdoll.joints()[i]->transform().localRotation();
        const glm::quat b = bone->localRotation();
        // The angle between two rotations is twice the arc cosine of their dot product: 0.9962
        // gives 2 x 5 = 10 degrees. The absolute value is needed because q and -q are the same
        // rotation, and the cap at 1 keeps rounding from turning acos into NaN.
        angles.push_back(glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))))));
      }
    }
  });
  ASSERT_FALSE(angles.empty());
  std::vector<float> sorted = angles;
  // Only the middle element has to land in its place, so a full sort is not needed. With an even
  // count this is the upper of the two middle values: index 2 of 4.
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const float median = sorted[sorted.size() / 2];
  RecordProperty("medianDegrees", std::to_string(median));
  EXPECT_LT(median, 10.0f);
}

TEST_F(RunTest, TheCameraKeepsItsHeightAndTheBarCountsTheWay) {
  std::vector<float> heights;
  // Minus one marks a value not taken yet. A bed that never gets halfway leaves it there, and the
  // check near 0.5 fails.
  float halfwayProgress = -1.0f;
  float startProgress = -1.0f;
  Play(std::string(kStartAndHold) + "wait 30 seconds\n", 31.0, [&] {
    if (startProgress < 0.0f) startProgress = level().Progress();
    if (level().CurrentCameraState == LevelLogic::CameraState::Walk) heights.push_back(engine::Camera::main()->transform().position().y);
    // Taken on the first frame at or past z 20. The tolerance of 0.02 on the bar is 0.8 m of a 40
    // m way.
    if (halfwayProgress < 0.0f && bedPosition().z >= kFinishZ / 2) halfwayProgress = level().Progress();
  });
  EXPECT_FLOAT_EQ(startProgress, 0.0f);
  EXPECT_NEAR(halfwayProgress, 0.5f, 0.02f);
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  // If the lowest and the highest sample agree, so do all between them; the next check ties that
  // one height to the camera's start.
  EXPECT_FLOAT_EQ(*lo, *hi);
  EXPECT_FLOAT_EQ(*lo, level().startCameraPosition().y);
}

TEST_F(RunTest, TwoRunsOfTheSameScriptAreTheSameBitForBit) {
  // Each run from a fresh data folder and seed, recorded from the press on.
  auto run = [&](RunRecord& r) {
    // SetUp runs once per test, so its fresh data folder and seed are repeated here. Otherwise the
    // second run would start from what the first one saved and from a random sequence already
    // advanced.
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    engine::Random::InitState(7);
    auto record = Recorder(r);
    testing_support::TestWorld fresh;
    PlayIn(fresh, std::string(kStartAndHold) + "wait 6 seconds\nrelease\nwait 2 seconds\n", 10.0, [&] {
      // Starts with the first pressed frame; the second condition keeps it going after the
      // release, when the button alone would end it.
      if (level().tapIsPressed() || !r.bedTrack.empty()) record();
    });
  };
  RunRecord first, second;
  run(first);
  run(second);
  // Six seconds held and two after the release are about 480 frames, so 400 proves that a real run
  // was compared.
  ASSERT_GT(first.bedTrack.size(), 400u);
  ASSERT_EQ(first.bedTrack.size(), second.bedTrack.size());
  // Exact equality, with no tolerance. The first differing frame ends the test, as it is the one
  // that tells where the runs part.
  for (std::size_t i = 0; i < first.bedTrack.size(); ++i)
    ASSERT_EQ(first.bedTrack[i], second.bedTrack[i]) << "frame " << i;
}

TEST_F(RunTest, ScriptsReadThePhaseTheBarAndWhatIsShown) {
  Play("wait-for StartButton\ntap StartButton\nwait-for-shown HoldToRun 2\nexpect-phase Walk\n"
       "expect-fill BarFill 0 0.01\npress\nwait-for-shown FinishShkala 40\nexpect-phase PlayersReachedFinish\n"
       "expect-fill BarFill 1 1\nrelease\n",
       40.0);
  EXPECT_TRUE(script->done());
  // And they say what they found when the game disagrees.
  std::string error;
  auto wrong = HeadlessScript::Parse("expect-phase VictimGotUp\n", error);
  ASSERT_TRUE(wrong);
  // The game is still at the finish with its bar full, so the step is checked against that state
  // without playing another frame.
  wrong->BeforeFrame();
  EXPECT_EQ(wrong->failure(), "line 1: the level is in phase PlayersReachedFinish, not VictimGotUp");
  auto empty = HeadlessScript::Parse("expect-fill BarFill 0 0.5\n", error);
  empty->BeforeFrame();
  EXPECT_EQ(empty->failure(), "line 1: \"BarFill\" is filled to 1.000000, not within [0.000000, 0.500000]");
  // An unknown phase name and a range whose low end is above its high end are both refused while
  // parsing, before a script could run.
  EXPECT_FALSE(HeadlessScript::Parse("expect-phase Running\n", error));
  EXPECT_FALSE(HeadlessScript::Parse("expect-fill BarFill 0.6 0.5\n", error));
}

}  // namespace
}  // namespace run_test
