/*
 * Converts between JSON and the C++ types of content fields, in both directions. ReadValue()
 * checks the form, reports a mismatch to the ReadContext and returns false. References take two
 * steps: QueueReference() checks the text and stores a callback in ctx.references, which sets the
 * field once a target object is passed to it. WriteValue() produces forms that ReadValue()
 * accepts, and a reference that leaves the written tree becomes null with a note in ctx.problems.
 * ReadJsonFile() and ParseJsonText() come before all this and limit file size, nesting and number
 * of values.
 */
#include "engine/content/fields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"

namespace engine {

bool ReadValue(const json& j, bool& out, ReadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.Error("true or false", j);
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool ReadValue(const json& j, int& out, ReadContext& ctx) {
  // 1.0 is refused as well, because the parser stores a number with a decimal point as floating.
  if (!j.is_number_integer()) {
    ctx.Error("an integer", j);
    return false;
  }
  // Wider numbers are refused, never cut to their low bits.
  const bool fits = j.is_number_unsigned()
                        ? j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                        : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              j.get<std::int64_t>() <= std::numeric_limits<int>::max();
  // The comparison uses the type the parser stored: 3000000000 is held unsigned and is above
  // 2147483647, while -5 is held signed and is checked against both ends.
  if (!fits) {
    ctx.Error("an integer from -2147483648 to 2147483647", j);
    return false;
  }
  out = j.get<int>();
  return true;
}

bool ReadValue(const json& j, double& out, ReadContext& ctx) {
  if (!j.is_number()) {
    ctx.Error("a number", j);
    return false;
  }
  out = j.get<double>();
  return true;
}

// Fits a float: rounds to a finite one. The largest float written as text ("3.4028235e+38", as
// the template writer writes it) reads back a little above it and still rounds to it; the limit
// is half a float step above the largest float.
bool IsFloat(const json& j) {
  constexpr double kLargestRoundingToAFloat = 3.4028235677973366e38;  // 2^128 - 2^103
  // Strictly less, because a value exactly on the limit lies midway and rounds to infinity.
  return j.is_number() && std::fabs(j.get<double>()) < kLargestRoundingToAFloat;
}

bool ReadValue(const json& j, float& out, ReadContext& ctx) {
  double d = 0;
  if (!ReadValue(j, d, ctx)) return false;
  if (!IsFloat(j)) {
    ctx.Error("a number that fits a float", j);
    return false;
  }
  // A double just above the largest float passes IsFloat(), but converting it directly is
  // undefined in C++, so it is set to the largest float with the sign of d.
  out = std::fabs(d) > double(std::numeric_limits<float>::max()) ? std::copysign(std::numeric_limits<float>::max(), float(d > 0 ? 1 : -1))
                                                                  : float(d);
  return true;
}

std::string FormatBound(double value) {
  // Whole numbers skip the stream, which would print 1000000 as 1e+06. The 1e15 bound keeps the
  // cast within long long.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string((long long)value);
  std::ostringstream text;
  text << value;
  return text.str();
}

bool ReadValue(const json& j, std::string& out, ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("a text", j);
    return false;
  }
  out = j.get<std::string>();
  return true;
}

namespace {
// `out` must point at N floats in a row; the callers pass the address of a glm vector's first
// component. `what` describes the whole value, so an error shows the full array and not the single
// bad element.
template <int N>
bool ReadFloats(const json& j, float* out, ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != N) {
    ctx.Error(what, j);
    return false;
  }
  for (int i = 0; i < N; ++i) {
    if (!IsFloat(j[i])) {
      ctx.Error(what, j);
      return false;
    }
    // Stored one by one: when a later element fails, the earlier ones are already overwritten, so
    // the target must not be used after a false return.
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

bool ReadValue(const json& j, glm::vec2& out, ReadContext& ctx) {
  return ReadFloats<2>(j, &out.x, ctx, "an array of 2 numbers");
}
bool ReadValue(const json& j, glm::vec3& out, ReadContext& ctx) {
  return ReadFloats<3>(j, &out.x, ctx, "an array of 3 numbers");
}

bool ReadValue(const json& j, glm::vec4& out, ReadContext& ctx) {
  const char* what = "a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r, g, b, a = 255;
    // The length picks the form, and in the short one `a` keeps its 255, which is opaque.
    // "#FF8000" gives 255, 128, 0, 255 and, divided by 255, about (1, 0.5, 0, 1).
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) {
      ctx.Error(what, j);
      return false;
    }
    out = glm::vec4(r, g, b, a) / 255.0f;
    return true;
  }
  if (j.is_array() && j.size() == 3) {
    glm::vec3 rgb;
    if (!ReadFloats<3>(j, &rgb.x, ctx, what)) return false;
    out = glm::vec4(rgb, 1.0f);
    return true;
  }
  // Anything else ends up here too, so a wrong type or an array of another length gets the colour
  // error from ReadFloats().
  return ReadFloats<4>(j, &out.x, ctx, what);
}

bool ReadValue(const json& j, glm::quat& out, ReadContext& ctx) {
  glm::vec3 euler;
  if (!ReadFloats<3>(j, &euler.x, ctx, "Euler angles in degrees [x, y, z]")) return false;
  out = QuatFromEuler(euler);
  return true;
}

bool ReadValue(const json& j, AnimationCurve& out, ReadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("a curve: an array of [time, value] keys", j);
    return false;
  }
  std::vector<std::pair<float, float>> points;
  std::vector<CurveKey> keys;
  bool explicitTangents = false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    // While this scope lives, errors carry the index of the key in their pointer.
    auto scope = ctx.At(i);
    const json& k = j[i];
    if (k.is_array() && k.size() == 2 && IsFloat(k[0]) && IsFloat(k[1])) {
      points.emplace_back(k[0].get<float>(), k[1].get<float>());
    } else if (k.is_object() && k.contains("time") && k.contains("value")) {
      explicitTangents = true;
      CurveKey key;
      if (!ReadValue(k["time"], key.time, ctx) || !ReadValue(k["value"], key.value, ctx)) return false;
      // Tangents are optional; one that is missing keeps the default of CurveKey.
      if (k.contains("inTangent") && !ReadValue(k["inTangent"], key.inTangent, ctx)) return false;
      if (k.contains("outTangent") && !ReadValue(k["outTangent"], key.outTangent, ctx)) return false;
      keys.push_back(key);
      points.emplace_back(key.time, key.value);
    } else {
      ctx.Error("a key [time, value] or {\"time\", \"value\"}", k);
      return false;
    }
  }
  // A curve made of key objects keeps the tangents it was given; one made of plain pairs is left
  // to FromPoints().
  out = explicitTangents ? AnimationCurve(std::move(keys)) : AnimationCurve::FromPoints(points);
  return true;
}

