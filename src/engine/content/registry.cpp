#include "engine/content/registry.h"

namespace engine {
namespace {
std::map<std::string, ComponentType, std::less<>>& Types() {
  static std::map<std::string, ComponentType, std::less<>> types;
  return types;
}
std::map<std::type_index, const ComponentType*>& ByType() {
  static std::map<std::type_index, const ComponentType*> byType;
  return byType;
}
}  // namespace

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
  auto [it, inserted] = Types().insert_or_assign(name, std::move(type));
  ByType()[it->second.type] = &it->second;
}

}  // namespace engine

namespace engine {
const ComponentType* TypeOf(const Component& component) {
  return ComponentRegistry::Find(std::type_index(typeid(component)));
}
}  // namespace engine
