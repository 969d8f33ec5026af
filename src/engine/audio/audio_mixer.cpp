#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

struct Voice {
  std::shared_ptr<const AudioClip> clip;
  std::size_t position = 0;
  float volume = 1.0f;
  unsigned started = 0;  // start order, to find the oldest voice
};

struct MixerState {
  std::mutex mutex;  // Play on the main thread, Mix on the device's thread
  std::array<Voice, AudioMixer::kVoices> voices;
  unsigned starts = 0;
  bool outputAttached = false;
  AudioSink* sink = nullptr;
};

MixerState& S() {
  static MixerState s;
  return s;
}

}  // namespace

void AudioMixer::Play(const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (!clip) return;
  MixerState& s = S();
  if (s.sink) s.sink->OnPlay(*clip, volume);
  if (!s.outputAttached || clip->samples().empty()) return;
  std::lock_guard lock(s.mutex);
  Voice* slot = &s.voices[0];
  for (Voice& v : s.voices) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    if (v.started < slot->started) slot = &v;
  }
  slot->clip = clip;
  slot->position = 0;
  slot->volume = volume;
  slot->started = ++s.starts;
}

void AudioMixer::StopAll() {
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  for (Voice& v : s.voices) v = Voice{};
}

void AudioMixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames, 0.0f);
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  for (Voice& v : s.voices) {
    if (!v.clip) continue;
    const std::vector<float>& samples = v.clip->samples();
    const std::size_t n = std::min(frames, samples.size() - v.position);
    for (std::size_t i = 0; i < n; ++i) out[i] += samples[v.position + i] * v.volume;
    v.position += n;
    if (v.position >= samples.size()) v = Voice{};
  }
  // Several loud effects at once clip softly instead of wrapping around.
  for (std::size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioMixer::playingVoices() {
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  return int(std::count_if(s.voices.begin(), s.voices.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

void AudioMixer::SetOutputAttached(bool attached) {
  S().outputAttached = attached;
  if (!attached) StopAll();
}

bool AudioMixer::outputAttached() { return S().outputAttached; }

void AudioMixer::SetSink(AudioSink* sink) { S().sink = sink; }

}  // namespace engine
