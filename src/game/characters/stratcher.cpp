#include "game/characters/stratcher.h"

#include "engine/content/registry.h"
#include "game/characters/player.h"

BEDLAM_REGISTER_COMPONENT(Stratcher);