// True means that the text is well formed, not that the target exists: that shows when the stored
// callback runs. `objectOnly` forbids a ":Type" part.
bool QueueReference(const json& j, ReadContext& ctx, bool objectOnly,
                    std::function<bool(GameObject&, const std::string&, ReadContext&)> assign) {
  // Nothing is queued for null, so the field keeps the value it already has.
  if (j.is_null()) return true;
  const char* what = objectOnly ? "a reference \"#path/to/Object\" or null"
                                : "a reference \"#path/to/Object:Type\" or null";
  if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '#') {
    ctx.Error(what, j);
    return false;
  }
  if (!ctx.references) {
    ctx.ErrorText("no object reference outside a template", DescribeJson(j));
    return false;
  }
  const std::string text = j.get<std::string>().substr(1);
  const auto colon = text.find(':');
  PendingReference ref;
  // "#Arm/Hand:Light[1]" gives the path "Arm/Hand" and the type name "Light[1]". "#" alone gives
  // an empty path, which is how PathFromRoot() writes the root.
  ref.path = text.substr(0, colon);
  ref.typeName = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (objectOnly && !ref.typeName.empty()) {
    ctx.Error("a reference to an object, without \":Type\"", j);
    return false;
  }
  // File and pointer are copied because the context will have moved on by the time the reference
  // is resolved, and errors found then still need this place.
  ref.file = ctx.file();
  ref.pointer = ctx.pointer();
  ref.assign = [assign, typeName = ref.typeName](GameObject& target, ReadContext& c) {
    return assign(target, typeName, c);
  };
  ctx.references->push_back(std::move(ref));
  return true;
}

