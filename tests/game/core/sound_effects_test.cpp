// The game's sounds reach the mixer at their moments in a scripted level (recorded by a test sink,
// no device), and a player who switched sounds off hears nothing, also after a restart.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "game/core/sound_switch.h"
#include "support/recording_audio_sink.h"
#include "support/shipped_game.h"

namespace {

using testing_support::RecordingAudioSink;
using testing_support::ShippedGame;

const char* kWonLevel = R"(
wait-for StartButton
tap StartButton
wait 30 frames
press
wait 10 frames
release
finish win
wait-for ReloadButton
)";

engine::GameObject* Find(const char* path) {
  return engine::Scene::Active() ? engine::Scene::Active()->Find(path) : nullptr;
}

// The effects of the level's moments: the feet's steps after the run's opening one, and the
// sleeper's snore, come and go with the walk (tested on their own below).
std::vector<RecordingAudioSink::Played> Moments(const std::vector<RecordingAudioSink::Played>& played) {
  std::vector<RecordingAudioSink::Played> out;
  bool opened = false;
  for (const auto& p : played) {
    if (p.name == "snore" || (p.name == "step" && opened)) continue;
    opened = opened || p.name == "step";
    out.push_back(p);
  }
  return out;
}

std::vector<std::string> Names(const std::vector<RecordingAudioSink::Played>& played) {
  std::vector<std::string> out;
  for (const auto& p : played) out.push_back(p.name);
  return out;
}

// The first frame (as Time::frameCount() counts it while the frame runs) at which `seen` held.
struct FirstFrame {
  std::optional<int> frame;
  void Note(bool seen) {
    if (seen && !frame) frame = engine::Time::frameCount() - 1;
  }
};

TEST(SoundEffectsTest, EachEffectStartsAtItsMomentOfAWonLevel) {
  ShippedGame game;
  RecordingAudioSink sink;
  sink.describe = [](const std::string& effect) -> std::string {
    if (effect != "coins") return "";
    engine::GameObject* earned = Find("EarnedCurrency");
    auto* text = earned ? earned->GetComponent<engine::Text>() : nullptr;
    return text && earned->activeInHierarchy() ? text->text : "(no earned amount shown)";
  };
  game.Load();
  FirstFrame gameplayShown, bigButtonHeld, finished;
  std::optional<std::string> earnedAfterCoins;
  int coinsFrame = -1;
  ASSERT_TRUE(game.Play(kWonLevel, [&] {
    auto* gameplay = Find("GameplayScreen");
    gameplayShown.Note(gameplay && gameplay->GetComponent<engine::Canvas>()->enabled());
    auto* big = Find("BigButton");
    bigButtonHeld.Note(big && big->GetComponent<engine::Button>()->isPressed());
    finished.Note(GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished);
    for (const auto& p : sink.played)
      if (p.name == "coins") coinsFrame = p.frame;
    if (coinsFrame >= 0 && engine::Time::frameCount() - 1 == coinsFrame + 5)
      if (engine::GameObject* earned = Find("EarnedCurrency")) earnedAfterCoins = earned->GetComponent<engine::Text>()->text;
  }));
  ASSERT_TRUE(game.Play("wait 1 seconds"));

  const auto moments = Moments(sink.played);
  ASSERT_EQ(Names(moments), (std::vector<std::string>{"button_press", "button_press", "step", "level_won", "coins"}));
  EXPECT_EQ(moments[0].frame, gameplayShown.frame) << "the start tap's click sounds as the screens swap";
  EXPECT_EQ(moments[1].frame, bigButtonHeld.frame) << "the big button sounds as it goes down";
  EXPECT_EQ(moments[2].frame, bigButtonHeld.frame) << "and the run opens with the team's step";
  EXPECT_EQ(moments[3].frame, finished.frame) << "the level's end sounds as the level ends";
  // The coins sound as the count-up starts: the amount still shows +0, and counts up right after.
  EXPECT_EQ(moments[4].context, "+0 <sprite=0>");
  ASSERT_TRUE(earnedAfterCoins);
  EXPECT_NE(*earnedAfterCoins, "+0 <sprite=0>");
}

TEST(SoundEffectsTest, ALostLevelEndsWithTheLosingSound) {
  ShippedGame game;
  RecordingAudioSink sink;
  game.Load();
  ASSERT_TRUE(game.Play("wait-for StartButton\ntap StartButton\nwait 5 frames\nfinish lose\nwait-for ReloadButton\n"));
  EXPECT_EQ(sink.names(), (std::vector<std::string>{"button_press", "level_lost"})) << "and no snore once it ended";
}

TEST(SoundEffectsTest, EveryFootOfTheWalkStepsAtItsOwnPitchAndTheSleeperSnores) {
  ShippedGame game;
  RecordingAudioSink sink;
  game.Load();
  ASSERT_TRUE(game.Play("wait-for StartButton\ntap StartButton\nwait 2 frames\npress\nwait 4 seconds\n"));
  std::vector<float> pitches;
  int snores = 0;
  for (const auto& p : sink.played) {
    if (p.name == "step") pitches.push_back(p.pitch);
    snores += p.name == "snore";
  }
  RecordProperty("stepsIn4Seconds", std::to_string(pitches.size()));
  // Four carriers, two feet each, each foot landing about twice a second once up to speed.
  EXPECT_GE(pitches.size(), 20u);
  EXPECT_LE(pitches.size(), 100u);
  const auto [low, high] = std::minmax_element(pitches.begin() + 1, pitches.end());
  EXPECT_GT(*high - *low, 0.1f) << "the steps' pitch varies";
  EXPECT_GE(*low, 0.85f);
  EXPECT_LE(*high, 1.15f);
  EXPECT_EQ(snores, 2) << "a snore a second in, and every 2.8 s";
}

TEST(SoundEffectsTest, SwitchedOffSoundsPlayNothingAndTheSaveKeepsTheSwitch) {
  ShippedGame game;
  RecordingAudioSink sink;
  game.Load();
  ASSERT_TRUE(game.Play("wait-for StartButton"));
  EXPECT_FALSE(SwitchSounds());
  EXPECT_FALSE(AudioManager::Active()->SoundsON);
  // A new start reads the switch back from the save file.
  game.Load();
  ASSERT_TRUE(GameManager::playerSavesData);
  EXPECT_FALSE(GameManager::playerSavesData->AudioOn);
  EXPECT_FALSE(AudioManager::Active()->SoundsON);
  ASSERT_TRUE(game.Play(kWonLevel));
  AudioManager::Active()->GameOverSound({0, 0, 0});
  EXPECT_TRUE(sink.played.empty()) << "first sound: " << sink.played.front().name;

  EXPECT_TRUE(SwitchSounds());
  AudioManager::Active()->GameOverSound({0, 0, 0});
  EXPECT_EQ(sink.names(), (std::vector<std::string>{"game_over"}));
}

}  // namespace
