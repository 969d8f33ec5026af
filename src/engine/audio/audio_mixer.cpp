#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

// The limiter: the gain drops at once to what keeps a block's peak at full scale, and comes back
// to 1 over about a fifth of a second, so a burst of effects ducks the mix instead of clipping.
constexpr float kLimit = 1.0f;
constexpr float kReleasePerSample = 1.0f / (0.2f * AudioClip::kRate);

struct Voice {
  std::shared_ptr<const AudioClip> clip;
  double position = 0.0;  // in samples of the clip; fractional when the pitch is not 1
  float volume = 1.0f;
  float pitch = 1.0f;
  unsigned started = 0;  // start order, to find the oldest voice
};

struct MixerState {
  std::mutex mutex;  // Play on the main thread, Mix on the device's thread
  std::array<Voice, AudioMixer::kVoices> voices;
  std::array<Voice, AudioMixer::kLoopChannels> loops;
  unsigned starts = 0;
  float gain = 1.0f;
  bool outputAttached = false;
  AudioSink* sink = nullptr;
};

MixerState& S() {
  static MixerState s;
  return s;
}

// The clip's sample at a fractional position, read linearly between its neighbours.
float SampleAt(const std::vector<float>& samples, double position, bool wrap) {
  const std::size_t i = std::size_t(position);
  const float f = float(position - double(i));
  std::size_t next = i + 1;
  if (next >= samples.size()) next = wrap ? 0 : i;
  return samples[i] + (samples[next] - samples[i]) * f;
}

}  // namespace

void AudioMixer::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch) {
  if (!clip) return;
  MixerState& s = S();
  if (s.sink) s.sink->OnPlay(*clip, volume, pitch);
  if (!s.outputAttached || clip->samples().empty() || !(pitch > 0.0f)) return;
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
  slot->position = 0.0;
  slot->volume = volume;
  slot->pitch = pitch;
  slot->started = ++s.starts;
}

void AudioMixer::SetLoop(int channel, const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (channel < 0 || channel >= kLoopChannels) return;
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  Voice& loop = s.loops[std::size_t(channel)];
  // An empty clip is kept: it may be waiting for its file (AudioClip::Arrive), silent till then.
  if (!clip || !s.outputAttached) {
    loop = Voice{};
    return;
  }
  if (loop.clip != clip) loop = Voice{clip};
  loop.volume = volume;
}

bool AudioMixer::loopPlaying(int channel) {
  if (channel < 0 || channel >= kLoopChannels) return false;
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  return s.loops[std::size_t(channel)].clip != nullptr;
}

void AudioMixer::StopAll() {
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  for (Voice& v : s.voices) v = Voice{};
  for (Voice& v : s.loops) v = Voice{};
}

bool AudioMixer::Looping(const AudioClip& clip) {
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  return std::any_of(s.loops.begin(), s.loops.end(), [&](const Voice& v) { return v.clip.get() == &clip; });
}

void AudioMixer::WhileStopped(const std::function<void()>& change) {
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  change();
}

void AudioMixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames, 0.0f);
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  for (Voice& v : s.voices) {
    if (!v.clip) continue;  // (Play waited for its samples)
    const std::vector<float>& samples = v.clip->samples();
    const double end = double(samples.size());
    std::size_t i = 0;
    for (; i < frames && v.position < end; ++i, v.position += v.pitch)
      out[i] += SampleAt(samples, v.position, false) * v.volume;
    if (v.position >= end) v = Voice{};
  }
  for (Voice& v : s.loops) {
    // A clip still decoding or waiting for its file (or one that could not be read) is silent.
    if (!v.clip || !v.clip->ready() || v.clip->samples().empty()) continue;
    const std::vector<float>& samples = v.clip->samples();
    const double end = double(samples.size());
    for (std::size_t i = 0; i < frames; ++i) {
      out[i] += SampleAt(samples, v.position, true) * v.volume;
      v.position += v.pitch;
      if (v.position >= end) v.position -= end;
    }
  }
  float peak = 0.0f;
  for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, std::abs(out[i]));
  const float wanted = peak > kLimit ? kLimit / peak : 1.0f;
  if (wanted < s.gain) s.gain = wanted;
  // While the gain recovers it never rises above what this block's peak allows.
  for (std::size_t i = 0; i < frames; ++i) {
    s.gain = std::min(wanted, s.gain + kReleasePerSample);
    out[i] = std::clamp(out[i] * s.gain, -kLimit, kLimit);  // rounding only: the gain keeps it inside
  }
}

int AudioMixer::playingVoices() {
  MixerState& s = S();
  std::lock_guard lock(s.mutex);
  return int(std::count_if(s.voices.begin(), s.voices.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

void AudioMixer::SetOutputAttached(bool attached) {
  S().outputAttached = attached;
  if (!attached) {
    StopAll();
    std::lock_guard lock(S().mutex);
    S().gain = 1.0f;
  }
}

bool AudioMixer::outputAttached() { return S().outputAttached; }

void AudioMixer::SetSink(AudioSink* sink) { S().sink = sink; }

}  // namespace engine