bool ReadValue(const json& j, Ref<GameObject>& out, ReadContext& ctx) {
  // The callback writes through this address later, so the field must neither move nor be
  // destroyed before the queued references are resolved; a vector of references must not grow in
  // between.
  Ref<GameObject>* slot = &out;
  return QueueReference(j, ctx, true, [slot](GameObject& target, const std::string&, ReadContext&) {
    *slot = &target;
    return true;
  });
}

// `accept` both tests a component and takes it: on true the search ends. Without a type name the
// components are offered in order and the first one accepted wins.
bool ResolveComponentReference(GameObject& target, const std::string& typeName, ReadContext& ctx,
                               const std::function<bool(Component*)>& accept, const char* fieldTypeName) {
  if (typeName.empty()) {
    for (const auto& c : target.components())
      if (accept(c.get())) return true;
    ctx.ErrorText(std::string("a component of the field's type on \"") + target.name() + "\"",
                  std::string("none (") + fieldTypeName + ")");
    return false;
  }
  // "Type[n]" is the n-th component of that type on the object (0 is the first), as in overrides.
  std::string name = typeName;
  std::size_t index = 0;
  if (const auto open = name.find('['); open != std::string::npos) {
    // "Light[2]" has its bracket at 5 and a length of 8, so 8 - 5 - 2 = 1 character, "2", is cut
    // out. For "Light[" the count wraps round, but the cut starts at the end of the text and
    // yields nothing, which is refused below.
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    if (name.back() != ']' || digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      ctx.ErrorText("a component type, or \"Type[n]\" for the n-th one", "\"" + typeName + "\"");
      return false;
    }
    // Cannot throw: the text is one to six decimal digits by now.
    index = std::stoul(digits);
    name = name.substr(0, open);
  }
  std::size_t seen = 0;
  for (const auto& c : target.components()) {
    const ComponentType* type = TypeOf(*c);
    // The transform is matched by identity, so its name works without asking for a registered
    // type.
    const bool named = name == "Transform" ? c.get() == &target.transform() : (type && type->name == name);
    // `seen` goes up only for components of the right name. For "Light[1]" the first Light
    // compares 0 with 1 and is passed over, and the second compares 1 with 1 and is taken.
    if (!named || seen++ != index) continue;
    if (accept(c.get())) return true;
    // The reference named exactly this component, so no other one is tried in its place.
    ctx.ErrorText("a component that fits the field", "\"" + typeName + "\", which does not");
    return false;
  }
  ctx.ErrorText("a \"" + typeName + "\" component on \"" + target.name() + "\"", "none");
  return false;
}

bool ReadEventBindings(const json& j, ReadContext& ctx, std::type_index signature,
                       std::function<void(Component& target, const std::any& method, const std::string& name)> bind) {
  if (!j.is_array()) {
    ctx.Error("an array of bindings {\"target\": \"#path:Type\", \"method\": \"Name\"}", j);
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.At(i);
    const json& b = j[i];
    if (!b.is_object() || !b.contains("target") || !b.contains("method") || !b["method"].is_string() ||
        !b["target"].is_string() || b["target"].get<std::string>().find(':') == std::string::npos) {
      ctx.Error("a binding {\"target\": \"#path:Type\", \"method\": \"Name\"}", b);
      // Reading goes on after a bad binding, so one pass reports the errors of the whole list.
      ok = false;
      continue;
    }
    const std::string method = b["method"].get<std::string>();
    auto targetScope = ctx.At("target");
    // The call stands to the left of `&& ok` so that it still runs after an earlier failure. Its
    // callback runs after this function has returned, hence the captures by value.
    ok = QueueReference(b["target"], ctx, false,
                        [method, signature, bind](GameObject& target, const std::string& typeName, ReadContext& c) {
                          return ResolveComponentReference(
                              target, typeName, c,
                              [&](Component* component) {
                                const ComponentType* type = TypeOf(*component);
                                // Name and signature must both match, so an operation whose
                                // parameters do not fit the event is reported like a missing one.
                                const ComponentType::Method* m = type ? type->FindMethod(method, signature) : nullptr;
                                if (!m) {
                                  c.ErrorText("an operation of " + typeName + " that fits the event",
                                              "\"" + method + "\"");
                                  return true;  // reported; stop looking
                                }
                                bind(*component, m->invoke, method);
                                return true;
                              },
                              "component");
                        }) &&
         ok;
  }
  return ok;
}

