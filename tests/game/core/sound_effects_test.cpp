// The game's sounds reach the mixer at their moments in a scripted level (recorded by a test sink,
// no device), and a player who switched sounds off hears nothing, also after a restart.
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

  ASSERT_EQ(sink.names(), (std::vector<std::string>{"button_press", "button_press", "step", "level_won", "coins"}));
  EXPECT_EQ(sink.played[0].frame, gameplayShown.frame) << "the start tap's click sounds as the screens swap";
  EXPECT_EQ(sink.played[1].frame, bigButtonHeld.frame) << "the big button sounds as it goes down";
  EXPECT_EQ(sink.played[2].frame, bigButtonHeld.frame) << "and the run opens with the team's step";
  EXPECT_EQ(sink.played[3].frame, finished.frame) << "the level's end sounds as the level ends";
  // The coins sound as the count-up starts: the amount still shows +0, and counts up right after.
  EXPECT_EQ(sink.played[4].context, "+0 <sprite=0>");
  ASSERT_TRUE(earnedAfterCoins);
  EXPECT_NE(*earnedAfterCoins, "+0 <sprite=0>");
}

TEST(SoundEffectsTest, ALostLevelEndsWithTheLosingSound) {
  ShippedGame game;
  RecordingAudioSink sink;
  game.Load();
  ASSERT_TRUE(game.Play("wait-for StartButton\ntap StartButton\nwait 5 frames\nfinish lose\nwait-for ReloadButton\n"));
  EXPECT_EQ(sink.names(), (std::vector<std::string>{"button_press", "level_lost"}));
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
