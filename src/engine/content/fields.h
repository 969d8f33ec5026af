#pragma once
// Reading content values into C++ fields, and the field tables that name a type's fields.
//
// A type describes itself with
//   template <class Table> static void Fields(Table& t) { t.Field("mass", &Rigidbody::mass); }
// where a number's bounds, unit and meaning follow on the same row, for the checks and the
// content reference alike:
//   t.Field("mass", &Rigidbody::mass_).Above(0).AtMost(kMaxMass).Unit("kg").Meaning("...");
// and, for components, operations that events may call by name:
//   t.Method("DOPlay", &PathTween::DOPlay);
#include <any>
#include <array>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/assets.h"
#include "engine/content/content_reference.h"
#include "engine/content/content_type.h"
#include "engine/content/number_bounds.h"
#include "engine/content/read_context.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;
struct ComponentType;

// Enumerations read from their member names (or their numbers): specialise with
//   template <> struct EnumNames<ControlType> { static constexpr std::array<std::pair<const char*, ControlType>, 2> values{{...}}; };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

template <class E>
  requires NamedEnum<E>
const char* EnumName(E value) {
  for (const auto& [name, v] : EnumNames<E>::values)
    if (v == value) return name;
  return "";
}

// A number a float can hold: JSON also writes 1e300, which a float cannot.
bool IsFloat(const json& j);

bool ReadValue(const json& j, bool& out, ReadContext& ctx);
bool ReadValue(const json& j, int& out, ReadContext& ctx);
bool ReadValue(const json& j, float& out, ReadContext& ctx);
bool ReadValue(const json& j, double& out, ReadContext& ctx);
bool ReadValue(const json& j, std::string& out, ReadContext& ctx);
bool ReadValue(const json& j, glm::vec2& out, ReadContext& ctx);
bool ReadValue(const json& j, glm::vec3& out, ReadContext& ctx);
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool ReadValue(const json& j, glm::vec4& out, ReadContext& ctx);
// Rotations: Euler angles in degrees [x, y, z].
bool ReadValue(const json& j, glm::quat& out, ReadContext& ctx);
// Curves: [[time, value], ...] or [{"time", "value", "inTangent", "outTangent"}, ...].
bool ReadValue(const json& j, AnimationCurve& out, ReadContext& ctx);
// A reference to an object of the same template: "#path/to/Object" (or null for none).
bool ReadValue(const json& j, Ref<GameObject>& out, ReadContext& ctx);
// Events bound by name: [{"target": "#path:Type", "method": "Operation"}, ...].
bool ReadEventBindings(const json& j, ReadContext& ctx, std::type_index signature,
                       std::function<void(Component& target, const std::any& method, const std::string& name)> bind);

// Writing values back as content. Members come out in table order (ordered_json); the forms are
// the ones ReadValue reads, so writing and reading again gives the same value.
using ordered_json = nlohmann::ordered_json;

// Where a written value sits: references are written as paths from `root`, the root of the tree
// being written. A reference to something outside it cannot be written and is noted in `problems`.
struct WriteContext {
  const GameObject* root = nullptr;
  std::vector<std::string> problems;
};

ordered_json WriteValue(bool v, WriteContext& ctx);
ordered_json WriteValue(int v, WriteContext& ctx);
// Floats as the shortest text that reads back to the same float ("0.1", not "0.10000000149").
ordered_json WriteValue(float v, WriteContext& ctx);
ordered_json WriteValue(double v, WriteContext& ctx);
ordered_json WriteValue(const std::string& v, WriteContext& ctx);
ordered_json WriteValue(const glm::vec2& v, WriteContext& ctx);
ordered_json WriteValue(const glm::vec3& v, WriteContext& ctx);
ordered_json WriteValue(const glm::vec4& v, WriteContext& ctx);
ordered_json WriteValue(const glm::quat& v, WriteContext& ctx);
ordered_json WriteValue(const AnimationCurve& v, WriteContext& ctx);
ordered_json WriteValue(const Ref<GameObject>& v, WriteContext& ctx);
// "#path:Type" (with "[n]" for the n-th of its type), or null.
ordered_json WriteComponentReference(const Component* target, WriteContext& ctx);
ordered_json WriteEventBindings(const std::vector<EventBinding>& bindings, WriteContext& ctx);
EventBinding BindingOf(Component& target, const std::string& method);

template <class E>
  requires NamedEnum<E>
ordered_json WriteValue(E value, WriteContext&) {
  return EnumName(value);
}

template <class T>
  requires std::is_base_of_v<Component, T>
