// The finish through the real screens: the gauge that taps raise, the swing and the throw, the
// victim's landing and the outcome it decides, and the delayed calls that must not outlive their
// level.
#include <algorithm>
#include <string>

#include "game/characters/player.h"
#include "game/core/game_manager.h"
#include "game/run/run_fixture.h"
#include "support/recording_audio_sink.h"
#include "game/victim/victim.h"
#include "game/victim/water_trigger.h"
#include "game/victim/victim_ragdoll.h"

namespace run_test {
namespace {

// Holds to the finish, then taps as the gauge comes up: `taps` taps, each pressed for 3 frames,
// `gap` frames apart (9: five taps a second).
std::string FinishWithTaps(int taps, int gap = 9) {
  std::string s = std::string(kStartAndHold) + "wait-for-shown FinishShkala 40\nrelease\n";
  for (int i = 0; i < taps; ++i) s += "press\nwait 3 frames\nrelease\nwait " + std::to_string(gap) + " frames\n";
  return s;
}

struct ThrowRecord {
  double armedAt = -1.0;       // the gauge ended: the carriers may throw
  double thrownAt = -1.0;
  double waterAt = -1.0, groundAt = -1.0;
  double outcomeAt = -1.0;     // the pending finish call fired
  float gaugeAtThrow = -1.0f;
  float landingX = 0.0f;       // the victim's hips, 1.5 s after the throw
};

class FinishTest : public RunFixture {
 protected:
  std::function<void()> Recorder(ThrowRecord& r) {
    return [this, &r] {
      StandardLevelLogic& l = level();
      if (r.armedAt < 0.0 && players()[0]->playerCanThrowVictim) r.armedAt = time();
      if (r.thrownAt < 0.0 && l.victimWasThrown()) {
        r.thrownAt = time();
        r.gaugeAtThrow = l.finishShkalaPercent();
      }
      if (r.waterAt < 0.0 && l.victimCollidedWithWater()) r.waterAt = time();
      if (r.groundAt < 0.0 && l.victimCollidedWithGround()) r.groundAt = time();
      if (r.outcomeAt < 0.0 && l.finishLevelTween.IsSet() && !l.finishLevelTween.IsActive()) r.outcomeAt = time();
      if (r.thrownAt > 0.0 && time() <= r.thrownAt + 1.5) r.landingX = l._victim()->_victimRagdollHips->position().x;
    };
  }
};

TEST_F(FinishTest, AFullGaugeThrowsTheVictimIntoThePondAndWinsTheLevel) {
  testing_support::RecordingAudioSink sink;
  ThrowRecord r;
  Play(FinishWithTaps(12) + "wait-for ReloadButton 15\nexpect-text ResultText \"Level 1 Completed!\"\n", 70.0,
       Recorder(r));
  RecordProperty("gaugeAtThrow", std::to_string(r.gaugeAtThrow));
  RecordProperty("landingX", std::to_string(r.landingX));
  EXPECT_GT(r.gaugeAtThrow, 0.9f);
  ASSERT_GT(r.waterAt, 0.0);
  EXPECT_LT(r.waterAt - r.thrownAt, 2.0) << "in the water within two seconds";
  EXPECT_NEAR(r.outcomeAt - r.thrownAt, 2.0, 0.03) << "the outcome two seconds after the throw";
  RunOn(1.5);
  EXPECT_EQ(GameManager::playerSavesData->Completed_Standard_Levels_Count, 1);
  EXPECT_GT(GameManager::playerSavesData->Currency_Amount, 0) << "the level's currency is earned";
  // The splash sounds with the water entry, the laughs after the throw.
  auto at = [&](const std::string& name) {
    for (const auto& p : sink.played)
      if (p.name == name) return p.frame;
    return -1;
  };
  EXPECT_GE(at("splash"), 0);
  EXPECT_GE(at("laugh"), 0);
  EXPECT_LT(at("splash"), at("laugh")) << "the carriers laugh after the splash, over a second after letting go";
}

TEST_F(FinishTest, WithoutATapTheVictimDropsBesideTheCarriersGetsUpAngryAndTheLevelIsLost) {
  testing_support::RecordingAudioSink sink;
  ThrowRecord r;
  Play(FinishWithTaps(0) + "wait-for ReloadButton 15\nexpect-text TapToContinue \"Tap to restart\"\n", 70.0,
       Recorder(r));
  EXPECT_LT(r.gaugeAtThrow, 0.05f);
  ASSERT_GT(r.thrownAt, 0.0);
  // A gauge that ends at 0 swings at speed 1: the throw comes on the second step of the swing.
  EXPECT_NEAR(r.thrownAt - r.armedAt, 2 * 0.02, 0.021);
  EXPECT_LT(r.waterAt, 0.0);
  EXPECT_NEAR(r.outcomeAt - r.thrownAt, 2.0, 0.03) << "the throw's call decides";
  RunOn(4.0);
  EXPECT_EQ(level().CurrentCameraState, LevelLogic::CameraState::VictimGotUp);
  EXPECT_EQ(GameManager::playerSavesData->Completed_Standard_Levels_Count, 0);
  EXPECT_EQ(GameManager::playerSavesData->Failed_Levels_Count, 1);
  // The throw and the landing both ask the victim to get up: it gets up once, and each carrier
  // takes fright once.
  const auto names = sink.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "fright"), std::ptrdiff_t(players().size()));
}

