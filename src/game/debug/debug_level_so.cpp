/*
 * Registers DebugLevelSO, with its field table, as a JSON asset type.
 */
#include "game/debug/debug_level_so.h"

#include "engine/content/json_asset.h"

BEDLAM_REGISTER_JSON_ASSET(DebugLevelSO);
