// Templates and assets as level designers write them: nesting, overrides, references, and clear
// errors for bad content.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/content/json_asset.h"
#include "engine/content/registry.h"
#include "engine/runtime/check_content.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestDataPath;
using testing_support::TestWorld;

namespace {

// Defines a probe component and a settings asset whose field tables let content JSON set them,
// then builds objects from content and looks at the result. Good content is loaded by name or
// spawned from text, and its values, references and events are read off the live objects. Bad
// content is collected as a list of ContentError and searched by file, pointer and part of the
// text found. The content root is static, so a test that needs a folder sets it before loading or
// checking.
enum class ProbeMode { Slow, Fast };

struct ProbeSettings {
  float speed = 0;
  ProbeMode mode = ProbeMode::Slow;
  std::vector<glm::vec4> colors;
  template <class Table>
  static void Fields(Table& t) {
    t.Field("speed", &ProbeSettings::speed);
    t.Field("mode", &ProbeSettings::mode);
    t.Field("colors", &ProbeSettings::colors);
  }
};

class Probe : public Component {
 public:
  std::string label;
  Ref<GameObject> target;
  Ref<Probe> other;
  AssetRef<ProbeSettings> settings;
  glm::vec4 tint{0};
  Event<> clicked;
  // Counts the calls that reach Poke, so a test can tell that an event arrived and how often.
  int pokes = 0;
  void Poke() { ++pokes; }
  template <class Table>
  static void Fields(Table& t) {
    t.Field("label", &Probe::label);
    t.Field("target", &Probe::target);
    t.Field("other", &Probe::other);
    t.Field("settings", &Probe::settings);
    t.Field("tint", &Probe::tint);
    t.Field("clicked", &Probe::clicked);
    // Event bindings give a method by name, so Poke has to be in the table for content to bind it.
    t.Method("Poke", &Probe::Poke);
  }
};

}  // namespace

// Stands outside the unnamed namespace because a template can be specialized only from a namespace
// that encloses it, and before the registrations because a specialization must be declared ahead
// of the first use that would instantiate the general template.
template <>
struct engine::EnumNames<ProbeMode> {
  static constexpr std::array<std::pair<const char*, ProbeMode>, 2> values{{{"Slow", ProbeMode::Slow}, {"Fast", ProbeMode::Fast}}};
};

BEDLAM_REGISTER_COMPONENT(Probe);
BEDLAM_REGISTER_JSON_ASSET(ProbeSettings);

namespace {

// File and pointer must match exactly, but the found text only has to contain the given part, so
// the rest of its wording can change without breaking the tests.
bool HasError(const std::vector<ContentError>& errors, const std::string& file, const std::string& pointer,
              const std::string& foundPart) {
  return std::any_of(errors.begin(), errors.end(), [&](const ContentError& e) {
    return e.file == file && e.pointer == pointer && e.found.find(foundPart) != std::string::npos;
  });
}

std::string Describe(const std::vector<ContentError>& errors) {
  std::string all;
  for (const auto& e : errors) all += e.Message() + "\n";
  return all;
}

}  // namespace

TEST(TemplateTest, NestedTemplatesKeepTheirReferencesAndTakeOverrides) {
  TestWorld world;
  Content::SetRoot(TestDataPath("content_check/good"));
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "test");
  auto body = Assets::Load<Template>("body.json", ctx);
  ASSERT_TRUE(body) << Describe(errors);
  GameObject& root = Instantiate(*body, glm::vec3(0, 0, 5), QuatFromEuler({0, 90, 0}));

  Probe* bodyProbe = root.GetComponent<Probe>();
  ASSERT_NE(bodyProbe, nullptr);
  EXPECT_EQ(root.layer(), 10);
  EXPECT_EQ(bodyProbe->target.get(), &root.transform().Find("Left/Hand")->gameObject());
  ASSERT_TRUE(bodyProbe->settings);
  EXPECT_FLOAT_EQ(bodyProbe->settings->speed, 2.5f);
  EXPECT_EQ(bodyProbe->settings->mode, ProbeMode::Fast);
  EXPECT_EQ(bodyProbe->settings->colors[0], glm::vec4(1, 0, 0, 1));

  // Each copy's "#Hand" points at its own hand.
  for (const char* side : {"Left", "Right"}) {
    Transform* arm = root.transform().Find(side);
    ASSERT_NE(arm, nullptr) << side;
    Probe* armProbe = arm->gameObject().GetComponent<Probe>();
    EXPECT_EQ(armProbe->target.get(), &arm->Find("Hand")->gameObject()) << side;
    EXPECT_EQ(armProbe->other.get(), arm->Find("Hand")->gameObject().GetComponent<Probe>()) << side;
  }
  // The two hands sit at the same place in their arms but carry different labels, so a value set
  // for one copy must not reach the other.
  EXPECT_EQ(root.transform().Find("Left/Hand")->gameObject().GetComponent<Probe>()->label, "left hand");
  EXPECT_EQ(root.transform().Find("Right/Hand")->gameObject().GetComponent<Probe>()->label, "hand");
  // A colour inside a copy stays a colour.
  EXPECT_EQ(root.transform().Find("Right/Hand")->gameObject().GetComponent<Probe>()->tint, glm::vec4(1, 136 / 255.0f, 0, 1));
  EXPECT_FALSE(root.transform().Find("Right")->gameObject().activeSelf());
  // The instance sits where it was asked to, its children relative to it.
  EXPECT_NEAR(glm::distance(root.transform().Find("Left")->position(), glm::vec3(0, 0, 6)), 0.0f, 1e-5f);
}

