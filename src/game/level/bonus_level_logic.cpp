/*
 * Registers BonusLevelLogic as a component type; its behaviour is in the header.
 */
#include "game/level/bonus_level_logic.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(BonusLevelLogic);
