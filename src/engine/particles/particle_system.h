#pragma once
// CPU-simulated particle effects, drawn as camera-facing billboards by the renderer.
//
//   { "type": "ParticleSystem",
//     "main": { "duration": 1, "loop": false, "startLifetime": [0.6, 1.0], "startSpeed": [3, 6],
//               "startSize": 0.3, "startColor": [1, 1, 1, 1], "gravityModifier": 1,
//               "maxParticles": 200, "playOnAwake": true, "stopAction": "Disable" },
//     "emission": { "rateOverTime": 0, "bursts": [{ "time": 0, "count": 30 }] },
//     "shape": { "shapeType": "Sphere", "radius": 0.2 },
//     "externalForces": { "enabled": false },
//     "material": "materials/splash_particles.json" }
//
// Play starts (or restarts) the effect; Stop ends emission and lets live particles live out;
// isPlaying is true from Play until Stop or the natural end of a non-looping effect. When an
// effect has ended and its last particle has died, the stop action runs (Disable deactivates the
// object, so effects can be pooled: activation plays them again when playOnAwake is set).
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

// A constant or a random value between two constants: 0.5 or [0.3, 0.8] in content.
struct MinMaxFloat {
  float min = 0.0f, max = 0.0f;
  MinMaxFloat() = default;
  MinMaxFloat(float v) : min(v), max(v) {}
  MinMaxFloat(float a, float b) : min(a), max(b) {}
};
bool ReadValue(const json& j, MinMaxFloat& out, ReadContext& ctx);
ordered_json WriteValue(const MinMaxFloat& v, WriteContext& ctx);

enum class ParticleStopAction { None, Disable };
enum class ParticleShapeType { Sphere, Cone };
enum class ParticleSimulationSpace { Local, World };

template <>
struct EnumNames<ParticleStopAction> {
  static constexpr std::array<std::pair<const char*, ParticleStopAction>, 2> values{
      {{"None", ParticleStopAction::None}, {"Disable", ParticleStopAction::Disable}}};
};
template <>
struct EnumNames<ParticleShapeType> {
  static constexpr std::array<std::pair<const char*, ParticleShapeType>, 2> values{
      {{"Sphere", ParticleShapeType::Sphere}, {"Cone", ParticleShapeType::Cone}}};
};
template <>
struct EnumNames<ParticleSimulationSpace> {
  static constexpr std::array<std::pair<const char*, ParticleSimulationSpace>, 2> values{
      {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}}};
};

struct ParticleMainModule {
  float duration = 5.0f;
  bool loop = true;
  MinMaxFloat startLifetime{5.0f};
  MinMaxFloat startSpeed{5.0f};
  MinMaxFloat startSize{1.0f};
  glm::vec4 startColor{1.0f};
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  bool playOnAwake = true;
  ParticleStopAction stopAction = ParticleStopAction::None;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
  // 0: each system takes the next of a run-wide sequence of seeds; another number is this
  // system's own seed, and leaves the sequence (and so every other effect) as it is.
  int randomSeed = 0;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("duration", &ParticleMainModule::duration);
    t.Field("loop", &ParticleMainModule::loop);
    t.Field("startLifetime", &ParticleMainModule::startLifetime);
    t.Field("startSpeed", &ParticleMainModule::startSpeed);
    t.Field("startSize", &ParticleMainModule::startSize);
    t.Field("startColor", &ParticleMainModule::startColor);
    t.Field("gravityModifier", &ParticleMainModule::gravityModifier);
    t.Field("maxParticles", &ParticleMainModule::maxParticles).Range(0, 100000);
    t.Field("playOnAwake", &ParticleMainModule::playOnAwake);
    t.Field("stopAction", &ParticleMainModule::stopAction);
    t.Field("simulationSpace", &ParticleMainModule::simulationSpace);
    t.Field("randomSeed", &ParticleMainModule::randomSeed);
  }
};

struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  int cycles = 1;
  float interval = 0.01f;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count).Range(0, 100000);
    t.Field("cycles", &ParticleBurst::cycles).Range(0, 100000);
    t.Field("interval", &ParticleBurst::interval);
  }
};

struct ParticleEmissionModule {
  bool enabled = true;
  float rateOverTime = 10.0f;  // particles a second
  std::vector<ParticleBurst> bursts;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("enabled", &ParticleEmissionModule::enabled);
    t.Field("rateOverTime", &ParticleEmissionModule::rateOverTime).Range(0, 100000);
    t.Field("bursts", &ParticleEmissionModule::bursts);
  }
};

// Where particles start and which way they fly: out of a sphere, or out of a cone along the
// object's +z (angle in degrees from the axis; radius of the cone's base).
struct ParticleShapeModule {
  bool enabled = true;
  ParticleShapeType shapeType = ParticleShapeType::Cone;
  float radius = 1.0f;
  float angle = 25.0f;
  bool emitFromShell = false;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("enabled", &ParticleShapeModule::enabled);
    t.Field("shapeType", &ParticleShapeModule::shapeType);
    t.Field("radius", &ParticleShapeModule::radius);
    t.Field("angle", &ParticleShapeModule::angle);
    t.Field("emitFromShell", &ParticleShapeModule::emitFromShell);
  }
};

// Whether force-field components act on the particles.
struct ParticleExternalForcesModule {
  bool enabled = false;
  float multiplier = 1.0f;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("enabled", &ParticleExternalForcesModule::enabled);
    t.Field("multiplier", &ParticleExternalForcesModule::multiplier);
  }
};

