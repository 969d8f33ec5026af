#pragma once
// How the rig tools list a hierarchy: its active transforms, the root first, then depth first in
// child order. The tools work on editor-time objects: what they add never wakes (they keep the
// scene's creation batch open while they work), as in an editor.
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

void ListActiveHierarchy(engine::Transform& root, std::vector<engine::Transform*>& out);
// The first transform of the listing whose object is named `name`, other than the root when asked.
engine::Transform* FindByName(engine::Transform& root, std::string_view name, bool skipRoot);
