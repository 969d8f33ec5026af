#include "game/characters/car.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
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

bool Car::ThereIsCarInFront() {
  const glm::vec3 origin = transform().position() + glm::vec3(0.0f, kRayHeight, 0.0f);
  return engine::Physics::RaycastNonAlloc(origin, transform().forward(), results, kRayLength, kRayMask) > 0;
}

engine::Sequence Car::_StartDelay() {
  while (ThereIsCarInFront()) co_await engine::NextStep();
  // Measured on the game clock: a wait begun in a fixed step (at the end of a drive) lasts as
  // long as one begun between steps (the launch tap).
  const double driveAt = engine::Time::time() + engine::Random::Range(startDelay.x, startDelay.y);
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
  if (auto* audio = AudioManager::Active()) audio->PlayCarPassing(transform().position());
}

void Car::FixedUpdate() {
  if (!moveCar || !_rigidbody) return;
  engine::Rigidbody& body = *_rigidbody;
  const float dt = engine::Time::fixedDeltaTime();
  if (!ThereIsCarInFront())
    body.AddForce(transform().forward() * (forwardSpeed * stopSpeed * 100.0f * dt), engine::ForceMode::Acceleration);
  const glm::vec3 velocity = body.velocity();
  const float speed = glm::length(velocity);
  if (speed > forwardMaxSpeed) body.SetVelocity(velocity * (forwardMaxSpeed / speed));

  const glm::vec3 position = transform().position();
  const glm::vec3 travelled = position - startPosition;
  if (glm::dot(travelled, travelled) >= distance * distance) {
    moveCar = false;
    body.SetKinematic(true);  // frozen where it is until the next drive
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
