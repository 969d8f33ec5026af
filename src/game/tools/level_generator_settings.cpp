/*
 * Registers the level generator's settings type as a JSON asset.
 */
#include "game/tools/level_generator_settings.h"

#include "engine/content/json_asset.h"

BEDLAM_REGISTER_JSON_ASSET(LevelGeneratorSettings);
