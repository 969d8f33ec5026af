/*
 * Turns each tween request into a record held by the current TweenManager and hands back a handle
 * to it. The factories only fill in the record: its kind, end value, callbacks and, for the Value
 * factories, the start value. Nothing is read from a getter or written through a setter here; that
 * is left to the manager's passes. Values of every type are packed into a vec4, so the factories
 * differ mainly in how they pack. Without a runtime the factories log an error and return a handle
 * bound to no record, while the kill and count calls return quietly.
 */
#include "engine/tween/tweens.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// The record of a new tween, or null (with an error) when no runtime runs.
TweenRecord* NewRecord(TweenKind kind, float duration, Tween& handle) {
  // Callers must test the result for null before filling the record in. The pointer stays good
  // while they do so, because the manager's chunks never move.
  TweenManager* manager = TweenManager::Current();
  if (!manager) {
    Log::Error("a tween was started without an engine runtime; it will never run");
    return nullptr;
  }
  return &manager->Create(kind, duration, handle);
}

// A Value tween whose getter (when it has one) and setter take one of the value types.
template <class Get, class Set>
Tween ValueTween(Get get, Set set, const glm::vec4& to, float duration, const glm::vec4* from = nullptr) {
  Tween handle;
  if (TweenRecord* r = NewRecord(TweenKind::Value, duration, handle)) {
    // The choice rests on Set, not Get, because FromTo passes a nullptr_t as the getter; assigning
    // that leaves the record's getter empty. The match is on the exact type, so a setter must
    // already be a TweenFunction here: a bare lambda would fall through to the vec4 branch. The
    // public signatures do that conversion.
    if constexpr (std::is_same_v<Set, TweenFunction<void(float)>>) {
      r->getFloat = std::move(get);
      r->setFloat = std::move(set);
    } else if constexpr (std::is_same_v<Set, TweenFunction<void(glm::vec3)>>) {
      r->getVec3 = std::move(get);
      r->setVec3 = std::move(set);
    } else {
      r->get = std::move(get);
      r->set = std::move(set);
    }
    r->to = to;
    if (from) {
      // Copied at once, so `from` need only live as long as this call. hasFrom marks the start as
      // given, which matters because these tweens have no getter to read it from.
      r->from = *from;
      r->hasFrom = true;
    }
  }
  return handle;
}

template <class Set>
Tween FromTo(const glm::vec4& from, const glm::vec4& to, float duration, Set set) {
  return ValueTween(std::nullptr_t{}, std::move(set), to, duration, &from);
}

Tween TransformTween(TweenKind kind, Transform& transform, const glm::vec4& to, float duration) {
  Tween handle;
  if (TweenRecord* r = NewRecord(kind, duration, handle)) {
    // Both references are needed: transform is the object the tween drives, target is what
    // Tweens::Kill matches. A SetTarget later in the chain can replace the second without
    // redirecting the movement.
    r->transform = &transform;
    r->target = &transform;
    r->to = to;
  }
  return handle;
}

// Keeps the record's (x, y, z, w) order; glm's own quaternion constructor takes w first, so the
// two must not be mixed.
glm::vec4 FromQuat(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

}  // namespace

Tween Tweens::To(TweenFunction<float()> getter, TweenFunction<void(float)> setter, float end, float duration) {
  // A scalar travels in x alone: an end of 0.5 becomes (0.5, 0, 0, 0), and the record's Set hands
  // only v.x to the setter.
  return ValueTween(std::move(getter), std::move(setter), glm::vec4(end, 0.0f, 0.0f, 0.0f), duration);
}

Tween Tweens::To(TweenFunction<glm::vec3()> getter, TweenFunction<void(glm::vec3)> setter, const glm::vec3& end,
                 float duration) {
  return ValueTween(std::move(getter), std::move(setter), glm::vec4(end, 0.0f), duration);
}

