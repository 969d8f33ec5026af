#include "engine/content/content_reference.h"

#include <algorithm>

namespace engine {
namespace {
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

std::vector<std::function<TypeInfo()>>& Describers() {
  static std::vector<std::function<TypeInfo()>> describers;
  return describers;
}

// A table cell: no line breaks, and the table's bars escaped.
std::string Cell(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else if (c == '\n') out += ' ';
    else out += c;
  }
  return out.empty() ? "" : out;
}

std::string DefaultText(const FieldInfo& f) {
  if (f.required) return "(required)";
  if (f.defaultValue.is_discarded()) return "";
  std::string text = f.defaultValue.dump();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return "`" + text + "`";
}

json NodeSchema() {
  return {{"type", "object"},
          {"properties",
           {{"name", {{"type", "string"}}},
            {"tag", {{"type", "string"}}},
            {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}},
            {"active", {{"type", "boolean"}}},
            {"transform",
             {{"type", "object"},
              {"properties",
               {{"position", {{"$ref", "#/$defs/vector3"}}},
                {"rotation", {{"$ref", "#/$defs/vector3"}}},
                {"scale", {{"$ref", "#/$defs/vector3"}}}}},
              {"additionalProperties", false}}},
            {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
            {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/node"}}}}},
            {"template", {{"type", "string"}}},
            {"overrides", {{"type", "object"}}}}},
          {"patternProperties", {{"^\\$", json::object()}}},  // notes and loader annotations
          {"additionalProperties", false}};
}

}  // namespace

void ContentReference::Add(std::function<TypeInfo()> describe) { Describers().push_back(std::move(describe)); }

std::vector<TypeInfo> ContentReference::All() {
  std::vector<TypeInfo> all;
  for (const auto& describe : Describers()) all.push_back(describe());
  std::sort(all.begin(), all.end(), [](const TypeInfo& a, const TypeInfo& b) {
    return a.asset != b.asset ? !a.asset : a.name < b.name;
  });
  return all;
}

std::string ContentReference::Markdown() {
  std::string md =
      "# Content reference\n\n"
      "Generated from the field tables by `bedlam tool content-reference -o docs` (do not edit: a test\n"
      "fails when it is stale). Every component a template may name (`{ \"type\": \"Name\", ...fields }`)\n"
      "and every asset type (`{ \"asset\": \"Name\", ...fields }`), each field with its type, unit,\n"
      "range, default and meaning. `content.schema.json` beside this page is the same as a JSON Schema\n"
      "for editors. Any component may also say `\"enabled\": false`.\n";
  const auto all = All();
  for (bool assets : {false, true}) {
    md += assets ? "\n## Assets\n" : "\n## Components\n";
    for (const TypeInfo& t : all) {
      if (t.asset != assets) continue;
      md += "\n### " + t.name + "\n\n";
      if (t.fields.empty()) {
        md += "No fields.\n";
        continue;
      }
      md += "| field | type | unit | range | default | meaning |\n|---|---|---|---|---|---|\n";
      for (const FieldInfo& f : t.fields)
        md += "| `" + f.name + "` | " + Cell(f.type) + " | " + Cell(f.unit) + " | " + Cell(f.range) + " | " +
              Cell(DefaultText(f)) + " | " + Cell(f.meaning) + " |\n";
    }
  }
  return md;
}

std::string ContentReference::Schema() {
  ordered_json components = ordered_json::array();
  ordered_json assets = ordered_json::array();
  for (const TypeInfo& t : All()) {
    ordered_json properties = ordered_json::object();
    ordered_json required = ordered_json::array({t.asset ? "asset" : "type"});
    properties[t.asset ? "asset" : "type"] = {{"const", t.name}};
    if (!t.asset) properties["enabled"] = {{"type", "boolean"}};
    for (const FieldInfo& f : t.fields) {
      // A field read by a function of its own may take any form the schema cannot tell.
      ordered_json p = f.schema.is_object() ? ordered_json(f.schema) : ordered_json::object();
      std::string description = f.meaning;
      if (!f.unit.empty()) description += (description.empty() ? "" : " ") + std::string("(") + f.unit + ")";
      if (!f.range.empty()) description += (description.empty() ? "" : "; ") + f.range;
      if (!description.empty()) p["description"] = description;
      if (!f.defaultValue.is_discarded() && !f.required) p["default"] = f.defaultValue;
      properties[f.name] = p;
      if (f.required) required.push_back(f.name);
    }
    ordered_json schema = {{"title", t.name},
                           {"type", "object"},
                           {"properties", properties},
                           {"required", required},
                           {"patternProperties", {{"^\\$", ordered_json::object()}}},
                           {"additionalProperties", false}};
    (t.asset ? assets : components).push_back(schema);
  }
  ordered_json root = {
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"title", "Bedlam content: a template or an asset"},
      {"anyOf", ordered_json::array({{{"$ref", "#/$defs/node"}}, {{"$ref", "#/$defs/asset"}}})},
      {"$defs",
       {{"vector3", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}}},
        {"node", ordered_json(NodeSchema())},
        {"component", {{"oneOf", components}}},
        {"asset", {{"oneOf", assets}}}}}};
  return root.dump(1) + "\n";
}

}  // namespace engine
