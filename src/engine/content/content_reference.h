#pragma once
// The content reference: every component and JSON asset type with each field's type, unit,
// range, default and meaning, generated from the field tables, as a Markdown page for designers
// and a JSON Schema for editors (`bedlam tool content-reference -o docs` writes both).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct FieldInfo {
  std::string name;
  std::string type;
  nlohmann::json schema;  // of one value
  std::string unit, range, meaning;
  nlohmann::ordered_json defaultValue;  // discarded when the default has no content form
  bool required = false;
};

struct TypeInfo {
  std::string name;
  bool asset = false;  // a JSON asset ({"asset": name, ...}), else a component ({"type": name, ...})
  std::vector<FieldInfo> fields;
};

class ContentReference {
 public:
  // Registered with each component and JSON asset type.
  static void Add(std::function<TypeInfo()> describe);
  // Components, then assets, each by name.
  static std::vector<TypeInfo> All();
  static std::string Markdown();
  static std::string Schema();
};

}  // namespace engine
