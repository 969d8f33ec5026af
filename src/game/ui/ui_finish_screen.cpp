#include "game/ui/ui_finish_screen.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(UI_FinishScreen);
