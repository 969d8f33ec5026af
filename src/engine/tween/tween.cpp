/*
 * Forwards each handle operation to the pooled record that the handle names in the current
 * manager. The record is looked up afresh on every call, so a stale handle or an absent manager
 * turns the call into nothing. Setters return a copy of the handle either way, which keeps a chain
 * going.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Find marks a tween dead once it has lost its objects, so even a query such as IsActive can end
// one.
TweenRecord* Live(const Tween& handle) {
  TweenManager* manager = TweenManager::Current();
  return manager ? manager->Find(handle) : nullptr;
}

}  // namespace

Tween Tween::SetEase(Ease ease) const {
  if (TweenRecord* r = Live(*this)) r->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  // NaN, infinite and negative delays all become 0, so the tween starts without waiting.
  if (TweenRecord* r = Live(*this)) r->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
  if (TweenRecord* r = Live(*this)) {
    // 0 and other counts below -1 mean a single run, as an unset count does.
    r->loops = loops == -1 ? -1 : (loops < 1 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}

Tween Tween::SetUpdate(TweenStep step) const {
  // Live found a record, so Current() is not null here.
  if (TweenRecord* r = Live(*this)) TweenManager::Current()->SetStep(*r, step);
  return *this;
}

Tween Tween::SetLink(GameObject& object) const {
  if (TweenRecord* r = Live(*this)) r->link = &object;
  return *this;
}

Tween Tween::SetTarget(Object& target) const {
  if (TweenRecord* r = Live(*this)) r->target = &target;
  return *this;
}

Tween Tween::OnStart(TweenCallback callback) const {
  if (TweenRecord* r = Live(*this)) r->onStart = std::move(callback);
  return *this;
}

Tween Tween::OnUpdate(TweenCallback callback) const {
  if (TweenRecord* r = Live(*this)) r->onUpdate = std::move(callback);
  return *this;
}

Tween Tween::OnComplete(TweenCallback callback) const {
  if (TweenRecord* r = Live(*this)) r->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) const {
  if (TweenRecord* r = Live(*this)) TweenManager::Current()->Kill(*r, complete);
}

void Tween::Pause() const {
  // Run skips paused records, so a remaining delay stands still too.
  if (TweenRecord* r = Live(*this)) r->paused = true;
}

void Tween::Play() const {
  if (TweenRecord* r = Live(*this)) r->paused = false;
}

bool Tween::IsActive() const { return Live(*this) != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = Live(*this);
  return r && !r->paused;
}

}  // namespace engine
