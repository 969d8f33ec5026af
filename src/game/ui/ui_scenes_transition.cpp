#include "game/ui/ui_scenes_transition.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(UI_ScenesTransition);
