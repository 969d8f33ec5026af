/*
 * Flattens a hierarchy into a list by recursion and searches that list by name.
 */
#include "game/tools/rig_hierarchy.h"

#include "engine/core/game_object.h"

void ListActiveHierarchy(engine::Transform& root, std::vector<engine::Transform*>& out) {
  // An inactive object hides its whole subtree, even children that are active themselves, so
  // FindByName cannot find them either.
  if (!root.gameObject().activeSelf()) return;
  out.push_back(&root);
  for (engine::Transform* child : root.children()) ListActiveHierarchy(*child, out);
}

engine::Transform* FindByName(engine::Transform& root, std::string_view name, bool skipRoot) {
  std::vector<engine::Transform*> all;
  ListActiveHierarchy(root, all);
  for (engine::Transform* t : all)
    if ((!skipRoot || t != &root) && t->gameObject().name() == name) return t;
  return nullptr;
}