Tween Tweens::To(TweenFunction<glm::vec4()> getter, TweenFunction<void(glm::vec4)> setter, const glm::vec4& end,
                 float duration) {
  return ValueTween(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::Value(float from, float to, float duration, TweenFunction<void(float)> setter) {
  return FromTo(glm::vec4(from, 0.0f, 0.0f, 0.0f), glm::vec4(to, 0.0f, 0.0f, 0.0f), duration, std::move(setter));
}

Tween Tweens::Value(const glm::vec3& from, const glm::vec3& to, float duration, TweenFunction<void(glm::vec3)> setter) {
  return FromTo(glm::vec4(from, 0.0f), glm::vec4(to, 0.0f), duration, std::move(setter));
}

Tween Tweens::Value(const glm::vec4& from, const glm::vec4& to, float duration, TweenFunction<void(glm::vec4)> setter) {
  return FromTo(from, to, duration, std::move(setter));
}

Tween Tweens::Move(Transform& transform, const glm::vec3& worldPosition, float duration) {
  return TransformTween(TweenKind::Position, transform, glm::vec4(worldPosition, 0.0f), duration);
}

Tween Tweens::MoveLocal(Transform& transform, const glm::vec3& localPosition, float duration) {
  return TransformTween(TweenKind::LocalPosition, transform, glm::vec4(localPosition, 0.0f), duration);
}

Tween Tweens::Scale(Transform& transform, const glm::vec3& localScale, float duration) {
  return TransformTween(TweenKind::Scale, transform, glm::vec4(localScale, 0.0f), duration);
}

Tween Tweens::Scale(Transform& transform, float uniformScale, float duration) {
  return Scale(transform, glm::vec3(uniformScale), duration);
}

Tween Tweens::Rotate(Transform& transform, const glm::vec3& worldEulerDegrees, float duration) {
  // Going through a quaternion drops whole turns: from 0, a target of 350 degrees about one axis
  // turns 10 degrees backwards rather than 350 forwards.
  return Rotate(transform, QuatFromEuler(worldEulerDegrees), duration);
}

Tween Tweens::Rotate(Transform& transform, const glm::quat& worldRotation, float duration) {
  // Normalized because interpolation between rotations expects unit quaternions.
  return TransformTween(TweenKind::Rotation, transform, FromQuat(glm::normalize(worldRotation)), duration);
}

Tween Tweens::RotateLocal(Transform& transform, const glm::vec3& localEulerDegrees, float duration) {
  return RotateLocal(transform, QuatFromEuler(localEulerDegrees), duration);
}

Tween Tweens::RotateLocal(Transform& transform, const glm::quat& localRotation, float duration) {
  return TransformTween(TweenKind::LocalRotation, transform, FromQuat(glm::normalize(localRotation)), duration);
}

Tween Tweens::Colour(TweenFunction<glm::vec4()> getter, TweenFunction<void(glm::vec4)> setter, const glm::vec4& end,
                     float duration) {
  // The same tween as the vec4 To, so alpha is eased along with red, green and blue.
  return ValueTween(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::Alpha(TweenFunction<glm::vec4()> getter, TweenFunction<void(glm::vec4)> setter, float end,
                    float duration) {
  Tween handle;
  if (TweenRecord* r = NewRecord(TweenKind::Alpha, duration, handle)) {
    r->get = std::move(getter);
    r->set = std::move(setter);
    // The end alpha sits in x, not in w where a colour keeps it: an end of 0.25 is stored as
    // (0.25, 0, 0, 0).
    r->to = glm::vec4(end, 0.0f, 0.0f, 0.0f);
  }
  return handle;
}

Tween Tweens::DelayedCall(float seconds, TweenCallback callback, TweenStep step) {
  Tween handle;
  // The wait is the tween's duration, not its delay, so the callback is simply the completion of a
  // tween that has no value.
  if (TweenRecord* r = NewRecord(TweenKind::Call, seconds, handle)) {
    r->onComplete = std::move(callback);
    r->ease = Ease::Linear;
    // Current() cannot be null here, since a record was just obtained from it. The step goes
    // through the manager, which counts the passes of each step separately, instead of being
    // written into the record.
    TweenManager::Current()->SetStep(*r, step);
  }
  return handle;
}

int Tweens::Kill(const Object& target, bool complete) {
  TweenManager* manager = TweenManager::Current();
  // With no runtime there are no tweens, so zero is the true count and no error is logged.
  return manager ? manager->KillTarget(target, complete) : 0;
}

void Tweens::KillAll(bool complete) {
  if (TweenManager* manager = TweenManager::Current()) manager->KillAll(complete);
}

std::size_t Tweens::activeCount() {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->activeCount() : 0;
}

}  // namespace engine
