// The mixer: voices summed into the output, a full set of voices replacing the oldest, nothing
// kept without an output; and sound files (the shipped Ogg Vorbis effects, WAV) converted to the
// mixer's format.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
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

TEST_F(AudioMixerTest, ContinuesAClipAcrossPullsAndLimitsLoudSumsWithoutClipping) {
  auto loud = AudioClip::FromSamples("loud", {0.9f, 0.9f, -0.9f, -0.9f});
  AudioMixer::Play(loud);
  AudioMixer::Play(loud);
  // 1.8 at the peak: the whole block is scaled to full scale, its shape kept.
  EXPECT_EQ(Pull(1), (std::vector<float>{1.0f}));
  const std::vector<float> rest = Pull(3);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_NEAR(rest[0], 1.0f, 1e-4f);
  EXPECT_NEAR(rest[1], -1.0f, 1e-4f);
  EXPECT_NEAR(rest[2], -1.0f, 1e-4f);
}

TEST_F(AudioMixerTest, AllVoicesAndLoopsBusyNeverClip) {
  // Sixteen full-scale tones out of step with each other, and both loops, for half a second.
  std::vector<std::shared_ptr<AudioClip>> tones;
  for (int k = 0; k < AudioMixer::kVoices + AudioMixer::kLoopChannels; ++k) {
    std::vector<float> samples(AudioClip::kRate / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = std::sin(float(i) * 0.01f * float(k + 1) + float(k));
    tones.push_back(AudioClip::FromSamples("tone", std::move(samples)));
  }
  for (int k = 0; k < AudioMixer::kVoices; ++k) AudioMixer::Play(tones[std::size_t(k)], 1.0f, 1.0f + 0.03f * float(k));
  AudioMixer::SetLoop(AudioMixer::kMusic, tones[AudioMixer::kVoices], 1.0f);
  AudioMixer::SetLoop(AudioMixer::kAmbience, tones[AudioMixer::kVoices + 1], 1.0f);
  ASSERT_EQ(AudioMixer::playingVoices(), AudioMixer::kVoices);
  int fullScale = 0;
  float peak = 0.0f;
  for (int block = 0; block < 40; ++block) {
    for (float v : Pull(512)) {
      peak = std::max(peak, std::abs(v));
      // A clipped sum would sit at full scale for runs of samples; a limited one touches it
      // only at its peaks.
      if (std::abs(v) >= 0.99999f) ++fullScale;
    }
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.5f);  // limited, not muted
  EXPECT_LE(fullScale, 40);  // at most the one peak sample of a block
}

TEST_F(AudioMixerTest, PitchPlaysTheClipFasterAndLoopsWrapUntilReplaced) {
  auto ramp = AudioClip::FromSamples("ramp", {0.0f, 0.1f, 0.2f, 0.3f});
  AudioMixer::Play(ramp, 1.0f, 2.0f);
  EXPECT_EQ(Pull(3), (std::vector<float>{0.0f, 0.2f, 0.0f}));
  AudioMixer::Play(ramp, 1.0f, 0.5f);
  const std::vector<float> slow = Pull(3);
  EXPECT_NEAR(slow[1], 0.05f, 1e-6f);  // between two samples
  EXPECT_NEAR(slow[2], 0.1f, 1e-6f);

  AudioMixer::StopAll();
  auto loop = AudioClip::FromSamples("loop", {0.1f, 0.2f});
  AudioMixer::SetLoop(AudioMixer::kMusic, loop, 1.0f);
  AudioMixer::SetLoop(AudioMixer::kMusic, loop, 2.0f);  // the same clip keeps its place
  const std::vector<float> looped = Pull(5);
  const std::vector<float> expected{0.2f, 0.4f, 0.2f, 0.4f, 0.2f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(looped[i], expected[i], 1e-6f);
  EXPECT_TRUE(AudioMixer::loopPlaying(AudioMixer::kMusic));
  AudioMixer::SetLoop(AudioMixer::kMusic, nullptr, 1.0f);
  EXPECT_FALSE(AudioMixer::loopPlaying(AudioMixer::kMusic));
  EXPECT_EQ(Pull(2), (std::vector<float>{0.0f, 0.0f}));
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

TEST(AudioClipTest, ShippedEffectsAreOggVorbisThatLoadAndAreNotSilent) {
  int effects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(BEDLAM_CONTENT_DIR) + "/sounds")) {
    EXPECT_EQ(entry.path().extension(), ".ogg") << entry.path();
    std::string error;
    auto clip = AudioClip::Load(entry.path().string(), error);
    ASSERT_TRUE(clip) << entry.path() << ": " << error;
    ++effects;
    EXPECT_GT(clip->seconds(), 0.05) << clip->name();
    EXPECT_LT(clip->seconds(), 12.5) << clip->name();  // the longest is the 12 s ambience loop
    float peak = 0.0f;
    for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f) << clip->name();
    EXPECT_LE(peak, 1.0f) << clip->name();
  }
  EXPECT_EQ(effects, 16);
}

