#include "game/ui/ui_gameplay_screen.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(UI_GameplayScreen);
