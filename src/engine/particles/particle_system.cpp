#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"

using engine::ParticleSystem;
using engine::ParticleSystemForceField;
BEDLAM_REGISTER_COMPONENT(ParticleSystem);
BEDLAM_REGISTER_COMPONENT(ParticleSystemForceField);

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> v;
  return v;
}
std::vector<ParticleSystemForceField*>& ForceFields() {
  static std::vector<ParticleSystemForceField*> v;
  return v;
}
// Each system draws its own random numbers, so effects never disturb the game's generator and
// a headless run stays the same for the same order of events.
std::uint32_t& SeedCounter() {
  static std::uint32_t n = 0x9E3779B9u;
  return n;
}

// Advances every playing effect in the frame step and runs due stop actions afterwards.
class ParticleModule : public EngineModule {
 public:
  // Room for the systems of a scene, so that effects switched on inside a step take no heap memory.
  static constexpr std::size_t kSystemsReserved = 256;
  ParticleModule() {
    SeedCounter() = 0x9E3779B9u;
    Systems().reserve(kSystemsReserved);
    due_.reserve(kSystemsReserved);
  }
  void FrameStep() override {
    const float dt = Time::deltaTime();
    due_.clear();
    // Systems may not leave the list while it is walked; deactivation waits until after.
    for (ParticleSystem* s : Systems()) {
      s->Simulate(dt);
      if (s->StopActionDue()) due_.push_back(s);
    }
    for (auto& s : due_)
      if (s) s->RunStopAction();
  }

 private:
  std::vector<Ref<ParticleSystem>> due_;
};

[[maybe_unused]] const bool registered = [] {
  Runtime::RegisterModule(250, [] { return std::make_unique<ParticleModule>(); });
  return true;
}();

}  // namespace

bool ReadValue(const json& j, MinMaxFloat& out, ReadContext& ctx) {
  if (IsFloat(j)) {
    out = MinMaxFloat(j.get<float>());
    return true;
  }
  if (j.is_array() && j.size() == 2 && IsFloat(j[0]) && IsFloat(j[1])) {
    out = MinMaxFloat(j[0].get<float>(), j[1].get<float>());
    return true;
  }
  ctx.Error("a number or [min, max]", j);
  return false;
}

ordered_json WriteValue(const MinMaxFloat& v, WriteContext& ctx) {
  if (v.min == v.max) return WriteValue(v.min, ctx);
  return ordered_json::array({WriteValue(v.min, ctx), WriteValue(v.max, ctx)});
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Systems(); }

void ParticleSystem::OnEnable() {
  index_ = Systems().size();
  Systems().push_back(this);
  if (rng_ == 0 && main.randomSeed != 0) {
    rng_ = std::uint32_t(main.randomSeed) * 2654435761u | 1u;
  } else if (rng_ == 0) {
    SeedCounter() = SeedCounter() * 1664525u + 1013904223u;
    rng_ = SeedCounter() | 1u;
  }
  // Room for every particle and burst now, so playing (inside a step) allocates nothing.
  ReserveParticles();
  if (main.playOnAwake) Play();
}

void ParticleSystem::ReserveParticles() {
  particles_.resize(std::size_t(std::max(main.maxParticles, 0)));
  count_ = std::min(count_, particles_.size());
  burstCyclesDone_.reserve(emission.bursts.size());
}

void ParticleSystem::OnDisable() {
  auto& v = Systems();
  if (index_ < v.size() && v[index_] == this) {
    v[index_] = v.back();
    v[index_]->index_ = index_;
    v.pop_back();
  } else {
    std::erase(v, this);
  }
  // An effect switched off is over: a pooled instance starts clean when it is shown again.
  playing_ = emitting_ = stopPending_ = false;
  count_ = 0;
}