ordered_json WriteValue(const Ref<T>& v, WriteContext& ctx) {
  return WriteComponentReference(v.get(), ctx);
}

template <class T>
ordered_json WriteValue(const AssetRef<T>& v, WriteContext&) {
  // Assets made in code have no path: nothing to write.
  if (!v || v.path().empty()) return nullptr;
  return v.path();
}

template <class T>
ordered_json WriteValue(const std::vector<T>& v, WriteContext& ctx);

template <class T, std::size_t N>
ordered_json WriteValue(const std::array<T, N>& v, WriteContext& ctx) {
  ordered_json out = ordered_json::array();
  for (const T& e : v) out.push_back(WriteValue(e, ctx));
  return out;
}

template <class... Args>
ordered_json WriteValue(const Event<Args...>& v, WriteContext& ctx) {
  return WriteEventBindings(v.bindings(), ctx);
}

template <class E>
  requires NamedEnum<E>
bool ReadValue(const json& j, E& out, ReadContext& ctx) {
  if (j.is_string()) {
    for (const auto& [name, v] : EnumNames<E>::values)
      if (j.get<std::string>() == name) {
        out = v;
        return true;
      }
  } else if (j.is_number_integer()) {
    for (const auto& [name, v] : EnumNames<E>::values)
      if (static_cast<long long>(v) == j.get<long long>()) {
        out = v;
        return true;
      }
  }
  std::string expected = "one of";
  for (const auto& [name, v] : EnumNames<E>::values) expected += std::string(" \"") + name + "\"";
  ctx.Error(expected, j);
  return false;
}

// A reference to a component of the same template: "#path:Type" (or "#path" for the first
// component of the field's type on that object, "#path:Type[1]" for the second of that type).
bool ResolveComponentReference(GameObject& target, const std::string& typeName, ReadContext& ctx,
                               const std::function<bool(Component*)>& accept, const char* fieldTypeName);
bool QueueReference(const json& j, ReadContext& ctx, bool objectOnly,
                    std::function<bool(GameObject&, const std::string& typeName, ReadContext&)> assign);

template <class T>
  requires std::is_base_of_v<Component, T>
bool ReadValue(const json& j, Ref<T>& out, ReadContext& ctx) {
  Ref<T>* slot = &out;
  return QueueReference(j, ctx, false, [slot](GameObject& target, const std::string& typeName, ReadContext& c) {
    return ResolveComponentReference(
        target, typeName, c,
        [slot](Component* component) {
          T* typed = dynamic_cast<T*>(component);
          if (!typed) return false;
          *slot = typed;
          return true;
        },
        typeid(T).name());
  });
}

template <class T>
bool ReadValue(const json& j, AssetRef<T>& out, ReadContext& ctx) {
  if (j.is_null()) {
    out = AssetRef<T>();
    return true;
  }
  if (!j.is_string() || j.get<std::string>().empty()) {
    ctx.Error("the content path of " + Assets::TypeName(typeid(T)) + " asset, or null", j);
    return false;
  }
  const std::string path = j.get<std::string>();
  auto asset = Assets::Load<T>(path, ctx);
  out = AssetRef<T>(path, asset);
  return asset != nullptr;
}

template <class T>
bool ReadValue(const json& j, std::vector<T>& out, ReadContext& ctx);

template <class T, std::size_t N>
bool ReadValue(const json& j, std::array<T, N>& out, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N) {
    ctx.Error("an array of " + std::to_string(N) + " values", j);
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < N; ++i) {
    auto scope = ctx.At(i);
    ok = ReadValue(j[i], out[i], ctx) && ok;
  }
  return ok;
}

template <class... Args>
bool ReadValue(const json& j, Event<Args...>& out, ReadContext& ctx) {
  Event<Args...>* event = &out;
  return ReadEventBindings(j, ctx, std::type_index(typeid(void (*)(Args...))),
                           [event](Component& target, const std::any& method, const std::string& name) {
                             using Fn = std::function<void(Component&, Args...)>;
                             const Fn fn = std::any_cast<Fn>(method);
                             Ref<Component> ref(&target);
                             event->AddPersistentListener(
                                 [ref, fn](Args... args) {
                                   if (Component* c = ref.get()) fn(*c, args...);
                                 },
                                 BindingOf(target, name));
                           });
}

// A bound as content writes it: whole numbers without a fraction.
std::string FormatBound(double value);

