#pragma once
// The component registry: every component type that templates may name, with its factory, its
// field table and the operations events may call.
//
//   BEDLAM_REGISTER_COMPONENT(Rigidbody);   // in the type's .cpp file
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(Component&, const json&, ReadContext&)> readFields;
  // Every written field in table order (the template writer adds "type" and "enabled").
  std::function<ordered_json(const Component&, WriteContext&)> writeFields;
  std::vector<std::string> fieldNames;
  struct Method {
    std::string name;
    std::type_index signature;
    std::any invoke;
  };
  std::vector<Method> methods;

  const Method* FindMethod(std::string_view methodName, std::type_index signature) const;
};

class ComponentRegistry {
 public:
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  static const std::map<std::string, ComponentType, std::less<>>& All();
  // Adds a type. A name already taken keeps its first type; the clash is remembered, and
  // CheckUniqueNames reports it at start-up.
  static void Add(ComponentType type);
  // Throws std::runtime_error naming every component type name registered twice.
  static void CheckUniqueNames();

  template <class T>
  static void Register(const char* name) {
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    t.create = [] { return std::make_unique<T>(); };
    const FieldTable<T>& table = FieldsOf<T>();
    t.readFields = [](Component& c, const json& j, ReadContext& ctx) {
      return FieldsOf<T>().ReadObject(static_cast<T&>(c), j, ctx, {"type"});
    };
    t.writeFields = [](const Component& c, WriteContext& ctx) {
      return FieldsOf<T>().WriteObject(static_cast<const T&>(c), ctx);
    };
    for (const auto& f : table.fields) t.fieldNames.push_back(f.name);
    for (const auto& m : table.methods) t.methods.push_back({m.name, m.signature, m.invoke});
    Add(std::move(t));
    ContentReference::Add([n = std::string(name)] { return DescribeFields<T>(n, false); });
  }
};

// The registered type of a component (set at creation for registered types).
const ComponentType* TypeOf(const Component& component);

}  // namespace engine

#define BEDLAM_REGISTER_COMPONENT(T)                                        \
  namespace {                                                               \
  [[maybe_unused]] const bool bedlam_registered_##T = [] {                  \
    ::engine::ComponentRegistry::Register<T>(#T);                           \
    return true;                                                            \
  }();                                                                      \
  }
