#include "game/characters/stratcher.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(Stratcher);