// A victim that falls from the bed into water before the finish line ends the level as a fall
// onto the ground does: one second after the contact, decided by the water.
TEST_F(FinishTest, AVictimFallingIntoWaterBeforeTheFinishEndsTheLevel) {
  ThrowRecord r;
  bool dropped = false;
  Play(std::string(kStartAndHold) + "wait 8 seconds\n", 20.0, [&] {
    Recorder(r)();
    if (!dropped && time() > 3.0) {
      // Lifted off the bed and set down in the pond, as a fall into a pool beside the track would.
      dropped = true;
      auto* water = engine::Scene::Active()->FindObjectOfType<WaterTrigger>();
      ASSERT_NE(water, nullptr);
      auto& ragdoll = *level()._victim()->_victimRagdoll;
      const glm::vec3 shift = water->transform().position() + glm::vec3(0, 0.3f, 0) - ragdoll.ragdollHips->position();
      for (auto& body : ragdoll.ragdollRigidbodies) {
        body->transform().SetPosition(body->position() + shift);
        body->SetVelocity({0.0f, -1.0f, 0.0f});
      }
    }
  });
  EXPECT_LT(r.thrownAt, 0.0);
  ASSERT_GT(r.waterAt, 0.0) << "the victim reached the water";
  EXPECT_NEAR(r.outcomeAt - r.waterAt, 1.0, 0.03) << "the level ends one second after the water";
  EXPECT_EQ(level().finishCause(), LevelLogic::FinishCause::VictimInWater);
  EXPECT_TRUE(GameManager::Instance->currentLevelProperties().levelIsFinished);
}

TEST_F(FinishTest, AThumbTappingAsFastAsItCanFillsTheGaugeAtOnceAndStillWins) {
  ThrowRecord r;
  // Fifteen taps a second: the gauge is full within half a second and the swing starts at once.
  Play(FinishWithTaps(8, 1) + "wait-for ReloadButton 15\nexpect-text ResultText \"Level 1 Completed!\"\n", 70.0,
       Recorder(r));
  EXPECT_GT(r.gaugeAtThrow, 0.9f);
  EXPECT_GT(r.waterAt, 0.0);
}

TEST_F(FinishTest, AFullGaugeSwingsFromTheRightLeanToTheLeftInHalfASecond) {
  ThrowRecord r;
  Play(FinishWithTaps(12) + "wait 3 seconds\n", 60.0, Recorder(r));
  ASSERT_GT(r.armedAt, 0.0);
  ASSERT_GT(r.thrownAt, 0.0);
  EXPECT_NEAR(r.thrownAt - r.armedAt, 0.5, 0.021) << "from +0.5 through the rest pose to -0.5, in whole fixed steps";
}

// Gauge at the release, where the victim lands and what it decides: the table of the first level.
struct GaugeCase {
  int taps;
  bool wins;
};

