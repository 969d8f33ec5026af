#include "game/characters/spectator.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(Spectator);
