#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {
namespace {

TweenManager* g_current = nullptr;
// Shared by every manager, so that a handle from an earlier runtime never names a new tween.
std::uint32_t g_nextGeneration = 1;

const bool g_registered = [] {
  Runtime::RegisterModule(0, [] { return std::make_unique<TweenManager>(); });
  return true;
}();

// Step lengths are floats summed in doubles; allow for their rounding so that five steps of
// 0.02 s complete a 0.1 s tween on the fifth step, however long the tween.
double Tolerance(double seconds) { return 1e-6 * (1.0 + seconds); }

glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }

// Exact at both ends, so that a finished tween sits exactly on its end value.
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a * (1.0f - t) + b * t; }
glm::vec3 Lerp3(const glm::vec4& a, const glm::vec4& b, float t) { return glm::vec3(Lerp(a, b, t)); }

// The arc between the start and end rotations, taken the short way; found once per tween.
void MeasureArc(TweenRecord& r) {
  const float cosine = glm::dot(ToQuat(r.from), ToQuat(r.to));
  r.arcSign = cosine < 0.0f ? -1.0f : 1.0f;
  const float c = std::min(1.0f, std::abs(cosine));
  r.arcAngle = c > 0.9995f ? 0.0f : std::acos(c);  // nearly equal: blend linearly
}

glm::quat Slerp(const TweenRecord& r, float t) {
  if (t == 0.0f) return ToQuat(r.from);
  if (t == 1.0f) return ToQuat(r.to);
  const glm::quat a = ToQuat(r.from), b = ToQuat(r.to) * r.arcSign;
  if (r.arcAngle == 0.0f) return glm::normalize(a * (1.0f - t) + b * t);
  // Eases that overshoot extrapolate along the same great circle.
  const float s = std::sin(r.arcAngle);
  return glm::normalize(a * (std::sin((1.0f - t) * r.arcAngle) / s) + b * (std::sin(t * r.arcAngle) / s));
}

}  // namespace

TweenManager::TweenManager() : previous_(g_current) {
  (void)g_registered;
  g_current = this;
  active_.reserve(kChunk);
  freeSlots_.reserve(kChunk);
}

TweenManager::~TweenManager() {
  if (g_current == this) g_current = previous_;
}

TweenManager* TweenManager::Current() { return g_current; }

TweenRecord& TweenManager::Create(TweenKind kind, float duration, Tween& handle) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (slotCount_ % kChunk == 0) chunks_.push_back(std::make_unique<TweenRecord[]>(kChunk));
    slot = slotCount_++;
  }
  TweenRecord& r = At(slot);
  r.generation = g_nextGeneration++;
  if (g_nextGeneration == 0) g_nextGeneration = 1;
  r.kind = kind;
  r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  r.createdInPass = passes_[std::size_t(r.step)];
  active_.push_back(slot);
  ++live_;
  handle = Tween(slot, r.generation);
  return r;
}

TweenRecord* TweenManager::Find(const Tween& handle) {
  if (handle.generation_ == 0 || handle.slot_ >= slotCount_) return nullptr;
  TweenRecord& r = At(handle.slot_);
  if (r.generation != handle.generation_ || r.dead) return nullptr;
  if (r.LostItsObjects()) {
    MarkDead(r);
    return nullptr;
  }
  return &r;
}

void TweenManager::SetStep(TweenRecord& r, TweenStep step) {
  r.step = step;
  // Counted in the new step's passes: moved during that step's pass, it waits for the next one.
  r.createdInPass = passes_[std::size_t(step)];
}

void TweenManager::MarkDead(TweenRecord& r) {
  if (r.dead) return;
  r.dead = true;
  --live_;
}

void TweenManager::Begin(TweenRecord& r) {
  r.started = true;
  switch (r.kind) {
    case TweenKind::Value:
      if (!r.hasFrom && r.HasGetter()) r.from = r.Get();
      break;
    case TweenKind::Alpha:
      if (!r.hasFrom && r.HasGetter()) r.from.x = r.Get().a;
      break;
    case TweenKind::Position: r.from = glm::vec4(r.transform->position(), 0.0f); break;
    case TweenKind::LocalPosition: r.from = glm::vec4(r.transform->localPosition(), 0.0f); break;
    case TweenKind::Scale: r.from = glm::vec4(r.transform->localScale(), 0.0f); break;
    case TweenKind::Rotation:
      r.from = FromQuat(r.transform->rotation());
      MeasureArc(r);
      break;
    case TweenKind::LocalRotation:
      r.from = FromQuat(r.transform->localRotation());
      MeasureArc(r);
      break;
    case TweenKind::Call: break;
  }
  if (r.onStart) r.onStart();
}

