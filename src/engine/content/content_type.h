/*
 * Maps a C++ type, at compile time, to a readable type name and a JSON Schema fragment.
 * ContentTypeOf<T>::Get() is one chain of tests in which the first match wins, so special cases
 * have to stand before the general ones. Vectors and arrays call Get() again for their element
 * type and wrap its result. The private Is... traits recognise templates whatever their arguments,
 * and a type that no test matches is described as a plain object.
 */
#pragma once
// How the content reference names a field's type, and the JSON Schema of its values: from the
// C++ type of the member a field table reads into.
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// Declarations are enough here: comparing types and matching a template in a partial
// specialisation need no definition, so this header does not include the engine's own.
class Component;
class GameObject;
struct AnimationCurve;
template <class T>
class Ref;
template <class T>
class AssetRef;
template <class... Args>
class Event;
template <class E>
struct EnumNames;

struct ContentType {
  std::string name;
  nlohmann::json schema;
};

template <class T>
struct ContentTypeOf {
  static ContentType Get() {
    using J = nlohmann::json;
    // bool must come before the integral test, which it would also pass and be called an integer.
    if constexpr (std::is_same_v<T, bool>) return {"boolean", {{"type", "boolean"}}};
    else if constexpr (std::is_enum_v<T> && requires { EnumNames<T>::values; }) {
      ContentType t{"one of", {{"enum", J::array()}}};
      for (const auto& [name, v] : EnumNames<T>::values) {
        // The first name follows a space and later ones a comma: names A and B give: one of "A",
        // "B".
        t.name += std::string(t.name == "one of" ? " " : ", ") + "\"" + name + "\"";
        t.schema["enum"].push_back(name);
      }
      return t;
    } else if constexpr (std::is_integral_v<T>) return {"integer", {{"type", "integer"}}};
    else if constexpr (std::is_floating_point_v<T>) return {"number", {{"type", "number"}}};
    else if constexpr (std::is_same_v<T, std::string>) return {"text", {{"type", "string"}}};
    else if constexpr (std::is_same_v<T, glm::vec2>) return {"[x, y]", Numbers(2, 2)};
    else if constexpr (std::is_same_v<T, glm::vec3>) return {"[x, y, z]", Numbers(3, 3)};
    else if constexpr (std::is_same_v<T, glm::vec4>)
      return {"colour: [r, g, b(, a)] 0-1 or \"#RRGGBB(AA)\"",
              {{"anyOf", J::array({Numbers(3, 4), J{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}})}}};
    else if constexpr (std::is_same_v<T, glm::quat>) return {"rotation: Euler degrees [x, y, z]", Numbers(3, 3)};
    else if constexpr (std::is_same_v<T, AnimationCurve>) return {"curve: [[time, value], ...]", {{"type", "array"}}};
    else if constexpr (std::is_same_v<T, Ref<GameObject>>)
      return {"object reference \"#path\"", {{"type", {"string", "null"}}, {"pattern", "^#"}}};
    else if constexpr (IsRef<T>::value) return {"component reference \"#path:Type\"", {{"type", {"string", "null"}}, {"pattern", "^#"}}};
    else if constexpr (IsAssetRef<T>::value) return {"content path", {{"type", {"string", "null"}}}};
    else if constexpr (IsEvent<T>::value)
      return {"event bindings [{\"target\", \"method\"}]", {{"type", "array"}, {"items", {{"type", "object"}}}}};
    else if constexpr (IsVector<T>::value) {
      const ContentType inner = ContentTypeOf<typename T::value_type>::Get();
      return {"array of " + inner.name, {{"type", "array"}, {"items", inner.schema}}};
    } else if constexpr (IsArray<T>::value) {
      const ContentType inner = ContentTypeOf<typename T::value_type>::Get();
      // An std::array<float, 4> becomes "4 of number" with both item limits at 4, so a shorter or
      // longer list does not match the schema.
      return {std::to_string(std::tuple_size_v<T>) + " of " + inner.name,
              {{"type", "array"}, {"items", inner.schema}, {"minItems", std::tuple_size_v<T>}, {"maxItems", std::tuple_size_v<T>}}};
    } else
      return {"object", {{"type", "object"}}};
  }

 private:
  // The two limits differ for colours, where 3 to 4 numbers are accepted because alpha may be left
  // out, as ReadValue() for glm::vec4 allows.
  static nlohmann::json Numbers(int least, int most) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", least}, {"maxItems", most}};
  }
  // Ref<GameObject> matches this too, which is why Get() tests for it first and describes it
  // without a ":Type".
  template <class U>
  struct IsRef : std::false_type {};
  template <class U>
  struct IsRef<Ref<U>> : std::true_type {};
  // Recognised by its members, not its name: a type with both path() and shared() counts as an
  // asset reference.
  template <class U>
  struct IsAssetRef : std::bool_constant<requires(const U& u) {
    u.path();
    u.shared();
  }> {};
  template <class U>
  struct IsEvent : std::false_type {};
  template <class... A>
  struct IsEvent<Event<A...>> : std::true_type {};
  template <class U>
  struct IsVector : std::false_type {};
  template <class U>
  struct IsVector<std::vector<U>> : std::true_type {};
  template <class U>
  struct IsArray : std::false_type {};
  template <class U, std::size_t N>
  struct IsArray<std::array<U, N>> : std::true_type {};
};

}  // namespace engine
