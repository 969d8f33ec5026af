#pragma once
// Loads every template and asset below the content folder and returns every error found.
#include <vector>

#include "engine/content/content_error.h"

namespace engine {

std::vector<ContentError> CheckAllContent();

}  // namespace engine
