#include "game/characters/player.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(Player);
