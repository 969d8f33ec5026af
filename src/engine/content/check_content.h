#pragma once
// Loads every template and asset below the content folder and returns every error found.
#include <string>
#include <vector>

#include "engine/content/content_error.h"

namespace engine {

// `required` names files the game cannot start without (its scene): missing, each is an error.
std::vector<ContentError> CheckAllContent(const std::vector<std::string>& required = {});

}  // namespace engine
