// The path-tween component as level designers author it: waypoints, duration, ease, restart and
// the on-complete event bound in templates and at run time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/tween/path_tween.h"
#include "engine/tween/tweens.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// What a template binds the path's onComplete to.
class PathListener : public Component {
 public:
  int calls = 0;
  void PathDone() { ++calls; }
  // Makes the method reachable by the name that the template's onComplete entry gives.
  template <class Table>
  static void Fields(Table& t) {
    t.Method("PathDone", &PathListener::PathDone);
  }
};

}  // namespace

// The template text in Spawn asks for this component by its type name, so it has to be registered
// before a test spawns it.
BEDLAM_REGISTER_COMPONENT(PathListener);

namespace {

class PathTweenTest : public ::testing::Test {
 protected:
  // A root path object at the origin with a listener bound to its onComplete.
  PathTween& Spawn(const std::string& pathFields) {
    // pathFields is spliced in after a trailing comma as the last members of the PathTween object,
    // so it must hold at least one member and no comma at its end. Fixed updates let FixedSteps
    // drive the path, and the linear ease keeps positions proportional to the steps run.
    GameObject& root = world.Spawn(R"({ "name": "Mover", "components": [
        { "type": "PathListener" },
        { "type": "PathTween", "update": "Fixed", "ease": "Linear",
          "onComplete": [ { "target": "#:PathListener", "method": "PathDone" } ], )" +
                                   pathFields + " } ] }");
    // Each Spawn points listener at the newest root, so a test that spawns twice reads the count
    // of the latest path only.
    listener = root.GetComponent<PathListener>();
    return *root.GetComponent<PathTween>();
  }
  glm::vec3 At(PathTween& p) { return p.transform().localPosition(); }