bool ParseJsonText(const std::string& text, json& out, ReadContext& ctx) {
  bool tooDeep = false, tooLong = false;
  std::size_t values = 0;
  try {
    // The callback sees every value with its depth; deeper parts, too long arrays and values past
    // the limit are dropped as they are read, so a hostile file costs no more than its size.
    out = json::parse(text, [&](int depth, json::parse_event_t event, json& parsed) {
      if (depth > kMaxJsonDepth) tooDeep = true;
      // Value events come for single values such as numbers and texts; arrays and objects have
      // start and end events of their own and are not counted.
      if (event == json::parse_event_t::value && ++values > kMaxJsonValues) tooLong = true;
      if (event == json::parse_event_t::array_end && parsed.size() > kMaxJsonArrayLength) tooLong = true;
      return depth <= kMaxJsonDepth && !tooLong;
    });
  } catch (const json::exception& e) {
    // Syntax errors, and numbers too large for a double (1e999), which the parser reports as
    // out of range rather than as a syntax error.
    ctx.ErrorText("valid JSON", std::string("a syntax error: ") + e.what());
    // The parse threw before its result was assigned, so `out` still has its old content.
    return false;
  }
  if (tooDeep) {
    // Parts were dropped while parsing, so the result has gaps and is cleared before anyone can
    // use it.
    out = json();
    ctx.ErrorText("arrays and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep", "deeper nesting");
    return false;
  }
  if (tooLong) {
    out = json();
    ctx.ErrorText("arrays of at most " + std::to_string(kMaxJsonArrayLength) + " elements and at most " +
                      std::to_string(kMaxJsonValues) + " values in a file",
                  "more");
    return false;
  }
  return true;
}

bool ReadJsonFile(const std::string& contentPath, json& out, ReadContext& ctx) {
  const std::string full = Content::FullPath(contentPath);
  std::error_code ec;
  const auto status = std::filesystem::status(full, ec);
  // This comes before the file is opened, because opening a pipe can wait for a writer. A missing
  // file passes this test and is reported by the open below.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    ctx.ErrorText("a readable file", "\"" + contentPath + "\", which is not a regular file");
    return false;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    ctx.ErrorText("a readable file", "\"" + contentPath + "\" missing or unreadable");
    return false;
  }
  // The size is checked before the file is read into memory as a whole.
  const auto size = std::filesystem::file_size(full, ec);
  if (!ec && size > kMaxContentFileBytes) {
    ctx.ErrorText("a file of at most " + std::to_string(kMaxContentFileBytes >> 20) + " MiB",
                  "\"" + contentPath + "\" of " + std::to_string(size) + " bytes");
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJsonText(buffer.str(), out, ctx);
}

}  // namespace engine