class GaugeTableTest : public FinishTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTableTest, AWeakGaugeLosesAndAStrongOneWins) {
  const GaugeCase c = GetParam();
  ThrowRecord r;
  Play(FinishWithTaps(c.taps) + "wait-for ReloadButton 15\n", 70.0, Recorder(r));
  RecordProperty("gaugeAtThrow", std::to_string(r.gaugeAtThrow));
  RecordProperty("landingX", std::to_string(r.landingX));
  EXPECT_EQ(r.waterAt > 0.0, c.wins) << "gauge " << r.gaugeAtThrow << ", landed at x " << r.landingX;
}

INSTANTIATE_TEST_SUITE_P(Taps, GaugeTableTest,
                         ::testing::Values(GaugeCase{0, false}, GaugeCase{4, false}, GaugeCase{8, false},
                                           GaugeCase{12, true}, GaugeCase{15, true}));

TEST_F(FinishTest, AVictimThatFallsOffBeforeTheFinishLosesOneSecondAfterItLands) {
  ThrowRecord r;
  bool dropped = false;
  auto record = Recorder(r);
  Play(std::string(kStartAndHold) + "wait 4 seconds\nwait-for ReloadButton 10\nexpect-text TapToContinue \"Tap to restart\"\n",
       20.0, [&] {
         record();
         if (!dropped && time() > 3.0) {  // the sleeper rolls off the bed, sideways
           dropped = true;
           for (auto& body : level()._victim()->_victimRagdoll->ragdollRigidbodies) body->SetVelocity({6.0f, 2.0f, 0.0f});
         }
       });
  ASSERT_GT(r.groundAt, 0.0);
  EXPECT_LT(r.thrownAt, 0.0);
  EXPECT_NEAR(r.outcomeAt - r.groundAt, 1.0, 0.03);
}

// A restart asked for while the throw's outcome is on its way never throws a won throw away: with
// the victim still in flight the restart waits for the outcome's call; the next level starts clean.
TEST_F(FinishTest, ARestartWithTheVictimInFlightWaitsForTheOutcome) {
  ThrowRecord r;
  int firstLoad = -1;
  double reloadedAt = -1.0;
  Play(FinishWithTaps(12) + "wait-for-phase VictimWasThrown 10\nwait 10 frames\ntap RestartButton\nwait-for-reload 5\n"
       "wait 2 seconds\n", 70.0, [&] {
    if (firstLoad < 0) firstLoad = world.runtime().sceneLoadCount();
    if (world.runtime().sceneLoadCount() == firstLoad) Recorder(r)();
    else if (reloadedAt < 0.0) reloadedAt = time();
  });
  ASSERT_GT(r.thrownAt, 0.0) << "the restart came after the throw";
  ASSERT_GT(reloadedAt, 0.0) << "the restart reloaded the scene";
  EXPECT_GE(reloadedAt - r.thrownAt, 2.0) << "the reload waited for the throw's outcome";
  EXPECT_EQ(level().CurrentCameraState, LevelLogic::CameraState::Walk);
  EXPECT_FALSE(level().finishLevelTween.IsSet()) << "no outcome reached the new level";
  EXPECT_EQ(GameManager::playerSavesData->Completed_Standard_Levels_Count, 1) << "the won throw was recorded";
}

TEST_F(FinishTest, ARestartAfterTheSplashRecordsTheWinAtOnce) {
  ThrowRecord r;
  int firstLoad = -1;
  double reloadedAt = -1.0;
  // The splash is in; the outcome's call is still to come when R is pressed.
  Play(FinishWithTaps(12) + "wait-for-phase VictimEnteredWater 10\nkey R\nwait-for-reload 5\nwait 1 seconds\n", 70.0, [&] {
    if (firstLoad < 0) firstLoad = world.runtime().sceneLoadCount();
    if (world.runtime().sceneLoadCount() == firstLoad) Recorder(r)();
    else if (reloadedAt < 0.0) reloadedAt = time();
  });
  ASSERT_GT(r.waterAt, 0.0);
  ASSERT_GT(reloadedAt, 0.0);
  EXPECT_LT(reloadedAt - r.thrownAt, 2.0) << "a decided outcome does not hold the restart back";
  EXPECT_EQ(GameManager::playerSavesData->Completed_Standard_Levels_Count, 1) << "the win was recorded";
  EXPECT_GT(GameManager::playerSavesData->Currency_Amount, 0) << "with its currency";
  EXPECT_FALSE(level().finishLevelTween.IsSet());
}

}  // namespace
}  // namespace run_test
