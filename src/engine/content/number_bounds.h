#pragma once
// The bounds a field table puts on a field's numbers (`.AtLeast(0)`, `.Above(0)`, `.AtMost(90)`,
// `.Range(0, 1)`): checked as content is read, written into the content reference and its schema,
// so what the reference promises and what the checker refuses are the same bounds.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class ReadContext;

struct NumberBounds {
  std::optional<double> low, high;
  bool lowExcluded = false;  // above `low` rather than at least `low`

  bool empty() const { return !low && !high; }
  bool Holds(double value) const;
  // For the reference: "0 to 1", "0 or more", "above 0", "at most 90", "above 0, at most 1e5".
  std::string Text() const;
  // What a content error expects: "a number above 0", "integers from 0 to 100000".
  std::string Expected(bool integer, bool several) const;
  // The value (a number, or each number of an array) within the bounds; else a content error
  // that says "integer" where the field's schema takes integers.
  bool Check(const nlohmann::json& value, const nlohmann::json& schema, ReadContext& ctx) const;
  // The bounds as JSON Schema keywords on a number's schema, or on an array's items.
  void AddTo(nlohmann::json& schema) const;
};

}  // namespace engine
