#include "game/characters/car.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tweens.h"
#include "game/characters/player.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"

namespace {
constexpr float kBrakeSeconds = 1.5f;
}  // namespace

bool Car::ReadStartDelay(Car& car, const engine::json& j, engine::ReadContext& ctx) {
  glm::vec2 range{0.0f};
  if (!engine::ReadValue(j, range, ctx)) return false;
  if (!(range.x >= 0.0f && range.x <= range.y)) {
    ctx.Error("a wait range [shortest, longest] in seconds with 0 <= shortest <= longest", j);
    return false;
  }
  car.startDelay = range;
  return true;
}

void Car::Awake() {
  _rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  startPosition = transform().position();
  startRotation = transform().eulerAngles();
}

void Car::PlayerSkippedMainMenu() { StartDelay(); }

void Car::StartDelay() { engine::Sequences::Start(_StartDelay(), engine::SequenceStep::Fixed, &gameObject()); }

double Car::CruiseSeconds(float metres) const {
  // The drive is limited before the step's own push, which the physics adds substep by substep:
  // the car cruises above its limit by the push's mean over the step (9.24 m/s for the shipped car).
  const double dt = engine::Time::fixedDeltaTime();
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  const double substeps = world ? double(world->substeps()) : 2.0;
  const double push = double(forwardSpeed) * 100.0 * dt;
  const double cruise = double(forwardMaxSpeed) + push * dt * (substeps + 1.0) / (2.0 * substeps);
  return cruise > 0.0 ? double(metres) / cruise : 0.0;
}

bool Car::ThereIsCarInFront() {
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, kRayHeight, 0.0f);
  return engine::Physics::RaycastNonAlloc(origin, transform().forward(), results, kRayLength, kRayMask) > 0;
}

engine::Sequence Car::_StartDelay() {
  bool heldBack = false;
  while (ThereIsCarInFront()) {
    heldBack = true;
    co_await engine::NextStep();
  }
  // The wait is drawn when a car without runs would draw it (at the launch tap, as the crossing
  // ends, or as the way ahead clears), so the cars share out the random draws as they would, and
  // its run in comes out of it. The way ahead clears early by the run in of the car ahead (the
  // cars of a lane run alike): the draw waits as long.
  const double runInSeconds = CruiseSeconds(runIn);
  if (heldBack && runInSeconds > 0.0) {
    const double drawAt = engine::Time::time() + runInSeconds;
    co_await engine::Until([drawAt] { return engine::Time::time() + 1e-6 >= drawAt; });
  }
  const double wait = std::max(0.0, double(engine::Random::Range(startDelay.x, startDelay.y)) - runInSeconds);
  // Measured on the game clock: a wait begun in a fixed step (at the end of a drive) lasts as
  // long as one begun between steps (the launch tap).
  const double driveAt = engine::Time::time() + wait;
  co_await engine::Until([driveAt] { return engine::Time::time() + 1e-6 >= driveAt; });
  if (GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished) co_return;
  transform().SetPositionAndRotation(startPosition, engine::QuatFromEuler(startRotation));
  if (_rigidbody) {
    _rigidbody->SetKinematic(false);
    // Every drive starts from rest at the starting place.
    _rigidbody->SetVelocity(glm::vec3(0.0f));
    _rigidbody->SetAngularVelocity(glm::vec3(0.0f));
  }
  moveCar = true;
  crossed = false;
  crossingFrom = engine::Time::time() + runInSeconds;
  if (auto* audio = AudioManager::Active()) audio->PlayCarPassing(transform().position());
}

void Car::FixedUpdate() {
  if (!moveCar || !_rigidbody) return;
  engine::Rigidbody& body = *_rigidbody;
  if (!crossing && !crossed && engine::Time::time() + 1e-6 >= crossingFrom) crossing = true;
  const float dt = engine::Time::fixedDeltaTime();
  if (!ThereIsCarInFront())
    body.AddForce(transform().forward() * (forwardSpeed * stopSpeed * 100.0f * dt), engine::ForceMode::Acceleration);
  const glm::vec3 velocity = body.velocity();
  const float speed = glm::length(velocity);
  if (speed > forwardMaxSpeed) body.SetVelocity(velocity * (forwardMaxSpeed / speed));

  const glm::vec3 position = transform().position();
  const glm::vec3 travelled = position - startPosition;
  const float travelledSquared = glm::dot(travelled, travelled);
  if (travelledSquared >= distance * distance) {
    moveCar = false;
    body.SetKinematic(true);  // frozen where it is until the next drive
  }
  // The crossing ends `runOut` before the freeze; the next wait runs from there.
  const float crossingEnd = std::max(distance - runOut, 0.0f);
  if (!crossed && travelledSquared >= crossingEnd * crossingEnd) {
    crossed = true;
    crossing = false;
    StartDelay();
  }
  if (position.y < startPosition.y - kFallenHeight) transform().SetEulerAngles(startRotation);

  const float turn = glm::length(body.velocity()) * wheelsRotationCoeff;
  for (auto& wheel : wheels)
    if (wheel) wheel->Rotate(glm::vec3(turn, 0.0f, 0.0f));
}

void Car::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider || collision.collider->gameObject().layer() != CollisionLayers::Carriers) return;
  Player* player = collision.collider->gameObject().GetComponentInParent<Player>();
  if (!player) return;
  player->CarCollision();
  if (stopTween.IsSet()) return;  // a car brakes once in its life
  Brake();
}

void Car::Brake() {
  // Plain pointers, each tween targeted at what it writes (it ends when that goes): a captured
  // Ref would not fit in the callback's own storage and would take heap memory at the hit.
  Car* self = this;
  stopTween = engine::Tweens::Value(1.0f, 0.0f, kBrakeSeconds, [self](float v) { self->stopSpeed = v; })
                  .SetEase(engine::Ease::Linear)
                  .SetUpdate(engine::TweenStep::Fixed)
                  .SetTarget(*this);
  if (!_rigidbody) return;
  engine::Rigidbody* body = _rigidbody.get();
  engine::Tweens::Value(body->velocity(), glm::vec3(0.0f), kBrakeSeconds, [body](glm::vec3 v) { body->SetVelocity(v); })
      .SetEase(engine::Ease::Linear)
      .SetUpdate(engine::TweenStep::Fixed)
      .SetTarget(*body);
}

BEDLAM_REGISTER_COMPONENT(Car);
