#pragma once
// Starting tweens and delayed calls. Every factory returns a handle with the library's defaults
// (ease OutQuad, no delay, one run, the frame step), to be changed by chaining:
//
//   Tweens::Rotate(camera.transform(), lookRotation, 0.7f).SetUpdate(TweenStep::Fixed);
//   Tweens::To([this] { return volume; }, [this](float v) { volume = v; }, 0.0f, 1.0f)
//       .SetEase(Ease::Linear).SetUpdate(TweenStep::Fixed).SetTarget(*this);
//   pendingCall = Tweens::DelayedCall(2.0f, [] { ... }, TweenStep::Fixed);
//
// Tweens read their start value when they start (after the delay), except the Value factories,
// which are given it. A getter/setter tween that reaches into a component should name that
// component with SetTarget, so that it ends quietly when the component is destroyed.
// The values reach the end value exactly on the step at which the tween's time reaches its
// duration; eases that overshoot (Back, Elastic) pass beyond it on the way.
#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween.h"

namespace engine {

class Object;
class Transform;

class Tweens {
 public:
  // A value through a getter and a setter, from the value the getter gives when the tween starts.
  static Tween To(TweenFunction<float()> getter, TweenFunction<void(float)> setter, float end, float duration);
  static Tween To(TweenFunction<glm::vec3()> getter, TweenFunction<void(glm::vec3)> setter, const glm::vec3& end,
                  float duration);
  static Tween To(TweenFunction<glm::vec4()> getter, TweenFunction<void(glm::vec4)> setter, const glm::vec4& end,
                  float duration);

  // A value from a given start to an end, handed to the setter.
  static Tween Value(float from, float to, float duration, TweenFunction<void(float)> setter);
  static Tween Value(const glm::vec3& from, const glm::vec3& to, float duration, TweenFunction<void(glm::vec3)> setter);
  static Tween Value(const glm::vec4& from, const glm::vec4& to, float duration, TweenFunction<void(glm::vec4)> setter);

  // Transform tweens. Their target is the transform: Kill(transform) ends them, and they end
  // quietly when it is destroyed.
  static Tween Move(Transform& transform, const glm::vec3& worldPosition, float duration);
  static Tween MoveLocal(Transform& transform, const glm::vec3& localPosition, float duration);
  static Tween Scale(Transform& transform, const glm::vec3& localScale, float duration);
  static Tween Scale(Transform& transform, float uniformScale, float duration);
  // Rotations turn the shortest way to the target (Euler angles in degrees, as transforms use).
  static Tween Rotate(Transform& transform, const glm::vec3& worldEulerDegrees, float duration);
  static Tween Rotate(Transform& transform, const glm::quat& worldRotation, float duration);
  static Tween RotateLocal(Transform& transform, const glm::vec3& localEulerDegrees, float duration);
  static Tween RotateLocal(Transform& transform, const glm::quat& localRotation, float duration);

  // Colours of anything that holds one (images, materials, texts), through a getter and a setter.
  static Tween Colour(TweenFunction<glm::vec4()> getter, TweenFunction<void(glm::vec4)> setter, const glm::vec4& end,
                      float duration);
  // Only the alpha changes; the colour's red, green and blue are read anew at every step.
  static Tween Alpha(TweenFunction<glm::vec4()> getter, TweenFunction<void(glm::vec4)> setter, float end,
                     float duration);

  // Calls `callback` once `seconds` have passed on the given step. Kill() cancels the call;
  // Kill(true) or Complete() makes it at once.
  static Tween DelayedCall(float seconds, TweenCallback callback, TweenStep step = TweenStep::Frame);

  // Ends every tween whose target is `target`; returns how many there were.
  static int Kill(const Object& target, bool complete = false);
  static void KillAll(bool complete = false);
  // Tweens and delayed calls running or waiting out their delay.
  static std::size_t activeCount();
};

}  // namespace engine
