// The finish through the real screens: the gauge that taps raise, the swing and the throw, the
// victim's landing and the outcome it decides, and the delayed calls that must not outlive their
// level.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <string>

#include "game/characters/player.h"
#include "game/core/game_manager.h"
#include "game/core/sound_switch.h"
#include "game/effects/game_feel.h"
#include "game/run/frame_shots.h"
#include "game/run/run_fixture.h"
#include "support/recording_audio_sink.h"
#include "support/recording_haptics_sink.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_gameplay_screen.h"
#include "game/ui/ui_manager.h"
#include "game/victim/victim.h"
#include "game/water/water_trigger.h"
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
         if (!dropped && time() > 3.0) {  // the sleeper is flung off the bed, sideways and up over its rail
           dropped = true;
           for (auto& body : level()._victim()->_victimRagdoll->ragdollRigidbodies) body->SetVelocity({6.0f, 4.0f, 0.0f});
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

namespace run_test {
namespace {

// The throw's slow motion, as the frames (the real clock here, 60 a second) see it.
struct SlowMotionRecord {
  int thrownFrame = -1;
  float scaleAfterThrow = -1.0f;
  int normalAgainFrame = -1;
  float fieldOfViewAtThrow = 0.0f;
  float fieldOfViewBeforeSplash = 0.0f;
};

TEST_F(FinishTest, TheThrowsSlowMotionLastsFourTenthsOfRealTimeAndLandsTheVictimWhereANormalThrowDoes) {
  // The first level played twice, each time as the first game of a fresh process (a forked child
  // that writes its figures to a file): once as shipped, once with the slow motion off.
  const std::string script = FinishWithTaps(12) + "wait-for ReloadButton 15\n";
  auto playInChild = [&](bool slowMotion, const std::string& file) {
    fs::remove(fs::path(data.path()) / "savesData.json");  // the child before saved its win
    EXPECT_EXIT(
        {
          ThrowRecord r;
          SlowMotionRecord s;
          int frame = 0;
          auto record = Recorder(r);
          Play(script, 70.0, [&] {
            ++frame;
            GameFeel* feel = GameFeel::Instance.get();
            if (!feel) return;
            if (!slowMotion) feel->throwTimeScale = 1.0f;
            record();
            if (s.thrownFrame < 0 && level().victimWasThrown()) {
              s.thrownFrame = frame;
              s.scaleAfterThrow = engine::Time::timeScale();
              s.fieldOfViewAtThrow = feel->fieldOfView();
            } else if (s.thrownFrame >= 0 && s.normalAgainFrame < 0 && engine::Time::timeScale() == 1.0f) {
              s.normalAgainFrame = frame;
            }
            if (s.thrownFrame >= 0 && !level().victimCollidedWithWater())
              s.fieldOfViewBeforeSplash = feel->fieldOfView();
          });
          const LoadedLevelProperties& played = GameManager::Instance->currentLevelProperties();
          const bool won = played.currentLevelNumber == 1 && played.Player_Won;
          std::ofstream(file) << std::setprecision(9) << won << ' ' << r.gaugeAtThrow << ' ' << r.landingX << ' '
                              << r.waterAt - r.thrownAt << ' ' << s.scaleAfterThrow << ' '
                              << s.normalAgainFrame - s.thrownFrame << ' ' << s.fieldOfViewAtThrow << ' '
                              << s.fieldOfViewBeforeSplash << '\n';
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  };
  struct Figures {
    bool won = false;
    float gauge = -1.0f, landingX = 0.0f;
    double toWater = -1.0;
    float scaleAfterThrow = -1.0f;
    int slowFrames = -1;
    float fovAtThrow = 0.0f, fovBeforeSplash = 0.0f;
  };
  auto read = [](const std::string& file) {
    Figures f;
    std::ifstream(file) >> f.won >> f.gauge >> f.landingX >> f.toWater >> f.scaleAfterThrow >> f.slowFrames >>
        f.fovAtThrow >> f.fovBeforeSplash;
    return f;
  };
  playInChild(true, data.File("slowed.txt"));
  playInChild(false, data.File("normal.txt"));
  const Figures slowed = read(data.File("slowed.txt"));
  const Figures normal = read(data.File("normal.txt"));

  EXPECT_FLOAT_EQ(slowed.scaleAfterThrow, 0.3f);
  EXPECT_FLOAT_EQ(normal.scaleAfterThrow, 1.0f);
  RecordProperty("slowMotionFrames", std::to_string(slowed.slowFrames));
  EXPECT_NEAR(slowed.slowFrames, 24, 1) << "0.4 s of real time at 60 frames a second";
  EXPECT_LT(slowed.fovBeforeSplash, slowed.fovAtThrow - 5.0f) << "the camera closes in through the flight";
  RecordProperty("landingXSlowed", std::to_string(slowed.landingX));
  RecordProperty("landingXNormal", std::to_string(normal.landingX));
  EXPECT_TRUE(slowed.won);
  EXPECT_TRUE(normal.won);
  EXPECT_FLOAT_EQ(slowed.gauge, normal.gauge);
  EXPECT_NEAR(slowed.landingX, normal.landingX, 0.05f) << "slowing the clock changes nothing that happens";
  EXPECT_NEAR(slowed.toWater, normal.toWater, 0.021) << "the splash comes at the same game time";
}

// A tap on the gauge ticks, higher as the gauge fills, and pulses the vibration once.
TEST_F(FinishTest, EachGaugeTapTicksHigherAsTheGaugeFillsAndPulsesOnce) {
  testing_support::RecordingAudioSink sink;
  testing_support::RecordingHapticsSink haptics;
  Play(FinishWithTaps(6) + "wait 5 frames\n", 60.0);
  std::vector<float> pitches;
  for (const auto& p : sink.played)
    if (p.name == "gauge_tick") pitches.push_back(p.pitch);
  ASSERT_EQ(pitches.size(), 6u);
  for (std::size_t i = 1; i < pitches.size(); ++i) EXPECT_GT(pitches[i], pitches[i - 1]) << "tap " << i + 1;
  EXPECT_LT(pitches.front(), 1.1f) << "the first tap, on a gauge about empty";
  EXPECT_GT(pitches.back(), pitches.front() + 0.2f);
  EXPECT_EQ(haptics.pulses.size(), 6u);
  for (const auto& pulse : haptics.pulses) EXPECT_LT(pulse.strength, 0.5f) << "a light pulse";
}

// The victim's limbs and the bed splash in one after another: the vibration pulses once for it.
TEST_F(FinishTest, AWonLevelsSplashPulsesOnce) {
  testing_support::RecordingHapticsSink haptics;
  Play(FinishWithTaps(12) + "wait-for ReloadButton 15\n", 70.0);
  ASSERT_TRUE(GameManager::Instance->currentLevelProperties().Player_Won);
  int splashes = 0;
  for (const auto& pulse : haptics.pulses) splashes += pulse.milliseconds == 80;
  EXPECT_EQ(splashes, 1);
}

TEST_F(FinishTest, WithSoundAndVibrationSwitchedOffATapGivesNothing) {
  testing_support::RecordingAudioSink sink;
  testing_support::RecordingHapticsSink haptics;
  Play("wait-for StartButton\n", 5.0);
  EXPECT_FALSE(SwitchSounds());
  EXPECT_FALSE(SwitchHaptics());
  EXPECT_TRUE(GameManager::playerSavesData->HapticsOff);
  sink.played.clear();
  // From the save, as a new start reads it.
  Play(FinishWithTaps(12) + "wait-for ReloadButton 15\n", 70.0);
  EXPECT_TRUE(sink.played.empty()) << "first sound: " << sink.played.front().name;
  EXPECT_TRUE(haptics.pulses.empty()) << haptics.pulses.size() << " pulses";
  EXPECT_TRUE(GameManager::Instance->currentLevelProperties().Player_Won);
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// Frame sequences to look at (shots/feel_*.png), a frame every 0.1 s of game time: the throw from
// the swing to the splash, the gauge taps, and a loss from the drop to the card.
TEST_F(FinishTest, FramesOfTheThrowFromTheSwingToTheSplash) {
  FrameShots shots;
  ThrowRecord r;
  auto record = Recorder(r);
  Play(FinishWithTaps(12) + "wait 4 seconds\n", 60.0, [&] {
    record();
    if (r.armedAt > 0.0) shots.Start(world, "feel_throw", 25);
    shots.AfterFrame();
  });
  EXPECT_EQ(shots.written(), 25);
  EXPECT_GT(r.waterAt, 0.0) << "the sequence ends in the pond";
}

TEST_F(FinishTest, FramesOfTheGaugeTaps) {
  FrameShots shots;
  Play(std::string(kStartAndHold) + "wait-for-shown FinishShkala 40\nrelease\n", 40.0);
  ASSERT_TRUE(shots.Start(world, "feel_gauge", 13));
  std::string taps;
  for (int i = 0; i < 6; ++i) taps += "press\nwait 3 frames\nrelease\nwait 9 frames\n";
  PlayOn(taps + "wait 2 frames\n", [&] { shots.AfterFrame(); });
  EXPECT_EQ(shots.written(), 13);
}

TEST_F(FinishTest, FramesOfALossFromTheDropToTheCard) {
  FrameShots shots;
  ThrowRecord r;
  auto record = Recorder(r);
  Play(FinishWithTaps(0) + "wait-for ReloadButton 15\nwait 0.3 seconds\n", 60.0, [&] {
    record();
    if (r.thrownAt > 0.0 && time() >= r.thrownAt + 0.3) shots.Start(world, "feel_loss", 45);
    shots.AfterFrame();
  });
  EXPECT_EQ(shots.written(), 45);
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// The gauge's mark: how full reaches the pond, from the bed's place and the throw's figures (a
// gauge of 0.4 drops the victim beside the bed, a full one throws it at least 3.2 m: the table
// above). The first level's pond begins 2 m left of the bed.
TEST_F(FinishTest, TheGaugeMarksHowFullReachesThePondOfTheLevel) {
  Play("wait-for StartButton\n", 10.0);
  ASSERT_TRUE(GameFeel::Instance);
  const float enough = GameFeel::Instance->EnoughShkalaPercent();
  RecordProperty("enoughShkala", std::to_string(enough));
  EXPECT_GT(enough, 0.6f) << "the table's 8 taps (a gauge of about 0.4) lose";
  EXPECT_LT(enough, 0.9f) << "a full gauge wins";
  const UI_GameplayScreen& screen = *UIManager::Instance->ui_GameplayScreen;
  ASSERT_TRUE(screen.shkalaEnoughMark && screen.newShkalaFill);
  const engine::RectTransform* markRect = screen.shkalaEnoughMark.get();
  const engine::RectTransform* fillRect = screen.newShkalaFill->rectTransform();
  EXPECT_NEAR(markRect->anchoredPosition.x, fillRect->anchoredPosition.x + (enough - 0.5f) * fillRect->sizeDelta.x,
              1e-3f);

  // Moved 1.5 m further from the bed, the pond needs more.
  std::vector<WaterTrigger*> ponds;
  engine::Scene::Active()->FindObjectsOfType(ponds);
  ASSERT_FALSE(ponds.empty());
  for (WaterTrigger* pond : ponds) pond->transform().SetPosition(pond->transform().position() - glm::vec3(1.5f, 0, 0));
  EXPECT_NEAR(GameFeel::Instance->EnoughShkalaPercent(), std::min(1.0f, enough + 0.6f * 1.5f / 3.2f), 0.02f);
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

TEST_F(FinishTest, TheFieldOfViewWidensWithTheRunsSpeedAndNarrowsAsTheTeamSlows) {
  float atStart = 0.0f, running = 0.0f;
  Play(std::string(kStartAndHold) + "wait 4 seconds\n", 10.0, [&] {
    if (GameFeel::Instance && atStart == 0.0f) atStart = GameFeel::Instance->fieldOfView();
  });
  running = GameFeel::Instance->fieldOfView();
  PlayOn("release\nwait 4 seconds\n");
  const float stopped = GameFeel::Instance->fieldOfView();
  RecordProperty("fieldOfViewRunning", std::to_string(running));
  EXPECT_GT(running, atStart + 3.0f) << "a few degrees wider at speed";
  EXPECT_LE(running, atStart + GameFeel::Instance->runFieldOfViewDegrees + 0.01f);
  EXPECT_LT(stopped, running - 2.0f) << "narrower again once the team has slowed";
}

TEST_F(FinishTest, TheFieldOfViewWidensAsFastOnShortAndLongFrames) {
  // Half a second into the run the view is still widening: the moment that shows its pace. Each
  // run from a fresh data folder, seed and world.
  auto widenedBy = [&](float frame) {
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    engine::Random::InitState(7);
    frameSeconds = frame;
    float atStart = -1.0f;
    testing_support::TestWorld fresh;
    PlayIn(fresh, std::string(kStartAndHold) + "wait 0.5 seconds\n", 10.0, [&] {
      if (GameFeel::Instance && atStart < 0.0f) atStart = GameFeel::Instance->fieldOfView();
    });
    return GameFeel::Instance->fieldOfView() - atStart;
  };
  const float at60 = widenedBy(1.0f / 60.0f);
  const float at30 = widenedBy(1.0f / 30.0f);
  EXPECT_GT(at60, 0.3f) << "the view widens as the team speeds up";
  // The press lands on a step of its own under each pattern, so a step apart at most: 1.4%.
  EXPECT_NEAR(at30, at60, 0.05f * at60) << "1/60 s frames: " << at60 << ", 1/30 s frames: " << at30;
}

}  // namespace
}  // namespace run_test

namespace run_test {
namespace {

// Won into the pond, the victim dives, comes up once the swim-up pull begins (1.5 s in the water)
// and treads water: from 2.5 s in the water through the result card the head is out (the head
// bone, where the neck meets it, above the surface), and once the treading has begun (4 s) both
// hands wave above the surface too.
TEST_F(FinishTest, WonIntoThePondTheVictimTreadsWaterWithItsHeadAndArmsAboveTheSurface) {
  ThrowRecord r;
  auto record = Recorder(r);
  constexpr double kHeadOutBy = 2.5, kTreadingFrom = 5.0, kUntil = 8.0;
  float lowestHead = 1e9f, lowestHand = 1e9f;
  double lastStep = -1.0;
  auto watch = [&] {
    record();
    if (r.waterAt < 0.0 || time() == lastStep) return;
    lastStep = time();
    engine::Animator& body = *level()._victim()->ragdollCharAnimator;
    const double inWater = time() - r.waterAt;
    const float top = WaterTrigger::waterTopLevel();
    if (inWater >= kHeadOutBy && inWater <= kUntil)
      lowestHead = std::min(lowestHead, body.GetBoneTransform(engine::HumanBone::Head)->position().y - top);
    if (inWater >= kTreadingFrom && inWater <= kUntil)
      for (engine::HumanBone hand : {engine::HumanBone::LeftHand, engine::HumanBone::RightHand})
        lowestHand = std::min(lowestHand, body.GetBoneTransform(hand)->position().y - top);
  };
  Play(FinishWithTaps(12) + "wait-for ReloadButton 15\nexpect-text ResultText \"Level 1 Completed!\"\n", 70.0, watch);
  ASSERT_GT(r.waterAt, 0.0);
  const double card = r.outcomeAt + UIManager::kHoldBeforeCard;
  ASSERT_LT(r.waterAt + kHeadOutBy, card) << "the head is watched before the card comes";
  RunOn(r.waterAt + kUntil - time() + 0.05, watch);
  std::printf("[ measured ] in the water %.2f s after the throw, the card %.2f s after the water; lowest head bone "
              "%.3f above the surface from %.1f s, lowest hand %.3f while treading\n",
              r.waterAt - r.thrownAt, card - r.waterAt, lowestHead, kHeadOutBy, lowestHand);
  EXPECT_GT(lowestHead, 0.0f) << "the head went under";
  EXPECT_GT(lowestHand, 0.1f) << "a hand went under while treading";
}

}  // namespace
}  // namespace run_test
