/*
 * Registers LevelGeneratorSettings as a JSON asset; its fields are declared in the header.
 */
#include "game/level/level_generator_settings.h"

#include "engine/content/json_asset.h"

BEDLAM_REGISTER_JSON_ASSET(LevelGeneratorSettings);