TEST(TemplateTest, EventsBoundByNameCallTheTargetUntilItIsDestroyed) {
  TestWorld world;
  GameObject& root = world.Spawn(R"({ "name": "Button",
      "components": [ { "type": "Probe", "clicked": [ { "target": "#Target:Probe", "method": "Poke" } ] } ],
      "children": [ { "name": "Target", "components": [ { "type": "Probe" } ] } ] })");
  Probe* button = root.GetComponent<Probe>();
  Probe* target = root.transform().Find("Target")->gameObject().GetComponent<Probe>();
  button->clicked.Invoke();
  button->clicked.Invoke();
  // Read before the target is destroyed, as the pointer dangles afterwards.
  EXPECT_EQ(target->pokes, 2);
  DestroyImmediate(&target->gameObject());
  button->clicked.Invoke();  // must not touch the destroyed target
}

struct BadTemplate {
  const char* json;
  const char* pointer;
  const char* foundPart;
};

class BadTemplateTest : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(BadTemplateTest, IsRejectedWithFileAndPointer) {
  TestWorld world;
  const BadTemplate c = GetParam();
  std::vector<ContentError> errors;
  ReadContext ctx(errors, "levels/bad.json");
  auto t = Template::FromJson(json::parse(c.json), "levels/bad.json", ctx);
  // A fault found while reading is in errors already; otherwise the template is instantiated and
  // must throw a ContentException carrying the list. Both ways lead to the same check below.
  if (errors.empty()) {
    try {
      Instantiate(*t);
      ADD_FAILURE() << "instantiated bad content";
    } catch (const ContentException& e) {
      errors = e.errors();
    }
  }
  EXPECT_TRUE(HasError(errors, "levels/bad.json", c.pointer, c.foundPart)) << Describe(errors);
  EXPECT_TRUE(world.scene().roots().empty()) << "a failed instantiation leaves nothing behind";
}

// An unknown method is reported at the binding's target, not at its method member. "#:Probe" has
// no path before the colon and names a component on the object that holds the reference. The short
// position is found as "[1,2]", without the blank of the source, since the value is printed from
// the parsed JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplateTest,
    ::testing::Values(
        BadTemplate{R"({ "components": [ { "type": "Nope" } ] })", "/components/0/type", "\"Nope\""},
        BadTemplate{R"({ "components": [ { "type": "Probe", "labl": "x" } ] })", "/components/0/labl", "\"labl\""},
        BadTemplate{R"({ "components": [ { "type": "Probe", "label": 3 } ] })", "/components/0/label", "number 3"},
        BadTemplate{R"({ "children": [ { "name": "A", "components": [ { "type": "Probe", "target": "#B" } ] } ] })",
                    "/children/0/components/0/target", "none"},
        BadTemplate{R"({ "components": [ { "type": "Probe", "other": "#:Transform" } ] })", "/components/0/other",
                    "does not"},
        BadTemplate{R"({ "components": [ { "type": "Probe", "clicked": [ { "target": "#:Probe", "method": "Nope" } ] } ] })",
                    "/components/0/clicked/0/target", "\"Nope\""},
        BadTemplate{R"({ "layer": 40 })", "/layer", "40"},
        BadTemplate{R"({ "transform": { "position": [1, 2] } })", "/transform/position", "[1,2]"},
        BadTemplate{R"({ "children": [ { "template": "nowhere.json" } ] })", "/children/0/template", "nowhere.json"},
        BadTemplate{R"({ "colour": 1 })", "/colour", "\"colour\""}));

TEST(CheckContentTest, ListsEveryErrorOfABrokenFolderAndNoneOfAGoodOne) {
  Content::SetRoot(TestDataPath("content_check/good"));
  const auto good = CheckAllContent();
  EXPECT_TRUE(good.empty()) << Describe(good);

  Content::SetRoot(TestDataPath("content_check/broken"));
  const auto bad = CheckAllContent();
  // These look for one error each, so further errors in the folder do not fail the test.
  EXPECT_TRUE(HasError(bad, "body.json", "/children/0/template", "missing/arm.json")) << Describe(bad);
  EXPECT_TRUE(HasError(bad, "settings.json", "/speed", "\"fast\"")) << Describe(bad);
  EXPECT_TRUE(HasError(bad, "settings.json", "/unknown", "\"unknown\"")) << Describe(bad);
  // Text that does not parse has no tree to point into, so its pointer is empty.
  EXPECT_TRUE(HasError(bad, "syntax.json", "", "syntax error")) << Describe(bad);
  // Puts the root back to the program's own content, since the static setting outlives this test.
  Content::SetRoot(BEDLAM_CONTENT_DIR);
}
