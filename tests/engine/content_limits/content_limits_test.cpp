// In a test program of its own: its probe component, registered for these tests, has a required
// field that the registry-wide round trip of the template writer cannot fill.
// Content that must be refused with a listed error rather than crash, hang or allocate without
// end: required references, values of the wrong kind, numbers out of range, cycles and depth.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/runtime/check_content.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Writes small content folders, loads templates from them and checks that what cannot be accepted
// ends as a listed ContentError. One test body runs over a table of faults: it loads main.json,
// instantiates it if loading found nothing, and then looks for the same error in the list of
// CheckAllContent. Separate tests pin down the limits, the merging of repeated errors and the
// start-up check for clashing names. Content root, loaded assets and both registries are static,
// so a ContentFolder has to be in place before the first load.
class LimitProbe : public Component {
 public:
  Ref<GameObject> target;
  int count = 0;
  float scale = 1;
  template <class Table>
  static void Fields(Table& t) {
    // Cases with a bad count or scale give the root a child "t" and point target at it, so that
    // this field is in order and the error looked for comes from the other one.
    t.Field("target", &LimitProbe::target).Required();
    // The value -4294967296 cut to 32 bits would be 0 and pass this range, so it has to be judged
    // before it is narrowed to int.
    t.Field("count", &LimitProbe::count).Range(0, 1000);
    // Has no range of its own; 1e300 is refused because a float ends near 3.4e38.
    t.Field("scale", &LimitProbe::scale);
  }
};

// Creates its own template again when it wakes, as a level holding the game scene would.
class SelfSpawner : public Component {
 public:
  AssetRef<Template> spawn;
  template <class Table>
  static void Fields(Table& t) {
    t.Field("spawn", &SelfSpawner::spawn);
  }
  // Runs during the creation of the object, so spawning its own template starts a second creation
  // inside the first and would go on without end if the engine did not stop it.
  void Awake() override {
    if (spawn) Instantiate(*spawn);
  }
};

}  // namespace

BEDLAM_REGISTER_COMPONENT(LimitProbe);
BEDLAM_REGISTER_COMPONENT(SelfSpawner);

namespace {

std::string Describe(const std::vector<ContentError>& errors) {
  std::string all;
  for (const auto& e : errors) all += e.Message() + "\n";
  return all;
}

// A folder of content files for one test, made the content root while it lives.
class ContentFolder {
 public:
  ContentFolder() {
    Content::SetRoot(dir_.path());
    // Drops what earlier tests loaded, as the same names, such as main.json, are used again with
    // other text.
    Assets::Clear();
  }
  ~ContentFolder() {
    // The body of a destructor runs before the members are destroyed, so the assets are dropped
    // and the root is moved while the folder in dir_ still exists.
    Assets::Clear();
    Content::SetRoot(BEDLAM_CONTENT_DIR);
  }
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir_.File(file)).parent_path());
    std::ofstream(dir_.File(file)) << text;
  }

 private:
  TempDir dir_;
};

// Helps to overstep a limit by one: 1000 repeated children plus a last one without a comma make
// 1001, and 100 components plus one make 101.
std::string Repeat(const std::string& part, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += part;
  return all;
}

// Gives depth + 1 levels, as the root counts too: Nested(1) is an N holding one N, and Nested(90)
// has the 91 levels that height() reports below.
std::string Nested(int depth) {
  std::string text = R"({ "name": "N")";
  for (int i = 0; i < depth; ++i) text += R"(, "children": [ { "name": "N")";
  for (int i = 0; i < depth; ++i) text += " } ]";
  return text + " }";
}

struct Fault {
  // Also the suffix of the test name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* file;     // the file with the fault, "main.json" unless another file holds it
  std::string text;     // main.json
  std::string pointer;  // where the error points
  const char* found;    // part of what the error says it found
  const char* extraFile;
  std::string extraText;
  // Building without running cannot see what only waking does; the game's own checks list the
  // one case of it that content can make (a level holding the game scene).
  bool checkerLists;
  Fault(const char* name, const char* file, std::string text, std::string pointer, const char* found,
        const char* extraFile = nullptr, std::string extraText = "", bool checkerLists = true)
      : name(name), file(file), text(std::move(text)), pointer(std::move(pointer)), found(found), extraFile(extraFile),
        extraText(std::move(extraText)), checkerLists(checkerLists) {}
  // The test library prints a parameter through this; without it a failure would show the bytes of
  // the struct.
  friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
};