void TweenManager::Apply(TweenRecord& r, float t) {
  const bool backwards = r.loopType == LoopType::Yoyo && (r.cycle % 2) == 1;
  const float e = ApplyEase(r.ease, backwards ? 1.0f - t : t);
  switch (r.kind) {
    case TweenKind::Value:
      if (r.HasSetter()) r.Set(Lerp(r.from, r.to, e));
      break;
    case TweenKind::Alpha:
      if (r.HasSetter() && r.HasGetter()) {
        // Only alpha changes: a colour set meanwhile keeps its red, green and blue.
        glm::vec4 c = r.Get();
        c.a = r.from.x * (1.0f - e) + r.to.x * e;
        r.Set(c);
      }
      break;
    case TweenKind::Position: r.transform->SetPosition(Lerp3(r.from, r.to, e)); break;
    case TweenKind::LocalPosition: r.transform->SetLocalPosition(Lerp3(r.from, r.to, e)); break;
    case TweenKind::Scale: r.transform->SetLocalScale(Lerp3(r.from, r.to, e)); break;
    case TweenKind::Rotation: r.transform->SetRotation(Slerp(r, e)); break;
    case TweenKind::LocalRotation: r.transform->SetLocalRotation(Slerp(r, e)); break;
    case TweenKind::Call: break;
  }
}

void TweenManager::Advance(TweenRecord& r, double dt) {
  r.time += dt;
  if (!r.started) {
    if (r.time + Tolerance(r.delay) < r.delay) return;
    // Time beyond the delay counts toward the tween, as it would have with a finer step.
    r.time = std::max(0.0, r.time - double(r.delay));
    Begin(r);
    if (r.dead) return;
  }
  bool finished = false;
  float t;
  if (r.duration <= 0.0f) {
    finished = r.loops != -1;
    if (finished) r.cycle = r.loops - 1;
    t = 1.0f;
  } else {
    const double d = r.duration;
    if (r.time + Tolerance(d) >= d) {
      const double whole = std::floor((r.time + Tolerance(d)) / d);  // loops ended in this step
      if (r.loops != -1 && double(r.cycle) + whole >= double(r.loops)) {
        finished = true;
        r.cycle = r.loops - 1;
      } else {
        r.cycle += std::int64_t(whole);
        r.time = std::max(0.0, r.time - whole * d);
      }
    }
    t = finished ? 1.0f : std::clamp(float(r.time / d), 0.0f, 1.0f);
  }
  Apply(r, t);
  if (r.onUpdate) {
    r.onUpdate();
    if (r.dead) return;
  }
  if (finished) {
    MarkDead(r);
    if (r.onComplete) r.onComplete();
  }
}

void TweenManager::Kill(TweenRecord& r, bool complete) {
  if (r.dead || r.finishing) return;
  if (!complete || r.LostItsObjects()) {
    MarkDead(r);
    return;
  }
  r.finishing = true;
  if (!r.started) {
    Begin(r);
    if (r.dead) return;
  }
  if (r.loops != -1) r.cycle = r.loops - 1;  // forever: the end of the loop it is in
  Apply(r, 1.0f);
  if (r.onUpdate) r.onUpdate();
  if (r.dead) return;
  MarkDead(r);
  if (r.onComplete) r.onComplete();
}

int TweenManager::KillTarget(const Object& target, bool complete) {
  int killed = 0;
  // By index: completion callbacks may start new tweens.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    TweenRecord& r = At(active_[i]);
    if (r.dead || r.target.get() != &target) continue;
    Kill(r, complete);
    ++killed;
  }
  return killed;
}

void TweenManager::KillAll(bool complete) {
  const std::size_t count = active_.size();  // tweens started by completion callbacks live on
  for (std::size_t i = 0; i < count; ++i) Kill(At(active_[i]), complete);
}

void TweenManager::Run(TweenStep step) {
  if (running_) return;  // a callback that runs a whole step from inside a tween pass
  running_ = true;
  const std::uint64_t pass = ++passes_[std::size_t(step)];
  const double dt = Time::deltaTime();
  bool anyDead = false;
  // By index, re-reading the size: callbacks append new tweens, which wait for the next pass.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    TweenRecord& r = At(active_[i]);
    if (!r.dead && r.step == step && !r.paused && r.createdInPass < pass) {
      if (r.LostItsObjects()) MarkDead(r);
      else Advance(r, dt);
    }
    anyDead = anyDead || r.dead;
  }
  if (anyDead) Reclaim();
  running_ = false;
}

void TweenManager::Reclaim() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    const std::uint32_t slot = active_[i];
    TweenRecord& r = At(slot);
    if (!r.dead) {
      active_[kept++] = slot;
      continue;
    }
    r = TweenRecord{};  // drops the callbacks and references now, not when the slot is reused
    freeSlots_.push_back(slot);
  }
  active_.resize(kept);
}

}  // namespace engine
