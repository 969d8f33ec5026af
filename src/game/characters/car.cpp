#include "game/characters/car.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(Car);
