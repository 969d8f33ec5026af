// A body whose numbers stop being finite is caught after the step, named in the log and put to
// rest where it last was finite; the bodies beside it run on untouched.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Box(const char* name, float x) {
  return fmt::format(R"({{ "name": "{}", "transform": {{ "position": [{}, 0.5, 0] }},
      "components": [ {{ "type": "Rigidbody" }}, {{ "type": "BoxCollider" }} ] }})",
                     name, x);
}

TEST(NonFiniteBodies, AreNamedAndPutToRestWhileTheOthersRunOn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    void (*poison)(Rigidbody&, float nan, float inf);
  } cases[] = {
      // Gameplay code that divided by zero.
      {"a NaN written to its position", [](Rigidbody& b, float n, float) { b.transform().SetPosition({n, 0.5f, 0}); }},
      {"an infinite rotation", [](Rigidbody& b, float, float i) { b.transform().SetRotation(glm::quat(1, i, 0, 0)); }},
  };
  for (const Case& c : cases) {
    TestWorld world;
    world.Spawn(GroundJson());
    GameObject& bad = world.Spawn(Box("Poisoned", 0));
    GameObject& good = world.Spawn(Box("Neighbour", 1.05f));  // touching the poisoned box
    world.FixedSteps(10);
    const glm::vec3 before = bad.transform().position();
    Log::Capture log;
    c.poison(BodyOf(bad), nan, inf);
    BodyOf(good).SetVelocity({2, 0, 0});
    world.FixedSteps(25);
    ASSERT_EQ(log.Warnings().size(), 1u) << c.name << ": named once";
    EXPECT_NE(log.Warnings()[0].find("\"Poisoned\""), std::string::npos) << log.Warnings()[0];
    EXPECT_TRUE(Finite(bad.transform().position())) << c.name;
    EXPECT_LT(glm::distance(bad.transform().position(), before), 0.05f) << c.name << ": at rest where it was";
    EXPECT_TRUE(Finite(BodyOf(bad).velocity())) << c.name;
    EXPECT_LT(glm::length(BodyOf(bad).velocity()), 0.1f) << c.name;
    // The neighbour slid away on its own and kept finite numbers throughout.
    EXPECT_TRUE(Finite(good.transform().position())) << c.name;
    EXPECT_GT(good.transform().position().x, 1.3f) << c.name;
    EXPECT_NEAR(good.transform().position().y, 0.5f, 0.05f) << c.name;
  }
}

}  // namespace