class FaultyContent : public ::testing::TestWithParam<Fault> {};

// Loading and building the template records the error with file and pointer, throws nothing
// but ContentException, and leaves no object behind; the checker lists the same error.
TEST_P(FaultyContent, IsAListedErrorAndNeverACrash) {
  const Fault& f = GetParam();
  TestWorld world;
  ContentFolder folder;
  folder.Write("main.json", f.text);
  if (f.extraFile) folder.Write(f.extraFile, f.extraText);

  std::vector<ContentError> errors;
  ReadContext ctx(errors, "main.json");
  auto t = Assets::Load<Template>("main.json", ctx);
  // If the template is instantiated without complaint, errors stays empty and the search below
  // fails, so no separate failure is needed here.
  if (errors.empty() && t) {
    try {
      Instantiate(*t);
    } catch (const ContentException& e) {
      errors = e.errors();
    }
  }
  auto listed = [&](const std::vector<ContentError>& list) {
    return std::any_of(list.begin(), list.end(), [&](const ContentError& e) {
      return e.file == f.file && e.pointer == f.pointer && e.found.find(f.found) != std::string::npos;
    });
  };
  EXPECT_TRUE(listed(errors)) << Describe(errors);
  EXPECT_TRUE(world.scene().roots().empty()) << "a failed template leaves nothing behind";
  if (f.checkerLists) {
    const auto checked = CheckAllContent();
    EXPECT_TRUE(listed(checked)) << Describe(checked);
  }
}

