// Writing templates back through the field tables: every shipped template and every registered
// component type reads, writes and reads again to the same values, and nothing it sets is lost.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/content/template_writer.h"
#include "engine/core/game_object.h"
#include "support/test_world.h"

namespace {

using engine::json;
using engine::ordered_json;

// Equal JSON, numbers within a tolerance (Euler angles come back through quaternions).
void ExpectNear(const ordered_json& a, const ordered_json& b, const std::string& where) {
  // Numbers are compared before the types, because the library gives 1 and 1.0 different types and
  // the check below would tell them apart.
  if (a.is_number() && b.is_number()) {
    EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-3) << where;
    return;
  }
  // An ASSERT leaves this one call, not the test, so the caller goes on with the next member or
  // element.
  ASSERT_EQ(a.type(), b.type()) << where << ": " << a.dump() << " vs " << b.dump();
  if (a.is_object()) {
    // Equal sizes and every key of a found in b mean the same set of keys; looking up by key
    // leaves the order of the members out of the comparison.
    ASSERT_EQ(a.size(), b.size()) << where << ": " << a.dump() << " vs " << b.dump();
    for (auto it = a.begin(); it != a.end(); ++it) {
      ASSERT_TRUE(b.contains(it.key())) << where << "/" << it.key();
      ExpectNear(it.value(), b[it.key()], where + "/" + it.key());
    }
  } else if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) ExpectNear(a[i], b[i], where + "/" + std::to_string(i));
  } else {
    EXPECT_EQ(a, b) << where;
  }
}

// Returns null when there is no template, and otherwise what BuildInert gives. Each listed error
// becomes a test failure but does not stop the run, so callers check for null themselves.
engine::GameObject* Build(const std::shared_ptr<engine::Template>& t, const std::string& what) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, what);
  engine::GameObject* root = t ? engine::BuildInert(*t, ctx) : nullptr;
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  return root;
}

// The tree is printed and parsed again, so it is read as it would be from a file, and the ordered
// JSON becomes the plain json that FromJson is given here.
std::shared_ptr<engine::Template> FromWritten(const ordered_json& tree, const std::string& what) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, what);
  auto t = engine::Template::FromJson(json::parse(tree.dump()), what, ctx);
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  return t;
}

// Every member a source component sets comes out of the full writer (the trees match node for node).
void ExpectEveryMemberWritten(const json& source, const ordered_json& written, std::set<std::string>& types,
                              const std::string& where) {
  // A named empty array, so that sc can be a reference in both cases: both sides of the choice are
  // const json values that already exist, and nothing is copied.
  const json noComponents = json::array();
  const json& sc = source.contains("components") ? source["components"] : noComponents;
  // Equal counts here make the index into the written components valid in the loop.
  ASSERT_EQ(sc.size(), written.contains("components") ? written["components"].size() : 0u) << where;
  for (std::size_t i = 0; i < sc.size(); ++i) {
    const ordered_json& wc = written["components"][i];
    const std::string type = sc[i]["type"].get<std::string>();
    types.insert(type);
    for (auto it = sc[i].begin(); it != sc[i].end(); ++it) {
      // Members starting with '$' are skipped, and so is "enabled": true, which may be left out;
      // "enabled": false still has to be written.
      if (it.key()[0] == '$' || (it.key() == "enabled" && it.value() == true)) continue;
      EXPECT_TRUE(wc.contains(it.key())) << where << ": " << type << "." << it.key() << " was not written";
    }
  }
  const std::size_t children = source.contains("children") ? source["children"].size() : 0;
  ASSERT_EQ(children, written.contains("children") ? written["children"].size() : 0u) << where;
  for (std::size_t i = 0; i < children; ++i)
    ExpectEveryMemberWritten(source["children"][i], written["children"][i], types,
                             where + "/" + source["children"][i].value("name", std::string()));
}

// Read -> write -> read -> write: the same values; the short form (defaults left out) reads back
// to the same objects as the full one.
void ExpectRoundTrip(const std::shared_ptr<engine::Template>& t, const std::string& what, std::set<std::string>& types) {
  engine::GameObject* first = Build(t, what);
  ASSERT_NE(first, nullptr) << what;
  const engine::WrittenTemplate full = engine::WriteTemplate(*first, false);
  const engine::WrittenTemplate brief = engine::WriteTemplate(*first, true);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(full.problems.empty()) << what << ": " << full.problems.front();
  ExpectEveryMemberWritten(t->root(), full.tree, types, what);
  // Both forms are rebuilt, written out in full again and compared with the first full tree. A
  // default that the short form left out must therefore come back with the same value when read.
  for (const ordered_json* written : {&full.tree, &brief.tree}) {
    engine::GameObject* again = Build(FromWritten(*written, what), what);
    ASSERT_NE(again, nullptr) << what;
    ExpectNear(full.tree, engine::WriteTemplate(*again, false).tree, what);
    engine::Scene::Active()->DestroyImmediate(*again);
  }
  engine::Scene::Active()->DestroyImmediate(*first);
}

