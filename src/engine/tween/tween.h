#pragma once
// A handle to a running tween or delayed call. Handles are cheap values: copy them freely, keep
// them in fields, test them with IsActive() and kill through any copy. A handle outlives its
// tween safely: once the tween has completed or been killed, every operation on it does nothing.
//
//   Tween t = Tweens::Scale(transform(), 1.0f, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   t.Kill();  // no completion callback; Kill(true) jumps to the end and calls it
//
// A tween runs on the frame step unless SetUpdate(TweenStep::Fixed) moves it to the fixed step.
// It stays alive across scene loads; only a tween linked to an object (SetLink) or one whose
// target (SetTarget, or the transform of a transform tween) is destroyed dies with it, quietly.
// Deactivating a linked object neither pauses nor kills its tweens.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/inline_function.h"
#include "engine/tween/ease.h"

namespace engine {

// Content names of enumerations (declared with the field readers in engine/content/fields.h).
template <class E>
struct EnumNames;

class GameObject;
class Object;

enum class LoopType {
  Restart,  // every loop starts again from the start value
  Yoyo,     // every other loop runs from the end back to the start
};

enum class TweenStep { Frame, Fixed };

// A tween's callbacks, getters and setters live in its pooled record, so that starting a tween
// inside a step takes no heap memory: a lambda may capture up to this many bytes (a few Refs, or
// a Ref and a small callback of its own). A larger capture does not compile.
inline constexpr std::size_t kTweenCaptureBytes = 64;
template <class Signature>
using TweenFunction = InlineFunction<Signature, kTweenCaptureBytes>;
using TweenCallback = TweenFunction<void()>;

template <>
struct EnumNames<LoopType> {
  static constexpr std::array<std::pair<const char*, LoopType>, 2> values{
      {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}}};
};
template <>
struct EnumNames<TweenStep> {
  static constexpr std::array<std::pair<const char*, TweenStep>, 2> values{
      {{"Frame", TweenStep::Frame}, {"Fixed", TweenStep::Fixed}}};
};

class Tween {
 public:
  Tween() = default;

  // Settings; each returns the handle for chaining. They are meant to be set at creation;
  // SetEase and SetLoops also take effect on a running tween.
  Tween SetEase(Ease ease) const;
  // Seconds of waiting before the tween starts (reads its start value, calls OnStart).
  Tween SetDelay(float seconds) const;
  // Number of runs in all (1 by default); -1 loops forever and never completes.
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
  Tween SetUpdate(TweenStep step) const;
  // Killed, without completion, when the object is destroyed (deactivation does not kill it).
  Tween SetLink(GameObject& object) const;
  // An identity for Tweens::Kill(target); the tween also dies quietly when the target is destroyed.
  Tween SetTarget(Object& target) const;
  Tween OnStart(TweenCallback callback) const;
  Tween OnUpdate(TweenCallback callback) const;
  Tween OnComplete(TweenCallback callback) const;

  // Stops the tween where it is. With complete = true it first jumps to its final value and
  // calls its completion callback. Harmless on a finished, killed or never-set handle.
  void Kill(bool complete = false) const;
  // Jumps to the final value, calls the completion callback and ends the tween (Kill(true)).
  void Complete() const { Kill(true); }
  void Pause() const;
  void Play() const;

  // Running or waiting out its delay, paused or not.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // Whether a tween was ever assigned to this handle; stays true after the tween ends.
  bool IsSet() const { return generation_ != 0; }

  friend bool operator==(const Tween& a, const Tween& b) {
    return a.slot_ == b.slot_ && a.generation_ == b.generation_;
  }

 private:
  friend class TweenManager;
  Tween(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a tween
};

}  // namespace engine