// The ring in TemplateIncludingItself is closed by part.json, which is why the error names that
// file. An override key is one step of the pointer: the slash in "A/B" becomes ~1, and the empty
// key leaves two slashes in a row. Layer 4294967297 is 2^32 + 1 and would be a valid 1 if cut to
// 32 bits. In CopiesBeyondTheObjectLimit a part has 999 children and its root, 1000 objects, so
// main.json's own root and five copies make 5001, and the fifth copy, index 4, is refused.
INSTANTIATE_TEST_SUITE_P(
    Classes, FaultyContent,
    ::testing::Values(
        Fault{"RequiredReferenceMissing", "main.json", R"({ "components": [ { "type": "LimitProbe" } ] })",
              "/components/0/target", "nothing"},
        Fault{"RequiredReferenceNull", "main.json", R"({ "components": [ { "type": "LimitProbe", "target": null } ] })",
              "/components/0/target", "null"},
        Fault{"ChildNameNotAText", "main.json", R"({ "children": [ { "name": 5, "children": [ { "name": "x" } ] } ] })",
              "/children/0/name", "number 5"},
        Fault{"OverriddenNodeWithANonObjectComponent", "main.json",
              R"({ "children": [ { "template": "part.json", "overrides": { "": { "components": { "LimitProbe": { "count": 1 } } } } } ] })",
              "/children/0/overrides//components/LimitProbe", "none", "part.json", R"({ "components": [ 7 ] })"},
        Fault{"OverridePathThroughANonTextName", "main.json",
              R"({ "children": [ { "template": "part.json", "overrides": { "A/B": { "active": false } } } ] })",
              "/children/0/overrides/A~1B", "\"A/B\"", "part.json", R"({ "children": [ { "name": [1] } ] })"},
        Fault{"ComponentTypeNotAText", "main.json", R"({ "components": [ { "type": 7 } ] })", "/components/0",
              "an object"},
        Fault{"CountAboveItsRange", "main.json",
              R"({ "children": [ { "name": "t" } ], "components": [ { "type": "LimitProbe", "target": "#t", "count": 100000000 } ] })",
              "/components/0/count", "100000000"},
        Fault{"LayerBeyond32Bits", "main.json", R"({ "layer": 4294967297 })", "/layer", "4294967297"},
        Fault{"CopyPlacedWithABadLayerNamesThePlacingFile", "main.json",
              R"({ "children": [ { "template": "part.json", "layer": 4294967297 } ] })", "/children/0/layer",
              "4294967297", "part.json", R"({ "name": "Part" })"},
        Fault{"OverrideWithABadTagNamesTheOverridingFile", "main.json",
              R"({ "children": [ { "template": "part.json", "overrides": { "Inner": { "tag": 5 } } } ] })",
              "/children/0/overrides/Inner/tag", "number 5", "part.json", R"({ "children": [ { "name": "Inner" } ] })"},
        Fault{"IntegerBeyond32Bits", "main.json",
              R"({ "children": [ { "name": "t" } ], "components": [ { "type": "LimitProbe", "target": "#t", "count": -4294967296 } ] })",
              "/components/0/count", "-4294967296"},
        Fault{"FloatBeyondItsType", "main.json",
              R"({ "children": [ { "name": "t" } ], "components": [ { "type": "LimitProbe", "target": "#t", "scale": 1e300 } ] })",
              "/components/0/scale", "1e+300"},
        Fault{"TemplateIncludingItself", "part.json", R"({ "children": [ { "template": "part.json" } ] })",
              "/children/0/template", "again", "part.json", R"({ "children": [ { "template": "main.json" } ] })"},
        Fault{"TemplateCreatingItselfAsItWakes", "main.json",
              R"({ "components": [ { "type": "SelfSpawner", "spawn": "main.json" } ] })", "", "second creation", nullptr,
              "", false},
        Fault{"ObjectsNestedTooDeep", "main.json", Nested(120), Repeat("/children/0", 100), "deeper nesting"},
        Fault{"NumberTooLargeForADouble", "main.json", R"({ "layer": 1e999 })", "", "syntax error"},
        Fault{"JsonNestedTooDeep", "main.json",
              R"({ "name": )" + std::string(300, '[') + std::string(300, ']') + " }", "", "deeper nesting"},
        Fault{"ArrayLongerThanTheLimit", "main.json", R"({ "tag": [)" + Repeat("0, ", 10000) + "0] }", "", "more"},
        Fault{"MoreChildrenThanTheLimit", "main.json",
              R"({ "children": [)" + Repeat(R"({ "name": "c" }, )", 1000) + R"({ "name": "c" }] })", "/children", "1001"},
        Fault{"MoreComponentsOnAnObjectThanTheLimit", "main.json",
              R"({ "components": [)" + Repeat(R"({ "type": "Rigidbody" }, )", 100) + R"({ "type": "Rigidbody" }] })",
              "/components", "101"},
        Fault{"CopiesBeyondTheObjectLimit", "main.json",
              R"({ "children": [)" + Repeat(R"({ "template": "part.json" }, )", 5) + R"({ "template": "part.json" }] })",
              "/children/4/template", "5001 objects", "part.json",
              R"({ "children": [)" + Repeat(R"({ "name": "c" }, )", 998) + R"({ "name": "c" }] })"},
        Fault{"MassThatFillsThePhysicsWithNaN", "main.json", R"({ "components": [ { "type": "Rigidbody", "mass": 1e30 } ] })",
              "/components/0/mass", "1e+30"},
        Fault{"ColliderRadiusBeyondTheLimit", "main.json",
              R"({ "components": [ { "type": "CapsuleCollider", "radius": 1e30 } ] })", "/components/0/radius", "1e+30"},
        Fault{"ColliderSizeBeyondTheLimit", "main.json",
              R"({ "components": [ { "type": "BoxCollider", "size": [1, 1e6, 1] } ] })", "/components/0/size", "1000000"},
        Fault{"ScaleBeyondTheLimit", "main.json", R"({ "transform": { "scale": [1000000, 1, 1] } })", "/transform/scale",
              "1000000"},
        Fault{"DriveSpringBeyondTheLimit", "main.json",
              R"({ "components": [ { "type": "Rigidbody" }, { "type": "ConfigurableJoint", "slerpDrive": { "positionSpring": 1e30 } } ] })",
              "/components/1/slerpDrive/positionSpring", "1e+30"}),
    [](const auto& info) { return std::string(info.param.name); });

// Twenty files, each holding two copies of the next, would make 2^20 objects: the expansion
// stops at the object limit, once for each file that reaches it, with nothing of them kept.
TEST(ContentLimitsTest, CopiesOfCopiesStopAtTheObjectLimit) {
  TestWorld world;
  ContentFolder folder;
  // f19.json is the leaf with 1 object, and a file before it holds 1 plus twice the count of the
  // next: 3 for f18, 4095 for f8 and 8191 for f7, the first above 5000. The files f0 to f6 add no
  // error of their own.
  for (int i = 0; i < 20; ++i) {
    const std::string next = "f" + std::to_string(i + 1) + ".json";
    folder.Write("f" + std::to_string(i) + ".json",
                 i == 19 ? R"({ "name": "Leaf" })"
                         : R"({ "children": [ { "template": ")" + next + R"(" }, { "template": ")" + next + R"(" } ] })");
  }
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "f0.json");
  auto t = Assets::Load<Template>("f0.json", ctx);
  ASSERT_EQ(errors.size(), 1u) << Describe(errors);
  EXPECT_EQ(errors[0].file, "f7.json") << "2^13 - 1 objects: the first file past the limit";
  EXPECT_NE(errors[0].expected.find("at most 5000 objects"), std::string::npos) << Describe(errors);
  // A refused template is still returned, marked as too large and with an empty root, so the
  // pointer alone does not tell that loading went well.
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->tooLarge());
  EXPECT_TRUE(t->root().empty()) << "a refused expansion keeps nothing";
  const auto checked = CheckAllContent();
  EXPECT_EQ(checked.size(), 1u) << Describe(checked);
}