TEST(TemplateWriter, EveryShippedTemplateAndEveryRegisteredComponentTypeRoundTrips) {
  testing_support::TestWorld world;
  std::set<std::string> types;
  int templates = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(engine::Content::Root())) {
    if (entry.path().extension() != ".json") continue;
    const std::string path = std::filesystem::relative(entry.path(), engine::Content::Root()).string();
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object
    // and is skipped by the test below.
    json tree = json::parse(std::ifstream(entry.path()), nullptr, false);
    // Assets, animation clips and controllers are not object trees.
    if (!tree.is_object() || tree.contains("asset") || path.rfind("anim/", 0) == 0) continue;
    if (!tree.contains("components") && !tree.contains("children") && !tree.contains("template")) continue;
    std::vector<engine::ContentError> errors;
    engine::ReadContext ctx(errors, path);
    auto t = engine::Template::Load(path, ctx);
    ASSERT_TRUE(errors.empty()) << errors.front().Message();
    ExpectRoundTrip(t, path, types);
    ++templates;
  }
  // Guards against a wrong root or a filter that skips too much, which would leave the loop with
  // little to check and still pass.
  EXPECT_GT(templates, 20);
  // The types no shipped template uses round-trip from a fresh component.
  for (const auto& [name, type] : engine::ComponentRegistry::All()) {
    if (types.count(name)) continue;
    // The holder gives nothing but the type, so a registered component with a required field would
    // fail here.
    ExpectRoundTrip(world.MakeTemplate(R"({ "name": "Holder", "components": [ { "type": ")" + name + R"(" } ] })"),
                    name, types);
  }
  // Types are added to the set as their trees are checked, so equal sizes show that no registered
  // type was passed over.
  EXPECT_EQ(types.size(), engine::ComponentRegistry::All().size());
}

TEST(TemplateWriter, ReferencesEventsEnumsAndAssetsComeOutInTheFormsTheyAreReadIn) {
  testing_support::TestWorld world;
  // Image[1] is the second Image on Text, counted from 0. The colour's last byte, 80, is
  // hexadecimal for 128, and 128 / 255 is about 0.50196, the alpha expected below.
  engine::GameObject* root = Build(world.MakeTemplate(R"({
    "name": "Root", "tag": "Finish", "layer": 4,
    "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
    "components": [
      { "type": "Rigidbody", "mass": 0.1 },
      { "type": "Button", "targetGraphic": "#Panel/Text:Image[1]",
        "onClick": [ { "target": "#Panel:PathTween", "method": "DOPlay" } ] } ],
    "children": [
      { "name": "Panel", "active": false,
        "components": [ { "type": "PathTween", "waypoints": [[0, 1, 0]], "ease": "InQuad" } ],
        "children": [
          { "name": "Text", "components": [
            { "type": "Image", "color": "#FF000080" },
            { "type": "Image", "sprite": "ui/sprites/disc.png", "imageType": "Filled", "enabled": false } ] } ] } ] })"),
                                 "fixture");
  ASSERT_NE(root, nullptr);
  // In the short form, values left at their default are absent, so the expected tree has no
  // "enabled": true for the first Image.
  const ordered_json tree = engine::WriteTemplate(*root, true).tree;
  ExpectNear(tree, ordered_json::parse(R"({
    "name": "Root", "tag": "Finish", "layer": 4,
    "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
    "components": [
      { "type": "Rigidbody", "mass": 0.1 },
      { "type": "Button", "targetGraphic": "#Panel/Text:Image[1]",
        "onClick": [ { "target": "#Panel:PathTween", "method": "DOPlay" } ] } ],
    "children": [
      { "name": "Panel", "active": false,
        "components": [ { "type": "PathTween", "waypoints": [[0, 1, 0]], "ease": "InQuad" } ],
        "children": [
          { "name": "Text", "components": [
            { "type": "Image", "color": [1, 0, 0, 0.501960813999176] },
            { "type": "Image", "enabled": false, "sprite": "ui/sprites/disc.png", "imageType": "Filled" } ] } ] } ] })"),
             "fixture");
}

TEST(TemplateWriter, AReferenceOutsideTheWrittenTreeIsLeftOutAndReported) {
  testing_support::TestWorld world;
  engine::GameObject* root = Build(world.MakeTemplate(R"({ "name": "Root", "children": [
      { "name": "Inner", "components": [ { "type": "Button", "targetGraphic": "#Image:Image" } ] },
      { "name": "Image", "components": [ { "type": "Image" } ] } ] })"), "fixture");
  ASSERT_NE(root, nullptr);
  engine::GameObject& inner = root->transform().Find("Inner")->gameObject();
  // Writing starts at Inner, so its sibling Image is not in the tree and the reference has nothing
  // there to name.
  const engine::WrittenTemplate written = engine::WriteTemplate(inner, true);
  EXPECT_FALSE(written.tree["components"][0].contains("targetGraphic"));
  ASSERT_EQ(written.problems.size(), 1u);
  EXPECT_NE(written.problems[0].find("outside the written tree"), std::string::npos);
}

}  // namespace
