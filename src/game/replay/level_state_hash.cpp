/*
 * Folds the bodies' names and motion, then the level's phase, finish cause, outcome flag and
 * gauge, into one running 64-bit number and prints it as hex. Every value passes through
 * Hasher::Bytes, so the order of the calls is part of the result.
 */
#include "game/replay/level_state_hash.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "game/level/level_logic.h"

namespace {

struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      // The multiply after each xor makes a byte's place count as well as its value; the unsigned
      // product wraps at 64 bits.
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes of v, so T must have no padding.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Floats(const float* f, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      float v = f[i];
      if (v == 0.0f) v = 0.0f;  // -0 and +0 are the same state
      Value(v);
    }
  }
};

}  // namespace

std::string LevelStateHash() {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) return "";
  Hasher h;
  std::vector<engine::Rigidbody*> bodies;
  scene->FindObjectsOfType(bodies);
  // Bodies are hashed in the order the scene returns them; the same bodies in another order give
  // another hash.
  for (const engine::Rigidbody* body : bodies) {
    h.Bytes(body->gameObject().name().data(), body->gameObject().name().size());
    const glm::vec3 p = body->position(), v = body->velocity(), w = body->angularVelocity();
    const glm::quat q = body->rotation();
    const float values[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, w.x, w.y, w.z};
    h.Floats(values, std::size(values));
  }
  if (const LevelLogic* level = LevelLogic::Instance.get()) {
    h.Value(int(level->CurrentCameraState));
    h.Value(int(level->finishCause()));
    h.Value(level->outcomeRecorded());
    const float gauge = level->finishShkalaPercent();
    h.Floats(&gauge, 1);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.h));
  return hex;
}