  TestWorld world;
  PathListener* listener = nullptr;
};

void ExpectAt(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

}  // namespace

// The path begins at the object's own position, which is not listed as a waypoint, so its length
// here is 1 + 1 = 2. A duration of 0.2 s is ten steps of 0.02 s, or 0.2 units per step: five steps
// reach the corner and seven reach 1.4 along, which is (1, 0.4, 0).
TEST_F(PathTweenTest, TravelsItsWaypointsAtAnEvenSpeedAndCompletesOnce) {
  PathTween& p = Spawn(R"("waypoints": [[1, 0, 0], [1, 1, 0]], "duration": 0.2)");
  world.FixedSteps(5);  // half the time: half the length, the corner
  ExpectAt(At(p), glm::vec3(1, 0, 0));
  world.FixedSteps(2);
  ExpectAt(At(p), glm::vec3(1, 0.4f, 0));
  EXPECT_EQ(listener->calls, 0);
  world.FixedSteps(3);
  EXPECT_EQ(At(p), glm::vec3(1, 1, 0)) << "exactly on the last waypoint";
  EXPECT_EQ(listener->calls, 1);
  EXPECT_FALSE(p.IsPlaying());
  // Steps beyond the end show that completion is not reported again.
  world.FixedSteps(10);
  EXPECT_EQ(listener->calls, 1);
}

TEST_F(PathTweenTest, RuntimeListenersCanBeRemovedBeforeCompletionWhileBoundOnesStay) {
  PathTween& p = Spawn(R"("waypoints": [[0, 0, 1]], "duration": 0.1)");
  int kept = 0, removed = 0;
  p.onComplete.AddListener([&] { ++kept; });
  const auto id = p.onComplete.AddListener([&] { ++removed; });
  world.FixedSteps(2);
  // Removal comes after two of the five steps, while the path is still under way; the five steps
  // that follow are more than enough to complete it.
  p.onComplete.RemoveListener(id);
  world.FixedSteps(5);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(listener->calls, 1);
}

TEST_F(PathTweenTest, RestartGoesBackToTheStartAndRunsTheWholePathAgain) {
  PathTween& p = Spawn(R"("waypoints": [[2, 0, 0]], "duration": 0.1, "autoPlay": false)");
  world.FixedSteps(3);
  ExpectAt(At(p), glm::vec3(0));  // not played yet
  p.DORestart();
  world.FixedSteps(3);
  // Two units over five steps are 0.4 per step, so three steps give 1.2.
  ExpectAt(At(p), glm::vec3(1.2f, 0, 0));
  p.DORestart();
  // Checked before any further step: the restart itself moves the object back.
  ExpectAt(At(p), glm::vec3(0));
  // Seven steps have now run since the first start, enough to finish a run of five. No call so far
  // shows that the restart dropped the earlier progress.
  world.FixedSteps(4);
  EXPECT_EQ(listener->calls, 0) << "the first run was cut short and never completes";
  world.FixedSteps(1);
  ExpectAt(At(p), glm::vec3(2, 0, 0));
  EXPECT_EQ(listener->calls, 1);
  p.DORestart();  // after completion as well
  world.FixedSteps(5);
  EXPECT_EQ(listener->calls, 2);
}

TEST_F(PathTweenTest, PauseHoldsThePathAndPlayResumesIt) {
  PathTween& p = Spawn(R"("waypoints": [[0, 2, 0]], "duration": 0.1)");
  world.FixedSteps(2);
  p.DOPause();
  world.FixedSteps(10);
  // Two steps of 0.4 were run before the pause, and the ten paused steps add nothing. The three
  // steps after DOPlay are exactly what was left.
  ExpectAt(At(p), glm::vec3(0, 0.8f, 0));
  p.DOPlay();
  world.FixedSteps(3);
  ExpectAt(At(p), glm::vec3(0, 2, 0));
  EXPECT_EQ(listener->calls, 1);
}

// Relative waypoints are offsets from the foot's starting local position (0, 1, 0), so the last
// one, (0, 0, 1), ends at local (0, 1, 1). The carrier jumps to x = 20 midway; the world position
// (20, 1, 1) shows that the path is followed in the parent's space, not fixed in the world at the
// start.
TEST_F(PathTweenTest, RelativePathsFollowAMovingParent) {
  GameObject& carrier = world.Spawn(R"({ "name": "Carrier", "transform": { "position": [10, 0, 0] }, "children": [
      { "name": "Foot", "transform": { "position": [0, 1, 0] }, "components": [
        { "type": "PathTween", "waypoints": [[0, 0.5, 0.5], [0, 0, 1]], "relative": true, "duration": 0.1,
          "update": "Fixed", "pathType": "CatmullRom", "ease": "InOutSine" } ] } ] })");
  Transform& foot = carrier.transform().Find("Foot")->gameObject().transform();
  world.FixedSteps(2);
  carrier.transform().SetPosition(glm::vec3(20, 0, 0));  // the carrier walks on
  world.FixedSteps(3);
  ExpectAt(foot.localPosition(), glm::vec3(0, 1, 1));
  ExpectAt(foot.position(), glm::vec3(20, 1, 1));
}

TEST_F(PathTweenTest, CurvedAndStraightPathsPassThroughEveryWaypoint) {
  const std::vector<glm::vec3> waypoints = {{1, 1, 0}, {2, 0, 0}, {3, 1, 1}};
  std::vector<glm::vec3> quarterWay;
  for (const char* type : {"Linear", "CatmullRom"}) {
    SCOPED_TRACE(type);
    PathTween& p = Spawn(R"("waypoints": [[1, 1, 0], [2, 0, 0], [3, 1, 1]], "duration": 2, "pathType": ")" +
                         std::string(type) + "\"");
    // Smallest distance seen to each waypoint. Steps seldom land right on one: the straight path
    // is about 4.56 long, so 100 steps are about 0.046 apart and the nearest lies within some
    // 0.023, inside the 0.05 allowed below.
    std::vector<float> closest(waypoints.size(), 1e9f);
    for (int i = 0; i < 100; ++i) {
      world.FixedSteps(1);
      // After 25 of the 100 steps, between two waypoints, where the two path types can differ; at
      // the waypoints themselves they meet.
      if (i == 24) quarterWay.push_back(At(p));
      for (std::size_t w = 0; w < waypoints.size(); ++w)
        closest[w] = std::min(closest[w], glm::distance(At(p), waypoints[w]));
    }
    for (std::size_t w = 0; w < waypoints.size(); ++w) EXPECT_LT(closest[w], 0.05f) << "waypoint " << w;
    EXPECT_EQ(At(p), waypoints.back());
    EXPECT_EQ(listener->calls, 1);
  }
  EXPECT_GT(glm::distance(quarterWay[0], quarterWay[1]), 0.05f) << "the curve leaves the straight segments";
}

