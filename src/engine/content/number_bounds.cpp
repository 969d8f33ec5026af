/*
 * Tests numbers against an optional lower and upper limit and puts the same limits into words and
 * into JSON Schema. ReadObject runs the check before a field's reader, so a value out of bounds
 * never reaches the member. The content reference takes the short text and the schema limits
 * instead.
 */
#include "engine/content/number_bounds.h"

#include "engine/content/fields.h"
#include "engine/content/read_context.h"

namespace engine {

bool NumberBounds::Holds(double value) const {
  if (low && !(lowExcluded ? value > *low : value >= *low)) return false;
  return !high || value <= *high;
}

std::string NumberBounds::Text() const {
  // Limits 0 and 5 give "0 to 5", but with 0 excluded "above 0, at most 5", since "to" would
  // suggest that 0 is allowed.
  if (low && high && !lowExcluded) return FormatBound(*low) + " to " + FormatBound(*high);
  std::string lower = !low ? "" : lowExcluded ? "above " + FormatBound(*low) : FormatBound(*low) + " or more";
  std::string upper = high ? "at most " + FormatBound(*high) : "";
  return lower.empty() ? upper : upper.empty() ? lower : lower + ", " + upper;
}

std::string NumberBounds::Expected(bool integer, bool several) const {
  const std::string noun = several ? (integer ? "integers" : "numbers") : (integer ? "an integer" : "a number");
  if (low && high && !lowExcluded) return noun + " from " + FormatBound(*low) + " to " + FormatBound(*high);
  std::string text = noun;
  // An excluded 0 with a high of 5 ends as "a number above 0 and at most 5".
  if (low) text += lowExcluded ? " above " + FormatBound(*low) : " of " + FormatBound(*low) + " or more";
  if (low && high) text += " and";
  if (high) text += low ? " at most " + FormatBound(*high) : " of at most " + FormatBound(*high);
  return text;
}

namespace {
// The JSON Schema type of a schema ("number", "array", ...), or "" where it names none or several.
std::string SchemaType(const nlohmann::json& schema) {
  if (!schema.is_object()) return "";
  const auto it = schema.find("type");
  return it != schema.end() && it->is_string() ? it->get<std::string>() : "";
}
}  // namespace

bool NumberBounds::Check(const nlohmann::json& value, const nlohmann::json& schema, ReadContext& ctx) const {
  if (empty()) return true;
  // Anything but a number counts as inside, which leaves a value of the wrong kind to the field's
  // reader.
  auto outside = [this](const nlohmann::json& v) { return v.is_number() && !Holds(v.get<double>()); };
  bool bad = outside(value);
  if (value.is_array())
    for (const auto& element : value) bad = bad || outside(element);
  if (!bad) return true;
  const bool integer = SchemaType(schema) == "integer" || (schema.is_object() && schema.contains("items") &&
                                                           SchemaType(schema["items"]) == "integer");
  ctx.Error(Expected(integer, value.is_array()), value);
  return false;
}

void NumberBounds::AddTo(nlohmann::json& schema) const {
  if (empty() || !schema.is_object()) return;
  // For an array the limits belong to its items, because JSON Schema applies "minimum" to numbers
  // only.
  nlohmann::json& target = SchemaType(schema) == "array" && schema.contains("items") ? schema["items"] : schema;
  const std::string kind = SchemaType(target);
  // A schema that names no single numeric type is left unchanged.
  if (kind != "integer" && kind != "number") return;
  if (low) target[lowExcluded ? "exclusiveMinimum" : "minimum"] = *low;
  if (high) target["maximum"] = *high;
}

}  // namespace engine