// Colour and size over a particle's life: multipliers reached at its end, blended linearly.
struct ParticleLifetimeModule {
  bool enabled = false;
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float endSize = 1.0f;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("enabled", &ParticleLifetimeModule::enabled);
    t.Field("endColor", &ParticleLifetimeModule::endColor);
    t.Field("endSize", &ParticleLifetimeModule::endSize);
  }
};

// How the renderer draws a system's particles.
enum class ParticleAlignment { View, Horizontal };
template <>
struct EnumNames<ParticleAlignment> {
  static constexpr std::array<std::pair<const char*, ParticleAlignment>, 2> values{
      {{"View", ParticleAlignment::View}, {"Horizontal", ParticleAlignment::Horizontal}}};
};

struct ParticleRendererModule {
  // View: quads that face the camera; Horizontal: quads lying flat (a ring on the water).
  ParticleAlignment alignment = ParticleAlignment::View;
  // Drawn after everything, the UI included, without depth test or fog (the win confetti).
  bool overlay = false;
  // Each particle spins at its own rate up to this many degrees a second, either way.
  float spin = 0.0f;
  // Each particle takes one of these colours (times the start colour); empty: the start colour.
  std::vector<glm::vec4> colors;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("alignment", &ParticleRendererModule::alignment);
    t.Field("overlay", &ParticleRendererModule::overlay);
    t.Field("spin", &ParticleRendererModule::spin);
    t.Field("colors", &ParticleRendererModule::colors);
  }
};

struct Particle {
  glm::vec3 position{0.0f};  // in the simulation space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  glm::vec4 color{1.0f};
  float seed = 0.0f;  // 0..1, fixed at emission: the renderer's choice of spin and colour
};

class ParticleSystem : public Component {
 public:
  ParticleMainModule main;
  ParticleEmissionModule emission;
  ParticleShapeModule shape;
  ParticleExternalForcesModule externalForces;
  ParticleRendererModule renderer;
  ParticleLifetimeModule overLifetime;
  AssetRef<Material> material;  // "_MainTex" and "_Color" of the billboards; null: soft white dots

  void Play();
  void Stop();
  // Makes room for every particle and burst (switching the effect on does it too): an effect first
  // switched on inside a step then takes no heap memory there.
  void ReserveParticles();
  // Removes every live particle at once.
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return int(count_); }
  // Live particles, in the simulation space (see ParticleWorldPosition).
  const Particle* particles() const { return particles_.data(); }
  glm::vec3 ParticleWorldPosition(const Particle& p) const;
  // The size and colour the particle shows now (lifetime module applied).
  float ParticleSize(const Particle& p) const;
  glm::vec4 ParticleColor(const Particle& p) const;

  // Advances the effect; the particle module calls it every frame with the frame's game time.
  void Simulate(float dt);
  // Whether the stop action is due (ended, no particles left); the module runs it.
  bool StopActionDue() const { return stopPending_ && count_ == 0; }
  void RunStopAction();

  static const std::vector<ParticleSystem*>& All();

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("main", &ParticleSystem::main)
        .Meaning("the effect's duration, looping, and each particle's lifetime, speed, size, colour and gravity");
    t.Field("emission", &ParticleSystem::emission)
        .Meaning("how many particles start a second, and bursts at set times");
    t.Field("shape", &ParticleSystem::shape)
        .Meaning("the shape particles start from and the directions they fly off in");
    t.Field("externalForces", &ParticleSystem::externalForces)
        .Meaning("whether force fields in the scene push the particles, and how strongly");
    t.Field("overLifetime", &ParticleSystem::overLifetime)
        .Meaning("the colour and size a particle fades to by the end of its life");
    t.Field("material", &ParticleSystem::material)
        .Meaning("the texture and colour of the particles; none: soft white dots");
    t.Field("renderer", &ParticleSystem::renderer).Meaning("how particles face the camera, spin and pick colours");
  }

 private:
  void Emit(int n);
  float RandomUnit();
  float Sample(const MinMaxFloat& v) { return v.min + (v.max - v.min) * RandomUnit(); }

  std::vector<Particle> particles_;
  std::size_t count_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool stopPending_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<int> burstCyclesDone_;
  std::uint32_t rng_ = 0;
  std::size_t index_ = 0;
};

// A field that pulls, pushes and slows the particles of systems whose external forces are on:
// within endRange of its position, particles accelerate along `direction` (world units/s²) and
// towards the centre by `gravity` (negative pushes away), and lose `drag` of their speed a second.
class ParticleSystemForceField : public Component {
 public:
  float startRange = 0.0f;
  float endRange = 5.0f;
  glm::vec3 direction{0.0f};
  float gravity = 0.0f;
  float drag = 0.0f;

  static const std::vector<ParticleSystemForceField*>& All();
  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("startRange", &ParticleSystemForceField::startRange)
        .Unit("m").Meaning("the distance from the centre where the field begins to act");
    t.Field("endRange", &ParticleSystemForceField::endRange)
        .Unit("m").Meaning("the distance from the centre where the field stops acting");
    t.Field("direction", &ParticleSystemForceField::direction)
        .Unit("m/s²").Meaning("a push in one direction on every particle in range");
    t.Field("gravity", &ParticleSystemForceField::gravity)
        .Unit("m/s²").Meaning("a pull towards the centre on every particle in range");
    t.Field("drag", &ParticleSystemForceField::drag).Unit("1/s").Meaning("how fast particles in range lose speed");
  }
};

}  // namespace engine
