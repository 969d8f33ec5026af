#include "game/characters/car.h"

#include "engine/content/registry.h"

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

BEDLAM_REGISTER_COMPONENT(Car);
