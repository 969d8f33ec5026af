#pragma once
// The identity of the content folder: a hash over every file's path and bytes, so that a record
// made with one version of the content (a replay) can tell it was not made with another.
#include <string>

namespace engine {

// 16 hex digits; worked out once per content root and remembered.
const std::string& ContentIdentity();

}  // namespace engine