float ParticleSystem::RandomUnit() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::Play() {
  const std::size_t cap = std::size_t(std::max(main.maxParticles, 0));
  if (particles_.size() != cap) {
    particles_.resize(cap);
    count_ = std::min(count_, cap);
  }
  playing_ = emitting_ = true;
  stopPending_ = false;
  time_ = 0.0f;
  emitCarry_ = 0.0f;
  burstCyclesDone_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Stop() {
  if (!playing_ && !emitting_) return;
  playing_ = emitting_ = false;
  stopPending_ = true;
}

void ParticleSystem::Clear() { count_ = 0; }

glm::vec3 ParticleSystem::ParticleWorldPosition(const Particle& p) const {
  return main.simulationSpace == ParticleSimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

float ParticleSystem::ParticleSize(const Particle& p) const {
  if (!overLifetime.enabled) return p.size;
  const float t = std::clamp(p.age / std::max(p.lifetime, 1e-6f), 0.0f, 1.0f);
  return p.size * (1.0f + (overLifetime.endSize - 1.0f) * t);
}

glm::vec4 ParticleSystem::ParticleColor(const Particle& p) const {
  if (!overLifetime.enabled) return p.color;
  const float t = std::clamp(p.age / std::max(p.lifetime, 1e-6f), 0.0f, 1.0f);
  return p.color * glm::mix(glm::vec4(1.0f), overLifetime.endColor, t);
}

void ParticleSystem::Emit(int n) {
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  const Transform& t = transform();
  for (int i = 0; i < n && count_ < particles_.size(); ++i) {
    glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape.enabled) {
      if (shape.shapeType == ParticleShapeType::Sphere) {
        // Uniform direction; uniform in the volume unless emitting from the shell.
        const float z = RandomUnit() * 2.0f - 1.0f;
        const float a = RandomUnit() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = glm::vec3(r * std::cos(a), r * std::sin(a), z);
        const float dist = shape.emitFromShell ? shape.radius : shape.radius * std::cbrt(RandomUnit());
        pos = dir * dist;
      } else {
        const float a = RandomUnit() * glm::two_pi<float>();
        const float f = shape.emitFromShell ? 1.0f : std::sqrt(RandomUnit());
        pos = glm::vec3(std::cos(a), std::sin(a), 0.0f) * (shape.radius * f);
        // Particles from the rim lean out by the full angle, those from the centre fly straight;
        // a point cone spreads randomly within the angle.
        const float lean = glm::radians(std::clamp(shape.angle, 0.0f, 90.0f)) *
                           (shape.radius > 0.0f ? f : std::sqrt(RandomUnit()));
        dir = glm::vec3(std::sin(lean) * std::cos(a), std::sin(lean) * std::sin(a), std::cos(lean));
      }
    }
    Particle& p = particles_[count_++];
    const glm::vec3 velocity = dir * Sample(main.startSpeed);
    if (world) {
      p.position = t.TransformPoint(pos);
      p.velocity = t.TransformDirection(velocity);
    } else {
      p.position = pos;
      p.velocity = velocity;
    }
    p.age = 0.0f;
    p.lifetime = std::max(Sample(main.startLifetime), 1e-3f);
    p.size = Sample(main.startSize);
    p.color = main.startColor;
    // From the generator's state without advancing it: the effect's motion stays as it was.
    p.seed = float(((rng_ ^ std::uint32_t(count_) * 40503u) * 2654435761u) >> 8) / 16777216.0f;
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Emission.
  if (emitting_) {
    time_ += dt;
    if (emission.enabled) {
      emitCarry_ += emission.rateOverTime * dt;
      const int n = int(emitCarry_);
      emitCarry_ -= float(n);
      Emit(n);
      for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
        const ParticleBurst& burst = emission.bursts[b];
        while (burstCyclesDone_[b] < std::max(burst.cycles, 1)) {
          // A cycle fires in the step that reaches its time (after a loop wraps, in the next one).
          const float at = burst.time + float(burstCyclesDone_[b]) * burst.interval;
          if (at > time_) break;
          Emit(burst.count);
          ++burstCyclesDone_[b];
        }
      }
    }
    if (time_ >= main.duration) {
      if (main.loop) {
        time_ = std::fmod(time_, std::max(main.duration, 1e-3f));
        std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
      } else {
        emitting_ = false;
        stopPending_ = true;
      }
    }
  }

  // Motion.
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  glm::vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
  if (!world) gravity = transform().InverseTransformDirection(gravity);
  const bool forces = externalForces.enabled && !ForceFields().empty();
  for (std::size_t i = 0; i < count_;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_[--count_];  // order does not matter; keep live ones packed
      continue;
    }
    glm::vec3 accel = gravity;
    if (forces) {
      const glm::vec3 wp = world ? p.position : transform().TransformPoint(p.position);
      glm::vec3 worldAccel(0.0f);
      float dragRate = 0.0f;
      for (const ParticleSystemForceField* f : ForceFields()) {
        const glm::vec3 c = f->transform().position();
        const glm::vec3 toCenter = c - wp;
        const float d = glm::length(toCenter);
        if (d > f->endRange || d < f->startRange) continue;
        worldAccel += f->direction;
        if (d > 1e-5f) worldAccel += toCenter / d * f->gravity;
        dragRate += f->drag;
      }
      worldAccel *= externalForces.multiplier;
      accel += world ? worldAccel : transform().InverseTransformDirection(worldAccel);
      p.velocity *= std::max(0.0f, 1.0f - dragRate * externalForces.multiplier * dt);
    }
    p.velocity += accel * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_ && count_ == 0 && playing_ && !main.loop) playing_ = false;
}

void ParticleSystem::RunStopAction() {
  stopPending_ = false;
  if (main.stopAction == ParticleStopAction::Disable) gameObject().SetActive(false);
}

const std::vector<ParticleSystemForceField*>& ParticleSystemForceField::All() { return ForceFields(); }
void ParticleSystemForceField::OnEnable() { ForceFields().push_back(this); }
void ParticleSystemForceField::OnDisable() { std::erase(ForceFields(), this); }

}  // namespace engine
