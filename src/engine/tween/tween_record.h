#pragma once
// The pooled state of one tween. Internal to the tween library: game code holds Tween handles.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

enum class TweenKind : std::uint8_t {
  Value,          // a float, vec3 or colour through a getter and a setter (packed in a vec4)
  Alpha,          // the alpha of a colour through a getter and a setter
  Position,       // world position of a transform
  LocalPosition,
  Scale,          // local scale
  Rotation,       // world rotation, the shortest way
  LocalRotation,
  Call,           // a delayed call: no value, only the completion callback
};

struct TweenRecord {
  std::uint32_t generation = 0;  // 0 while the slot is free
  TweenKind kind = TweenKind::Call;
  TweenStep step = TweenStep::Frame;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool started = false;   // the delay is over and the start value has been read
  bool paused = false;
  bool dead = false;      // completed or killed; the slot is freed after the next pass
  bool finishing = false; // inside Kill(true), so that callbacks cannot complete it again
  bool hasFrom = false;   // the start value was given rather than read when the tween starts
  int loops = 1;
  std::int64_t cycle = 0;
  float duration = 0.0f;
  float delay = 0.0f;
  double time = 0.0;  // seconds into the delay, then into the current loop
  std::uint64_t createdInPass = 0;
  // Start and end values; vectors use the first components, rotations are (x, y, z, w).
  glm::vec4 from{0.0f};
  glm::vec4 to{0.0f};
  float arcAngle = 0.0f;  // rotations: the angle of the short arc between the quaternions
  float arcSign = 1.0f;   // rotations: -1 when the end quaternion is flipped to take the short arc
  Ref<Transform> transform;
  Ref<Object> target;
  Ref<GameObject> link;
  // The getter and setter of a Value or Alpha tween, kept as the caller gave them (a float, a vec3
  // or a vec4 pair; the others stay empty), inside the record: no tween start takes heap memory.
  TweenFunction<glm::vec4()> get;
  TweenFunction<void(glm::vec4)> set;
  TweenFunction<float()> getFloat;
  TweenFunction<void(float)> setFloat;
  TweenFunction<glm::vec3()> getVec3;
  TweenFunction<void(glm::vec3)> setVec3;
  TweenCallback onStart;
  TweenCallback onUpdate;
  TweenCallback onComplete;

  bool HasGetter() const { return get || getFloat || getVec3; }
  bool HasSetter() const { return set || setFloat || setVec3; }
  glm::vec4 Get() const {
    if (getFloat) return glm::vec4(getFloat(), 0.0f, 0.0f, 0.0f);
    if (getVec3) return glm::vec4(getVec3(), 0.0f);
    return get();
  }
  void Set(const glm::vec4& v) const {
    if (setFloat) setFloat(v.x);
    else if (setVec3) setVec3(glm::vec3(v));
    else set(v);
  }

  // A target or link that was set and has since been destroyed.
  bool LostItsObjects() const {
    return (target.WasSet() && !target) || (link.WasSet() && !link) || (transform.WasSet() && !transform);
  }
};

}  // namespace engine