// A 22050 Hz mono 16-bit WAV of a sine at half scale, `frames` long.
void WriteSineWav(const std::string& path, int frames) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&f](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + std::uint32_t(frames) * 2);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  u32(22050 * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(std::uint32_t(frames) * 2);
  for (int i = 0; i < frames; ++i) u16(std::uint16_t(std::int16_t(16384 * std::sin(i * 0.05))));
}

TEST(AudioClipTest, AWavIsConvertedToTheMixersRate) {
  const std::string path = (std::filesystem::temp_directory_path() / "bedlam_clip_test_sine.wav").string();
  WriteSineWav(path, 2205);
  std::string error;
  auto clip = AudioClip::Load(path, error);
  std::filesystem::remove(path);
  ASSERT_TRUE(clip) << error;
  // 22050 Hz to 44100 Hz: twice as many samples, to within a few; the level is kept.
  EXPECT_NEAR(double(clip->samples().size()), 4410.0, 64.0);
  float peak = 0.0f;
  for (float s : clip->samples()) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, 0.5f, 0.03f);
  EXPECT_EQ(clip->name(), "bedlam_clip_test_sine");
}

TEST_F(AudioMixerTest, ALoopWaitingForItsFileIsSilentThenPlaysItWhenItArrives) {
  // The music the browser fetches after the first frame: its clip loops empty until the file
  // arrives; a file that cannot be read leaves it waiting.
  auto music = AudioClip::FromSamples("music", {});
  AudioMixer::SetLoop(AudioMixer::kMusic, music, 1.0f);
  EXPECT_TRUE(AudioMixer::Looping(*music));
  EXPECT_EQ(Pull(4), (std::vector<float>(4, 0.0f)));
  std::string error;
  EXPECT_FALSE(music->Arrive(std::string(BEDLAM_CONTENT_DIR) + "/sounds/missing.ogg", error));
  EXPECT_TRUE(music->samples().empty());
  EXPECT_EQ(Pull(4), (std::vector<float>(4, 0.0f)));
  const std::string path = (std::filesystem::temp_directory_path() / "bedlam_clip_test_late.wav").string();
  WriteSineWav(path, 2205);
  ASSERT_TRUE(music->Arrive(path, error)) << error;
  std::filesystem::remove(path);
  EXPECT_NEAR(double(music->samples().size()), 4410.0, 64.0);
  EXPECT_EQ(music->name(), "music");
  float peak = 0.0f;
  for (float s : Pull(200)) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.3f) << "the loop plays the clip once it is in";
  AudioMixer::StopAll();
  EXPECT_FALSE(AudioMixer::Looping(*music));
}

TEST_F(AudioMixerTest, ALoopStillDecodingIsSilentWithoutHoldingUpTheMixThenPlays) {
  // The music's decoding thread is slower than the first pulls of the audio thread, which must
  // not wait for it: it would hold the mixer's lock, and every sound the game plays with it.
  std::promise<std::vector<float>> decoded;
  auto music = AudioClip::FromFuture("music", decoded.get_future().share());
  AudioMixer::SetLoop(AudioMixer::kMusic, music, 1.0f);
  EXPECT_FALSE(music->ready());
  EXPECT_EQ(Pull(4), (std::vector<float>(4, 0.0f))) << "nothing waits: the loop is silent";
  decoded.set_value({0.5f, -0.5f});
  EXPECT_TRUE(music->ready());
  EXPECT_EQ(Pull(4), (std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f})) << "the loop plays once its samples are in";
}

TEST(AudioClipTest, AFileThatIsNotTheSoundItsNameSaysIsAnError) {
  const std::string notSound = std::string(BEDLAM_CONTENT_DIR) + "/settings/audio_manager.json";
  const std::string fakeOgg = (std::filesystem::temp_directory_path() / "bedlam_clip_test_fake.ogg").string();
  std::filesystem::copy_file(notSound, fakeOgg, std::filesystem::copy_options::overwrite_existing);
  const struct {
    std::string path, message;
  } cases[] = {
      {notSound, "not a readable WAV file"},
      {fakeOgg, "not a readable Ogg Vorbis file"},
      {std::string(BEDLAM_CONTENT_DIR) + "/sounds/missing.ogg", "missing.ogg: no such file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::Load(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
  }
  std::filesystem::remove(fakeOgg);
}

}  // namespace