TEST(ContentLimitsTest, ObjectTreesDeeperThanTheLimitAreOneClearError) {
  TestWorld world;
  ContentFolder folder;
  folder.Write("deep.json", Nested(20000));
  folder.Write("fine.json", Nested(90));
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "deep.json");
  Assets::Load<Template>("deep.json", ctx);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].expected.find("nested at most"), std::string::npos) << Describe(errors);
  // ctx adds to this same vector, so it is emptied before the next loads; otherwise the refusal of
  // deep.json would be counted again.
  errors.clear();
  auto fine = Assets::Load<Template>("fine.json", ctx);
  ASSERT_TRUE(fine) << Describe(errors);
  EXPECT_EQ(fine->height(), 91);
  // Copies placed deep inside another tree count their own depth too.
  folder.Write("outer.json", R"({ "children": [ { "children": [ { "children": [ { "children": [ { "children": [
      { "children": [ { "children": [ { "children": [ { "children": [ { "children": [ { "children": [
      { "template": "fine.json" } ] } ] } ] } ] } ] } ] } ] } ] } ] } ] } ] })");
  // Eleven objects stand above the copy, so its 91 levels would reach 102 where 100 are allowed,
  // although fine.json alone is accepted.
  Assets::Load<Template>("outer.json", ctx);
  ASSERT_EQ(errors.size(), 1u) << Describe(errors);
  EXPECT_NE(errors[0].found.find("\"fine.json\" of 91 levels placed 11 deep"), std::string::npos) << Describe(errors);
}

TEST(ContentLimitsTest, ErrorsFoundThroughSeveralReferencesAreListedOnceInTheOrderFound) {
  TestWorld world;
  ContentFolder folder;
  folder.Write("bad.json", R"({ "layer": 99, "tag": 3 })");
  for (int i = 0; i < 5; ++i) folder.Write("user" + std::to_string(i) + ".json", R"({ "children": [ { "template": "bad.json" } ] })");
  const auto errors = CheckAllContent();
  std::vector<std::string> pointers;
  for (const auto& e : errors)
    if (e.file == "bad.json") pointers.push_back(e.pointer);
  // The layer stands first in bad.json but /tag is expected first: the list keeps the order in
  // which faults are found, not that of the text. Five users and the file itself lead to the same
  // two errors.
  EXPECT_EQ(pointers, (std::vector<std::string>{"/tag", "/layer"})) << Describe(errors);
}

TEST(ContentLimitsTest, AnAssetTypeUnderATakenNameIsReportedAtStartUp) {
  // Has to come first: the registration below is not taken back, and the check would throw from
  // then on.
  EXPECT_NO_THROW(Assets::CheckUniqueNames());
  struct Other {};
  // Stands outside the try block, so the registration itself must go through; the clash is left
  // for CheckUniqueNames to report.
  Assets::RegisterType<Other>("Template", [](const std::string&, ReadContext&) { return std::make_shared<Other>(); });
  try {
    Assets::CheckUniqueNames();
    ADD_FAILURE() << "the clash was not reported";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"Template\""), std::string::npos) << e.what();
  }
}

TEST(ContentLimitsTest, ASecondTypeUnderATakenNameIsRefusedAndReportedAtStartUp) {
  EXPECT_NO_THROW(ComponentRegistry::CheckUniqueNames());
  // The refusal is silent at this point and shows in two ways: Find still gives the first type,
  // and CheckUniqueNames throws a message that quotes the name.
  ComponentRegistry::Register<SelfSpawner>("LimitProbe");
  const ComponentType* kept = ComponentRegistry::Find("LimitProbe");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->type, std::type_index(typeid(LimitProbe))) << "the first type keeps its name";
  try {
    ComponentRegistry::CheckUniqueNames();
    ADD_FAILURE() << "the clash was not reported";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"LimitProbe\""), std::string::npos) << e.what();
  }
}

}  // namespace
