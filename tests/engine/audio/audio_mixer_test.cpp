// The mixer: voices summed into the output, a full set of voices replacing the oldest, nothing
// kept without an output; and the shipped WAV effects converted to the mixer's format.
#include <cmath>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "support/recording_audio_sink.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override { AudioMixer::SetOutputAttached(true); }
  void TearDown() override { AudioMixer::SetOutputAttached(false); }

  std::vector<float> Pull(std::size_t frames) {
    std::vector<float> out(frames, 99.0f);
    AudioMixer::Mix(out.data(), frames);
    return out;
  }
};

TEST_F(AudioMixerTest, SumsVoicesAtTheirVolumesUntilEachClipEnds) {
  auto a = AudioClip::FromSamples("a", {0.5f, 0.5f, 0.5f});
  auto b = AudioClip::FromSamples("b", {0.25f});
  AudioMixer::Play(a);
  AudioMixer::Play(b, 2.0f);
  EXPECT_EQ(Pull(4), (std::vector<float>{1.0f, 0.5f, 0.5f, 0.0f}));
  EXPECT_EQ(AudioMixer::playingVoices(), 0);
  EXPECT_EQ(Pull(2), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(AudioMixerTest, ContinuesAClipAcrossPullsAndClipsLoudSums) {
  auto loud = AudioClip::FromSamples("loud", {0.9f, 0.9f, -0.9f, -0.9f});
  AudioMixer::Play(loud);
  AudioMixer::Play(loud);
  EXPECT_EQ(Pull(1), (std::vector<float>{1.0f}));
  EXPECT_EQ(Pull(3), (std::vector<float>{1.0f, -1.0f, -1.0f}));
}

TEST_F(AudioMixerTest, AFullSetOfVoicesGivesWayToTheNewestEffect) {
  auto quiet = AudioClip::FromSamples("quiet", std::vector<float>(100, 0.01f));
  auto first = AudioClip::FromSamples("first", std::vector<float>(100, 0.5f));
  AudioMixer::Play(first);
  for (int i = 1; i < AudioMixer::kVoices; ++i) AudioMixer::Play(quiet);
  EXPECT_EQ(AudioMixer::playingVoices(), AudioMixer::kVoices);
  AudioMixer::Play(AudioClip::FromSamples("new", {0.2f}));
  // The oldest voice (the loud one) was replaced.
  const float expected = 0.2f + 0.01f * (AudioMixer::kVoices - 1);
  EXPECT_NEAR(Pull(1)[0], expected, 1e-5f);
}

TEST_F(AudioMixerTest, StopAllSilencesAtOnce) {
  AudioMixer::Play(AudioClip::FromSamples("long", std::vector<float>(1000, 0.5f)));
  AudioMixer::StopAll();
  EXPECT_EQ(Pull(3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST(AudioMixerWithoutOutputTest, TellsTheSinkButKeepsNoVoices) {
  testing_support::RecordingAudioSink sink;
  AudioMixer::Play(AudioClip::FromSamples("step", {0.5f}), 0.5f);
  EXPECT_EQ(AudioMixer::playingVoices(), 0);
  ASSERT_EQ(sink.names(), (std::vector<std::string>{"step"}));
  EXPECT_EQ(sink.played[0].volume, 0.5f);
}

TEST(AudioClipTest, ShippedEffectsLoadAtTheMixersRateAndAreNotSilent) {
  int effects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BEDLAM_CONTENT_DIR) + "/sounds")) {
    std::string error;
    auto clip = AudioClip::LoadWav(entry.path().string(), error);
    ASSERT_TRUE(clip) << entry.path() << ": " << error;
    ++effects;
    // The files are 22050 Hz: twice as many samples after conversion, to within a few.
    const auto fileFrames = (std::filesystem::file_size(entry.path()) - 44) / 2;
    EXPECT_NEAR(double(clip->samples().size()), double(fileFrames) * 2.0, 64.0) << clip->name();
    float peak = 0.0f;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f) << clip->name();
    EXPECT_LE(peak, 1.0f) << clip->name();
  }
  EXPECT_EQ(effects, 11);
}

TEST(AudioClipTest, ANonWavFileIsAnError) {
  std::string error;
  EXPECT_FALSE(AudioClip::LoadWav(std::string(BEDLAM_CONTENT_DIR) + "/settings/audio_manager.json", error));
  EXPECT_NE(error.find("not a readable WAV file"), std::string::npos) << error;
}

}  // namespace