template <class Owner>
class FieldTable {
 public:
  struct FieldDesc {
    std::string name;
    std::function<bool(Owner&, const json&, ReadContext&)> read;
    // Null for a Custom field that no Writes names: such a field is not written.
    std::function<ordered_json(const Owner&, WriteContext&)> write;
    bool required = false;  // must be given, and not null
    NumberBounds bounds;
    // For the content reference: the value's type, unit and meaning.
    ContentType type;
    std::string unit, meaning;
  };
  struct MethodDesc {
    std::string name;
    std::type_index signature;
    std::any invoke;  // std::function<void(Component&, Args...)>
  };

  template <class C, class M>
  FieldTable& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, Owner>);
    fields.push_back({name,
                      [member](Owner& o, const json& j, ReadContext& ctx) {
                        return ReadValue(j, static_cast<C&>(o).*member, ctx);
                      },
                      [member](const Owner& o, WriteContext& ctx) {
                        return ordered_json(WriteValue(static_cast<const C&>(o).*member, ctx));
                      }});
    fields.back().type = ContentTypeOf<M>::Get();
    return *this;
  }
  // A field read by a function of the caller's, for values that need more than one member.
  FieldTable& Custom(const char* name, std::function<bool(Owner&, const json&, ReadContext&)> read) {
    fields.push_back({name, std::move(read), nullptr});
    return *this;
  }
  // How a Custom field is written back: from the member it reads into, or by a function.
  template <class C, class M>
  FieldTable& Writes(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, Owner>);
    for (auto& f : fields)
      if (f.name == name && f.type.name.empty()) f.type = ContentTypeOf<M>::Get();
    return Writes(name, [member](const Owner& o, WriteContext& ctx) {
      return ordered_json(WriteValue(static_cast<const C&>(o).*member, ctx));
    });
  }
  FieldTable& Writes(const char* name, std::function<ordered_json(const Owner&, WriteContext&)> write) {
    for (auto& f : fields)
      if (f.name == name) f.write = std::move(write);
    return *this;
  }
  // The field just declared must be given and not null: a reference its owner cannot work
  // without. Missing or null, it is a content error rather than a crash at start.
  FieldTable& Required() {
    fields.back().required = true;
    return *this;
  }
  // Bounds on the numbers of the field just declared (a number, or each number of a vector),
  // checked before the value is read: counts and sizes that allocate or loop get a sane bound,
  // so bad content fails at load and not in the allocator, physical sizes one that keeps the
  // physics finite, and tuning numbers the side of zero they make sense on. They may be
  // combined (`.Above(0).AtMost(kMaxMass)`) and give one error naming both.
  FieldTable& AtLeast(double low) {
    fields.back().bounds.low = low;
    fields.back().bounds.lowExcluded = false;
    return *this;
  }
  FieldTable& Above(double low) {
    fields.back().bounds.low = low;
    fields.back().bounds.lowExcluded = true;
    return *this;
  }
  FieldTable& AtMost(double high) {
    fields.back().bounds.high = high;
    return *this;
  }
  FieldTable& Range(double low, double high) { return AtLeast(low).AtMost(high); }
  // What the content reference tells a designer of the field just declared: its unit ("s", "m",
  // "m/s", "kg", "degrees", "1/s", "N") and one plain line of what it does.
  FieldTable& Unit(const char* unit) {
    fields.back().unit = unit;
    return *this;
  }
  FieldTable& Meaning(const char* meaning) {
    fields.back().meaning = meaning;
    return *this;
  }
  // The type the reference names for a Custom field that no Writes names.
  FieldTable& Type(ContentType type) {
    fields.back().type = std::move(type);
    return *this;
  }
  template <class C, class... Args>
  FieldTable& Method(const char* name, void (C::*method)(Args...)) {
    static_assert(std::is_base_of_v<C, Owner>);
    std::function<void(Component&, Args...)> fn = [method](Component& c, Args... args) {
      (static_cast<C&>(static_cast<Owner&>(c)).*method)(args...);
    };
    methods.push_back({name, std::type_index(typeid(void (*)(Args...))), std::any(fn)});
    return *this;
  }

  const FieldDesc* FindField(std::string_view name) const {
    for (const auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }

  // Reads every member of a JSON object; unknown members are errors, missing ones keep their value.
  bool ReadObject(Owner& owner, const json& j, ReadContext& ctx, std::initializer_list<std::string_view> skip = {}) const {
    if (!j.is_object()) {
      ctx.Error("an object", j);
      return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (!key.empty() && key[0] == '$') continue;  // loader annotations
      bool skipped = false;
      for (auto s : skip) skipped = skipped || s == key;
      if (skipped) continue;
      ReadContext::MemberScope scope(ctx, j, key);
      if (const FieldDesc* f = FindField(key)) {
        ok = f->bounds.Check(it.value(), f->type.schema, ctx) && f->read(owner, it.value(), ctx) && ok;
      } else {
        std::string known;
        for (const auto& field : fields) known += (known.empty() ? "" : ", ") + field.name;
        ctx.ErrorText("a known field (" + (known.empty() ? std::string("none") : known) + ")",
                      "the unknown member \"" + key + "\"");
        ok = false;
      }
    }
    for (const auto& f : fields) {
      if (!f.required) continue;
      const auto it = j.find(f.name);
      if (it != j.end() && !it->is_null()) continue;
      auto scope = ctx.At(f.name);
      ctx.ErrorText("a value for the required field \"" + f.name + "\"", it == j.end() ? "nothing" : "null");
      ok = false;
    }
    return ok;
  }

  // Every written field, in table order. A writer returns a discarded value for a field that has
  // no content form in its present state (it is left out and keeps its default when read).
  ordered_json WriteObject(const Owner& owner, WriteContext& ctx) const {
    ordered_json out = ordered_json::object();
    for (const auto& f : fields) {
      if (!f.write) continue;
      ordered_json value = f.write(owner, ctx);
      if (!value.is_discarded()) out[f.name] = std::move(value);
    }
    return out;
  }

  std::vector<FieldDesc> fields;
  std::vector<MethodDesc> methods;
};

