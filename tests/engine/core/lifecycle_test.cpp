// Lifecycle order, activation, destruction and Refs, as components meet them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Checks callback order by writing it down: each Recorder callback appends its label and name to
// the one static list returned here, and the tests compare that list with the expected sequence.
// Objects come mostly from JSON templates, which set a Recorder's fields through its table. The
// fixture empties the list before each test, and tests clear it again midway when only the calls
// that follow matter.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Component {
 public:
  std::string label = "r";
  Ref<GameObject> other;
  // The "(other)" suffix records whether the reference was already set when Awake ran, which
  // nothing later in the log could show.
  void Awake() override { Calls().push_back(label + ".Awake" + (other ? "(other)" : "")); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void FixedUpdate() override { Calls().push_back(label + ".FixedUpdate"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("label", &Recorder::label);
    t.Field("other", &Recorder::other);
  }
};

}  // namespace

// Lets the templates below create the component through "type": "Recorder".
BEDLAM_REGISTER_COMPONENT(Recorder);

class LifecycleTest : public ::testing::Test {
 protected:
  // The list outlives each test, so without this a test would start with entries from the one
  // before. The world member is already built when SetUp runs.
  void SetUp() override { Calls().clear(); }
  TestWorld world;
};

TEST_F(LifecycleTest, TemplateObjectsAllExistBeforeTheFirstAwakeAndRunInFrameOrder) {
  world.Spawn(R"({ "name": "A", "components": [ { "type": "Recorder", "label": "a", "other": "#B" } ],
                   "children": [ { "name": "B", "components": [ { "type": "Recorder", "label": "b" } ] } ] })");
  // The reference to B was resolved before A woke, and both woke before Instantiate returned.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake(other)", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Calls().clear();
  // A frame of 0.02 s is as long as one fixed step, so each recorder gets one FixedUpdate. The
  // phases run across all objects in turn: both Starts come before either FixedUpdate, and both
  // Updates before either LateUpdate.
  world.Frames(1, 0.02f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                               "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnFirstActivationAndDisableWithTheirParent) {
  GameObject& root = world.Spawn(R"({ "name": "A", "children": [
      { "name": "B", "active": false, "components": [ { "type": "Recorder", "label": "b" } ] } ] })");
  EXPECT_TRUE(Calls().empty());
  GameObject& b = root.transform().Find("B")->gameObject();
  // B was authored inactive, so Awake was held back at spawn and runs now, directly inside
  // SetActive and ahead of OnEnable.
  b.SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  Calls().clear();
  // Switching the parent off disables B without touching B's own flag, which is why activeSelf
  // stays true while activeInHierarchy turns false.
  root.SetActive(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"b.OnDisable"}));
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_TRUE(b.activeSelf());
  world.Frames(2);
  EXPECT_EQ(Calls().size(), 1u) << "an inactive object gets no updates";
}

TEST_F(LifecycleTest, AComponentAuthoredDisabledWakesButIsNotEnabledOrUpdated) {
  GameObject& root = world.Spawn(R"({ "name": "A", "components": [ { "type": "Recorder", "label": "a", "enabled": false } ] })");
  world.Frames(2);
  // Awake depends on the object being active, not on the component being enabled. OnEnable and
  // Start wait for SetEnabled, and Start then runs in the next frame, ahead of the first
  // FixedUpdate.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake"}));
  root.GetComponent<Recorder>()->SetEnabled(true);
  world.Frames(1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheStepAndRefsTurnFalse) {
  GameObject& root = world.Spawn(R"({ "name": "A", "components": [ { "type": "Recorder", "label": "a" } ] })");
  Ref<GameObject> objectRef(&root);
  Ref<Recorder> componentRef(root.GetComponent<Recorder>());
  Calls().clear();
  // Only queues the object, so the Ref still reads true on the next line; the frame that follows
  // carries the destruction out.
  Destroy(&root);
  EXPECT_TRUE(objectRef) << "still there until the step ends";
  world.Frames(1);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(componentRef.get(), nullptr);
  EXPECT_EQ(Calls().back(), "a.OnDestroy");
  EXPECT_EQ(world.scene().FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateAndDestroyingTwiceAreSafe) {
  GameObject& root = world.Spawn(R"({ "name": "A", "children": [ { "name": "B" } ] })");
  Ref<GameObject> child(&root.transform().Find("B")->gameObject());
  Destroy(&root);
  Destroy(&root);
  // The child goes at once although its parent is still queued. The root itself lives until the
  // frame below, so its child count can still be read.
  DestroyImmediate(child.get());
  EXPECT_FALSE(child);
  EXPECT_EQ(root.transform().childCount(), 0);
  world.Frames(1);
  EXPECT_TRUE(world.scene().roots().empty());
}

TEST_F(LifecycleTest, FindersWalkRootsInCreationOrderThenDepthFirst) {
  world.Spawn(R"({ "name": "First", "components": [ { "type": "Recorder", "label": "1" } ],
                   "children": [ { "name": "Inner", "tag": "Finish", "components": [ { "type": "Recorder", "label": "2" } ] },
                                 { "name": "Off", "active": false, "components": [ { "type": "Recorder", "label": "hidden" } ] } ] })");
  world.Spawn(R"({ "name": "Second", "components": [ { "type": "Recorder", "label": "3" } ] })");
  std::vector<Recorder*> found;
  world.scene().FindObjectsOfType(found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->label, "1");
  EXPECT_EQ(found[1]->label, "2");
  EXPECT_EQ(found[2]->label, "3");
  found.clear();
  // The fourth recorder is the one on "Off", which the default search left out because its object
  // is inactive.
  world.scene().FindObjectsOfType(found, /*includeInactive=*/true);
  EXPECT_EQ(found.size(), 4u);
  ASSERT_NE(world.scene().FindWithTag("Finish"), nullptr);
  EXPECT_EQ(world.scene().FindWithTag("Finish")->name(), "Inner");
  GameObject& inner = world.scene().FindWithTag("Finish")->transform().gameObject();
  // Both searches begin at the object itself: Inner finds its own "2" rather than its parent's
  // "1", and First finds its own "1" before looking at Inner.
  EXPECT_EQ(inner.GetComponentInParent<Recorder>()->label, "2");
  EXPECT_EQ(inner.transform().parent()->gameObject().GetComponentInChildren<Recorder>()->label, "1");
}

TEST_F(LifecycleTest, PersistentRootsSurviveASceneLoad) {
  GameObject& keep = world.scene().CreateObject("Keep");
  GameObject& lose = world.scene().CreateObject("Lose");
  DontDestroyOnLoad(keep);
  Ref<GameObject> keepRef(&keep), loseRef(&lose);
  // The root must be set before the load, because the scene path is relative to it.
  Content::SetRoot(testing_support::TestDataPath("minimal"));
  world.runtime().LoadSceneNow("scenes/empty.json");
  // "Thing" was not created by this test, so finding it shows that the new scene's objects
  // arrived.
  EXPECT_NE(world.scene().Find("Thing"), nullptr);
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(loseRef);
}
