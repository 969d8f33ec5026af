#include "game/victim/victim.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(Victim);