// The field table of a type, built once.
template <class T>
const FieldTable<T>& FieldsOf() {
  static const FieldTable<T> table = [] {
    FieldTable<T> t;
    if constexpr (requires { T::Fields(t); }) T::Fields(t);
    return t;
  }();
  return table;
}

// A type's fields as the content reference describes them; defaults are written from a
// default-made value.
template <class T>
TypeInfo DescribeFields(std::string name, bool asset) {
  TypeInfo info{std::move(name), asset, {}};
  const auto defaults = std::make_unique<T>();
  WriteContext ctx;
  for (const auto& f : FieldsOf<T>().fields) {
    FieldInfo field{f.name, f.type.name.empty() ? "value" : f.type.name, f.type.schema, f.unit, f.bounds.Text(), f.meaning,
                    ordered_json(ordered_json::value_t::discarded), f.required};
    f.bounds.AddTo(field.schema);
    if (f.write) field.defaultValue = f.write(*defaults, ctx);
    info.fields.push_back(std::move(field));
  }
  return info;
}

// Plain records with a field table read as JSON objects.
template <class T>
  requires(requires(FieldTable<T>& t) { T::Fields(t); } && !std::is_base_of_v<Component, T>)
bool ReadValue(const json& j, T& out, ReadContext& ctx) {
  return FieldsOf<T>().ReadObject(out, j, ctx);
}

template <class T>
  requires(requires(FieldTable<T>& t) { T::Fields(t); } && !std::is_base_of_v<Component, T>)
ordered_json WriteValue(const T& value, WriteContext& ctx) {
  return FieldsOf<T>().WriteObject(value, ctx);
}

template <class T>
ordered_json WriteValue(const std::vector<T>& v, WriteContext& ctx) {
  ordered_json out = ordered_json::array();
  for (const T& e : v) out.push_back(WriteValue(e, ctx));
  return out;
}

template <class T>
bool ReadValue(const json& j, std::vector<T>& out, ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("an array", j);
    return false;
  }
  // Sized before reading so that references queued for elements keep pointing at them.
  out.clear();
  out.resize(j.size());
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.At(i);
    ok = ReadValue(j[i], out[i], ctx) && ok;
  }
  return ok;
}

// Content files may nest arrays and objects this deep at most: deeper files are refused with a
// clear error before any recursive code sees them.
inline constexpr int kMaxJsonDepth = 256;
// No array of a content file holds more elements than this, and no file more values in all: a
// file of a million tiny values would otherwise take a hundred times its size in memory.
inline constexpr std::size_t kMaxJsonArrayLength = 10000;
inline constexpr std::size_t kMaxJsonValues = 1000000;

// Reads a whole JSON file below the content folder; records a parse error with its position.
// Only regular files of at most kMaxContentFileBytes are read.
inline constexpr std::size_t kMaxContentFileBytes = 64u << 20;
bool ReadJsonFile(const std::string& contentPath, json& out, ReadContext& ctx);
// Parses JSON text, refusing nesting deeper than kMaxJsonDepth, arrays longer than
// kMaxJsonArrayLength and more than kMaxJsonValues values; records the error.
bool ParseJsonText(const std::string& text, json& out, ReadContext& ctx);

}  // namespace engine
