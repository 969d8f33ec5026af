/*
 * Holds component types in one map keyed by name, which owns them, and a second keyed by C++ type
 * that points into it. Add fills both, usually from static initialisers, and the Find overloads
 * and TypeOf read them. Name clashes collect in a list until CheckUniqueNames throws.
 */
#include "engine/content/registry.h"

#include <stdexcept>

namespace engine {
namespace {
// Built on first call, so registrations in other .cpp files work whatever order static
// initialisation takes.
std::map<std::string, ComponentType, std::less<>>& Types() {
  static std::map<std::string, ComponentType, std::less<>> types;
  return types;
}
std::map<std::type_index, const ComponentType*>& ByType() {
  static std::map<std::type_index, const ComponentType*> byType;
  return byType;
}
std::vector<std::string>& Clashes() {
  static std::vector<std::string> clashes;
  return clashes;
}
}  // namespace

// Name and signature must both match, so one name can carry several signatures.
const ComponentType::Method* ComponentType::FindMethod(std::string_view methodName, std::type_index signature) const {
  for (const auto& m : methods)
    if (m.name == methodName && m.signature == signature) return &m;
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  auto it = ByType().find(type);
  return it == ByType().end() ? nullptr : it->second;
}

const std::map<std::string, ComponentType, std::less<>>& ComponentRegistry::All() { return Types(); }

void ComponentRegistry::Add(ComponentType type) {
  const std::string name = type.name;
  if (auto it = Types().find(name); it != Types().end()) {
    // Replacing the first would silently change what every template naming it builds.
    Clashes().push_back("\"" + name + "\" (" + it->second.type.name() + " and " + type.type.name() + ")");
    return;
  }
  // Map elements keep their address as others are inserted, so this pointer stays valid; erasing
  // an entry would leave it dangling.
  auto [it, inserted] = Types().emplace(name, std::move(type));
  ByType()[it->second.type] = &it->second;
}

// An exception leaving a static initialiser terminates the program, so clashes are thrown here,
// where a caller can catch them.
void ComponentRegistry::CheckUniqueNames() {
  if (Clashes().empty()) return;
  std::string all;
  for (const auto& c : Clashes()) all += (all.empty() ? "" : ", ") + c;
  throw std::runtime_error("component types registered under a name already taken: " + all);
}

}  // namespace engine

namespace engine {
// The match is exact: an unregistered class derived from a registered one gives null.
const ComponentType* TypeOf(const Component& component) {
  return ComponentRegistry::Find(std::type_index(typeid(component)));
}
}  // namespace engine
