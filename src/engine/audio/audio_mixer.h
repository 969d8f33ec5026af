#pragma once
// The sound mixer: effects started by the game play on a fixed set of voices and are summed into
// whatever pulls samples (the audio device in window mode; a test; nothing in headless runs).
//
//   AudioMixer::Play(clip);                 // from the game, on the main thread
//   AudioMixer::Mix(buffer, frames);        // from the audio device's thread
//
// With no output attached, Play only tells the sink: a headless run makes no sound and keeps no
// voices. Playing allocates nothing; when every voice is busy the oldest one is replaced.
#include <cstddef>
#include <memory>

namespace engine {

class AudioClip;

// Told of every effect the game starts (tests record them; nothing else needs one).
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void OnPlay(const AudioClip& clip, float volume) = 0;
};

class AudioMixer {
 public:
  static constexpr int kVoices = 16;

  static void Play(const std::shared_ptr<const AudioClip>& clip, float volume = 1.0f);
  // Silences every voice at once (the sound switch turned off, a scene reload).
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
