#include "game/ui/ui_creatives_hand.h"

#include "engine/content/registry.h"

BEDLAM_REGISTER_COMPONENT(UI_CreativesHand);
