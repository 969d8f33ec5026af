#include "game/characters/player.h"

#include "engine/content/registry.h"

bool Player::ReadRaycastBoxSize(Player& player, const engine::json& j, engine::ReadContext& ctx) {
  glm::vec3 size{0.0f};
  if (!engine::ReadValue(j, size, ctx)) return false;
  if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
    ctx.Error("half extents of at least 0", j);
    return false;
  }
  player.raycastBoxSize = size;
  return true;
}

BEDLAM_REGISTER_COMPONENT(Player);