namespace engine {

ordered_json WriteValue(bool v, WriteContext&) { return v; }
ordered_json WriteValue(int v, WriteContext&) { return v; }
ordered_json WriteValue(double v, WriteContext&) { return v; }
ordered_json WriteValue(const std::string& v, WriteContext&) { return v; }

ordered_json WriteValue(float v, WriteContext&) {
  // The shortest decimal text of the float, read as a double: 0.1f is written 0.1.
  // Whole numbers come out as integers ([1, 2, 3], and 0 for -0).
  if (std::abs(v) < 1e9f && v == std::trunc(v)) return static_cast<long long>(v);
  // Widening 0.1f directly would write 0.10000000149011612. The 1e9 bound above keeps the integer
  // cast in range and sends infinities this way.
  const std::string text = fmt::format("{}", v);
  return std::strtod(text.c_str(), nullptr);
}

namespace {
ordered_json Floats(const float* v, int n, WriteContext& ctx) {
  ordered_json out = ordered_json::array();
  for (int i = 0; i < n; ++i) out.push_back(WriteValue(v[i], ctx));
  return out;
}

// The path of `object` from the root being written ("" for the root), or false outside it.
bool PathFromRoot(const GameObject& object, const GameObject* root, std::string& path) {
  path.clear();
  const Transform* t = &object.transform();
  // Walks up and puts each parent's name in front: from Hand under Arm the path grows from "Hand"
  // to "Arm/Hand" and stops at the root, which is not named. Running out of parents means the
  // object lies outside the tree, and `path` is then of no use.
  while (t && &t->gameObject() != root) {
    path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
    t = t->parent();
  }
  return t != nullptr;
}
}  // namespace

ordered_json WriteValue(const glm::vec2& v, WriteContext& ctx) { return Floats(&v.x, 2, ctx); }
ordered_json WriteValue(const glm::vec3& v, WriteContext& ctx) { return Floats(&v.x, 3, ctx); }
ordered_json WriteValue(const glm::vec4& v, WriteContext& ctx) { return Floats(&v.x, 4, ctx); }
ordered_json WriteValue(const glm::quat& v, WriteContext& ctx) {
  const glm::vec3 euler = EulerFromQuat(v);
  return Floats(&euler.x, 3, ctx);
}

ordered_json WriteValue(const AnimationCurve& v, WriteContext& ctx) {
  ordered_json out = ordered_json::array();
  // Keys are written as objects with both tangents, so reading them back restores the curve
  // without FromPoints().
  for (const CurveKey& k : v.keys())
    out.push_back({{"time", WriteValue(k.time, ctx)},
                   {"value", WriteValue(k.value, ctx)},
                   {"inTangent", WriteValue(k.inTangent, ctx)},
                   {"outTangent", WriteValue(k.outTangent, ctx)}});
  return out;
}

ordered_json WriteValue(const Ref<GameObject>& v, WriteContext& ctx) {
  // An empty reference is an ordinary null and adds no problem, unlike one that points outside the
  // tree.
  if (!v) return nullptr;
  std::string path;
  if (!PathFromRoot(*v, ctx.root, path)) {
    ctx.problems.push_back("a reference to \"" + v->name() + "\", outside the written tree, was left out");
    return nullptr;
  }
  return "#" + path;
}

ordered_json WriteComponentReference(const Component* target, WriteContext& ctx) {
  if (!target || !target->IsAlive()) return nullptr;
  const GameObject& object = target->gameObject();
  std::string path;
  if (!PathFromRoot(object, ctx.root, path)) {
    ctx.problems.push_back("a reference to a component of \"" + object.name() + "\", outside the written tree, was left out");
    return nullptr;
  }
  // Written under the fixed name that ResolveComponentReference() matches by identity, before any
  // type lookup.
  if (target == &object.transform()) return "#" + path + ":Transform";
  const ComponentType* type = TypeOf(*target);
  if (!type) {
    ctx.problems.push_back("a reference to an unregistered component on \"" + object.name() + "\" was left out");
    return nullptr;
  }
  // Counts the components of the same type that stand before the target. The first gets no suffix
  // and the second Light on Arm becomes "#Arm:Light[1]", the numbering that
  // ResolveComponentReference() reads.
  std::size_t index = 0;
  for (const auto& c : object.components()) {
    if (c.get() == target) break;
    if (TypeOf(*c) == type) ++index;
  }
  return "#" + path + ":" + type->name + (index ? "[" + std::to_string(index) + "]" : "");
}

EventBinding BindingOf(Component& target, const std::string& method) { return {Ref<Object>(&target), method}; }

ordered_json WriteEventBindings(const std::vector<EventBinding>& bindings, WriteContext& ctx) {
  ordered_json out = ordered_json::array();
  for (const EventBinding& b : bindings) {
    // BindingOf() stores the target as a plain Object. The cast gives null for anything that is
    // not a component, and WriteComponentReference() turns that into a JSON null.
    const auto* component = dynamic_cast<const Component*>(b.target.get());
    ordered_json target = WriteComponentReference(component, ctx);
    // ReadEventBindings() refuses a target that is not a text, so a binding without one is left
    // out instead of written as null.
    if (target.is_null()) continue;
    out.push_back({{"target", target}, {"method", b.method}});
  }
  return out;
}

}  // namespace engine