// With Yoyo the second loop runs backwards: five steps out to (0, 0, 1), five back to the origin.
// The event waits for the last loop, so the far end makes no call.
TEST_F(PathTweenTest, LoopsRepeatThePathBeforeCompleting) {
  PathTween& p = Spawn(R"("waypoints": [[0, 0, 1]], "duration": 0.1, "loops": 2, "loopType": "Yoyo")");
  world.FixedSteps(5);
  ExpectAt(At(p), glm::vec3(0, 0, 1));
  EXPECT_EQ(listener->calls, 0);
  world.FixedSteps(5);
  ExpectAt(At(p), glm::vec3(0));
  EXPECT_EQ(listener->calls, 1);
}

TEST_F(PathTweenTest, DestroyingTheComponentEndsItsPath) {
  PathTween& p = Spawn(R"("waypoints": [[0, 0, 1]], "duration": 0.1)");
  world.FixedSteps(1);
  // A copy of the handle, kept because p must not be used once its component is destroyed.
  const Tween running = p.tween();
  ASSERT_TRUE(running.IsActive());
  // Only the path component goes. The root and its listener stay, so the call count can still be
  // read below.
  world.scene().DestroyImmediate(p);
  EXPECT_FALSE(running.IsActive());
  world.FixedSteps(10);
  EXPECT_EQ(listener->calls, 0);
}

TEST_F(PathTweenTest, BadPathContentIsReportedWithItsPlace) {
  struct Case {
    const char* fields;
    const char* pointer;
  };
  const Case cases[] = {
      {R"("waypoints": [])", "/components/0/waypoints"},
      {R"("waypoints": [[0, 0, 1]], "duration": -1)", "/components/0/duration"},
      {R"("waypoints": [[0, 0, 1]], "loops": 0)", "/components/0/loops"},
      {R"("waypoints": [[0, 0, 1]], "ease": "OutBackwards")", "/components/0/ease"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::vector<ContentError> errors;
    ReadContext ctx(errors, "bad.json");
    auto t = Template::FromJson(
        json::parse(std::string(R"({ "name": "Bad", "components": [ { "type": "PathTween", )") + c.fields + " } ] }"),
        "bad.json", ctx);
    // These mistakes pass the reading stage without an error; it is ValidateTemplate that reports
    // them, once each, with a pointer to the faulty field.
    ASSERT_TRUE(errors.empty());
    ValidateTemplate(*t, ctx);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].pointer, c.pointer);
  }
}

// A run of 0.04 s takes two steps, so the runs complete on steps 2, 4 and 6. The listener restarts
// the path after the first two only, because the third count fails ++runs < 3. Eight steps are run
// in all, and the last two find the path at rest on its waypoint.
TEST_F(PathTweenTest, AListenerMayRestartThePathFromItsCompletion) {
  PathTween& p = Spawn(R"("waypoints": [[0, 1, 0]], "duration": 0.04)");
  int runs = 0;
  p.onComplete.AddListener([&] {
    if (++runs < 3) p.DORestart();
  });
  world.FixedSteps(2);
  EXPECT_EQ(runs, 1);
  // The restart happens inside the completing step, yet the object ends that step at the start and
  // not on the last waypoint.
  ExpectAt(At(p), glm::vec3(0));  // restarted at once, from the start
  world.FixedSteps(1);
  ExpectAt(At(p), glm::vec3(0, 0.5f, 0));
  world.FixedSteps(5);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(listener->calls, 3);
  ExpectAt(At(p), glm::vec3(0, 1, 0));
}
