#pragma once
// The sound mixer: effects started by the game play on a fixed set of voices and are summed into
// whatever pulls samples (the audio device in window mode; a test; nothing in headless runs).
//
//   AudioMixer::Play(clip);                 // from the game, on the main thread
//   AudioMixer::SetLoop(AudioMixer::kMusic, clip, 0.3f);  // a loop that plays until replaced
//   AudioMixer::Mix(buffer, frames);        // from the audio device's thread
//
// With no output attached, Play only tells the sink: a headless run makes no sound and keeps no
// voices. Playing allocates nothing; when every voice is busy the oldest one is replaced. The sum
// passes a limiter: however many voices play, the output stays within -1..1 without clipping.
#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

class AudioClip;

// Told of every effect the game starts (tests record them; nothing else needs one).
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void OnPlay(const AudioClip& clip, float volume, float pitch) = 0;
};

class AudioMixer {
 public:
  static constexpr int kVoices = 16;
  // The loop channels, each playing one clip over and over.
  static constexpr int kMusic = 0;
  static constexpr int kAmbience = 1;
  static constexpr int kLoopChannels = 2;

  // `pitch` is the playback rate: 2 plays an octave higher and twice as fast.
  static void Play(const std::shared_ptr<const AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f);
  // Starts a loop on a channel; the clip already looping there keeps its place and takes the
  // volume. A null clip stops the channel; an empty one is silent until its samples arrive.
  static void SetLoop(int channel, const std::shared_ptr<const AudioClip>& clip, float volume);
  static bool loopPlaying(int channel);
  // Whether a loop channel plays this clip.
  static bool Looping(const AudioClip& clip);
  // Runs `change` while no block is being mixed: for a clip the mixer may be playing.
  static void WhileStopped(const std::function<void()>& change);
  // Silences every voice and loop at once (the sound switch turned off, the output detached).
  static void StopAll();
  // Adds the playing voices into `out` (mono, AudioClip::kRate); fills with silence first.
  static void Mix(float* out, std::size_t frames);
  static int playingVoices();

  // Whether something pulls samples; without an output voices are not kept.
  static void SetOutputAttached(bool attached);
  static bool outputAttached();
  // The sink told of every Play (null for none); the caller keeps it alive while it is set.
  static void SetSink(AudioSink* sink);
};

}  // namespace engine
