#include "game/ui/ui_launch_screen.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(UI_LaunchScreen);
