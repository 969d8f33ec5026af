// Traffic cars on a flat road: the wait before each drive, the drive to the end of the distance,
// the freeze and the jump back, holding back behind another car, the hit on carriers, and the
// runs in and out of view that keep a car's beat at the lane.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/core/gameplay_settings.h"
#include "game/level/level_logic.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

const char* kGround = R"({ "name": "Ground", "layer": 8, "transform": { "position": [0, -0.5, 0], "scale": [200, 1, 200] },
    "components": [ { "type": "BoxCollider" } ] })";

struct CarSpec {
  glm::vec3 position{0.0f};
  float yaw = 0.0f;
  float maxSpeed = 8.0f;
  float distance = 20.0f;
  glm::vec2 delay{0.5f, 0.5f};
};

std::string CarJson(const CarSpec& c) {
  return fmt::format(R"({{ "name": "Car", "layer": 11,
    "transform": {{ "position": [{}, {}, {}], "rotation": [0, {}, 0] }},
    "components": [
      {{ "type": "Rigidbody", "mass": 900, "drag": 1, "angularDrag": 0.5, "isKinematic": true }},
      {{ "type": "BoxCollider", "center": [0, 0.72, 0], "size": [1.7, 1.1, 3.8], "friction": 0, "frictionCombine": "Minimum" }},
      {{ "type": "Car", "wheels": ["#Wheel"], "forwardSpeed": 8, "forwardMaxSpeed": {}, "distance": {},
        "startDelay": [{}, {}], "wheelsRotationCoeff": 3 }} ],
    "children": [ {{ "name": "Wheel", "transform": {{ "position": [0.8, 0.34, 1.2] }} }} ] }})",
                     c.position.x, c.position.y, c.position.z, c.yaw, c.maxSpeed, c.distance, c.delay.x, c.delay.y);
}

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<GameplaySettings>();
    game.settings = settings;
    world.Spawn(kGround);
  }

  Car& SpawnCar(const CarSpec& spec) { return *world.Spawn(CarJson(spec)).GetComponent<Car>(); }
  double Now() const { return engine::Time::time(); }
  // The game time during the fixed step just run (the clock moves on at the end of a step).
  double LastStepTime() const { return engine::Time::time() - engine::Time::fixedDeltaTime(); }

  std::shared_ptr<GameplaySettings> settings;
  TestWorld world;
  testing_support::TestGameContext game{world};
};

TEST_F(CarTest, EqualDelayBoundsGiveExactWaitsAndTheCarFreezesAtItsDistanceThenJumpsBack) {
  CarSpec spec;
  spec.delay = {0.5f, 0.5f};
  spec.distance = 12.0f;
  Car& car = SpawnCar(spec);
  world.FixedSteps(5);
  EXPECT_FALSE(car.moveCar) << "a parked car waits for the launch tap";
  car.PlayerSkippedMainMenu();
  const double launched = Now();

  std::vector<double> driveStarts, freezes;
  glm::vec3 frozenAt{0.0f};
  bool stayedFrozen = true, jumpedBack = false;
  bool wasMoving = false;
  float wheelTurn = 0.0f;
  for (int step = 0; step < 400; ++step) {
    world.FixedSteps(1);
    if (car.moveCar && !wasMoving) {
      driveStarts.push_back(LastStepTime());
      if (!freezes.empty()) jumpedBack = glm::length(car.transform().position() - car.startPosition) < 1.0f;
    }
    if (!car.moveCar && wasMoving) {
      freezes.push_back(LastStepTime());
      frozenAt = car.transform().position();
    }
    if (!car.moveCar && !freezes.empty() && glm::length(car.transform().position() - frozenAt) > 1e-4f) stayedFrozen = false;
    wasMoving = car.moveCar;
    if (driveStarts.size() == 1) wheelTurn = std::abs(car.wheels[0]->localEulerAngles().x);
  }
  ASSERT_GE(driveStarts.size(), 2u);
  ASSERT_GE(freezes.size(), 1u);
  EXPECT_NEAR(driveStarts[0] - launched, 0.5, 1e-6) << "the first wait";
  EXPECT_NEAR(driveStarts[1] - freezes[0], 0.5, 1e-6) << "the wait after a drive";
  EXPECT_GE(glm::length(frozenAt - car.startPosition), 12.0f) << "it drove its whole distance";
  EXPECT_LT(glm::length(frozenAt - car.startPosition), 12.3f) << "and froze there";
  EXPECT_TRUE(stayedFrozen) << "kinematic during the wait";
  EXPECT_TRUE(jumpedBack) << "the next drive starts at the starting place";
  EXPECT_GT(wheelTurn, 1.0f) << "the wheels spin while it drives";
  RecordProperty("driveSeconds", std::to_string(freezes[0] - driveStarts[0]));
}

TEST_F(CarTest, ACarBehindDoesNotStartOrSpeedUpWhileAnotherStandsWithinItsRay) {
  // A parked car 10 units ahead in the lane (its rear 8.1 units away): the car behind waits.
  CarSpec ahead;
  ahead.position = {0, 0, 10};
  ahead.maxSpeed = 2.0f;
  ahead.distance = 40.0f;
  ahead.delay = {0.0f, 0.0f};
  CarSpec behind;
  behind.maxSpeed = 9.0f;
  behind.distance = 40.0f;
  behind.delay = {0.0f, 0.0f};
  Car& slow = SpawnCar(ahead);
  Car& fast = SpawnCar(behind);
  fast.PlayerSkippedMainMenu();
  world.FixedSteps(100);
  EXPECT_FALSE(fast.moveCar) << "no drive starts while something stands in front";

  // The slow car drives off; the fast one starts once it is out of reach, catches up, and adds
  // no acceleration while the slow one lies within its raised ray.
  slow.PlayerSkippedMainMenu();
  auto gap = [&] { return slow.transform().position().z - 1.9f - fast.transform().position().z; };
  float gapAtStart = -1.0f, previousSpeed = 0.0f, smallestGap = 100.0f;
  int blockedSteps = 0, speedUps = 0;
  for (int step = 0; step < 400; ++step) {
    const bool blocked = fast.moveCar && gap() <= Car::kRayLength;
    const bool wasMoving = fast.moveCar;
    world.FixedSteps(1);
    if (fast.moveCar && !wasMoving) gapAtStart = gap();
    const float speed = glm::length(fast._rigidbody->velocity());
    if (blocked) {
      ++blockedSteps;
      if (speed > previousSpeed + 1e-4f) ++speedUps;
    }
    previousSpeed = speed;
    if (fast.moveCar) smallestGap = std::min(smallestGap, gap());
  }
  EXPECT_GT(gapAtStart, Car::kRayLength - 0.1f) << "started once the lane ahead was clear";
  EXPECT_GT(blockedSteps, 50) << "it caught up with the slow car";
  EXPECT_EQ(speedUps, 0) << "no acceleration while the car ahead is within 9 units";
  EXPECT_GT(smallestGap, 0.5f) << "it held back without touching";
  RecordProperty("smallestGap", std::to_string(smallestGap));
}

TEST_F(CarTest, TheShippedCarRollsOnItsAxlesAtItsSpeedLimit) {
  engine::GameObject& object = world.Spawn(R"({ "template": "levels/parts/car.json", "transform": { "rotation": [0, 90, 0] },
      "overrides": { "": { "components": { "Car": { "startDelay": [0, 0], "distance": 30 } } } } })");
  Car& car = *object.GetComponent<Car>();
  ASSERT_EQ(car.wheels.size(), 4u);
  EXPECT_EQ(object.layer(), 11) << "the cars behind must see it";
  car.PlayerSkippedMainMenu();
  world.FixedSteps(100);
  ASSERT_TRUE(car.moveCar);
  const float speed = glm::length(car._rigidbody->velocity());
  RecordProperty("speedAfter2Seconds", std::to_string(speed));
  // Limited before the step's own acceleration is applied, so it runs a step's worth above it.
  const float stepGain = car.forwardSpeed * 100.0f * 0.02f * 0.02f;
  EXPECT_GE(speed, car.forwardMaxSpeed) << "it glides on its frictionless box up to the limit";
  EXPECT_LE(speed, car.forwardMaxSpeed + stepGain + 1e-3f);
  EXPECT_NEAR(car.transform().position().y, 0.0f, 0.05f) << "on the ground, upright";
  const glm::vec3 axle = car.transform().right();
  for (auto& wheel : car.wheels) {
    // Each wheel turns about its own x: the axle.
    EXPECT_GT(std::abs(glm::dot(wheel->right(), axle)), 0.999f) << wheel->gameObject().name() << " turns about its axle";
    EXPECT_GT(std::abs(wheel->localEulerAngles().x) + std::abs(wheel->localEulerAngles().z), 1.0f)
        << wheel->gameObject().name() << " has turned";
  }
}

}  // namespace

// The steps at which each car's body enters and leaves the team's lane (x -1.5 to 1.5), for
// every drive within `steps`, with the generator seeded as given.
std::vector<std::vector<int>> LaneSteps(const std::vector<std::string>& cars, unsigned seed, int steps) {
  TestWorld world;
  testing_support::TestGameContext game{world};
  game.settings = std::make_shared<GameplaySettings>();
  world.Spawn(kGround);
  std::vector<Car*> spawned;
  for (const std::string& car : cars) spawned.push_back(world.Spawn(car).GetComponent<Car>());
  engine::Random::InitState(seed);
  for (Car* car : spawned) car->PlayerSkippedMainMenu();
  std::vector<std::vector<int>> visits(spawned.size());
  std::vector<bool> inLane(spawned.size(), false);
  for (int step = 0; step < steps; ++step) {
    world.FixedSteps(1);
    for (std::size_t i = 0; i < spawned.size(); ++i) {
      const float x = spawned[i]->transform().position().x;
      const bool in = std::abs(x) < 1.5f + 1.93f;
      if (in != inLane[i]) visits[i].push_back(step);
      inLane[i] = in;
    }
  }
  return visits;
}

std::string ShippedCar(float x, float z, float yaw, float distance, glm::vec2 wait, float runIn, float runOut) {
  return fmt::format(R"({{ "template": "levels/parts/car.json", "transform": {{ "position": [{}, 0, {}], "rotation": [0, {}, 0] }},
      "overrides": {{ "": {{ "components": {{ "Car": {{ "startDelay": [{}, {}], "distance": {}, "runIn": {}, "runOut": {} }} }} }} }} }})",
                     x, z, yaw, wait.x, wait.y, distance, runIn, runOut);
}

TEST(CarRuns, ACarRunningInAndOutOfViewCrossesTheLaneOnTheStepsOfOneStartingAtTheCrossing) {
  // Runs of whole steps at the shipped car's cruising speed (0.1848 m a step) on lanes 12 m
  // apart, against the same cars starting and stopping at the crossing, with the generator seeded
  // alike: every wait is drawn at the same step, so each car keeps its beat for a whole minute.
  // A convoy's car behind waits for the one ahead to drive off: their first crossings keep the
  // beat; later the car ahead catches up with the one behind standing at the end of its drive,
  // which stands elsewhere than without runs, and a car behind coasting up to it ends its crossing
  // a step sooner or later.
  constexpr float kStep = 0.1848f;
  struct Lane {
    const char* name;
    float x, yaw, distance;
    glm::vec2 wait;
    int runInSteps, runOutSteps;
    std::size_t crossingsCompared;
  };
  const std::vector<std::vector<Lane>> worlds = {
      {{"rightwards", -5.05f, 90, 10, {4.5f, 5.5f}, 34, 35, 99},
       {"leftwards", 5.05f, -90, 10, {6.5f, 7.5f}, 58, 12, 99},
       {"short runs", -5.05f, 90, 10, {4.5f, 6.0f}, 3, 1, 99}},
      {{"convoy ahead", -8.0f, 90, 26, {6.5f, 7.5f}, 15, 10, 1}, {"convoy behind", -17.0f, 90, 26, {6.5f, 7.5f}, 15, 10, 1}},
  };
  constexpr int kSteps = 3000;  // a minute: eight or more crossings a car
  for (const std::vector<Lane>& lanes : worlds) {
    std::vector<std::string> plain, running;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
      const Lane& l = lanes[i];
      const float z = std::string(l.name).starts_with("convoy") ? 0.0f : 12.0f * float(i);
      const float dir = l.yaw > 0 ? 1.0f : -1.0f;
      const float runIn = kStep * float(l.runInSteps), runOut = kStep * float(l.runOutSteps);
      plain.push_back(ShippedCar(l.x, z, l.yaw, l.distance, l.wait, 0, 0));
      running.push_back(ShippedCar(l.x - dir * runIn, z, l.yaw, l.distance + runIn + runOut, l.wait, runIn, runOut));
    }
    for (unsigned seed : {1u, 7u}) {
      SCOPED_TRACE(seed);
      const auto expected = LaneSteps(plain, seed, kSteps);
      const auto seen = LaneSteps(running, seed, kSteps);
      for (std::size_t i = 0; i < lanes.size(); ++i) {
        SCOPED_TRACE(lanes[i].name);
        EXPECT_GE(expected[i].size(), 8u) << "it crossed again and again";
        const std::size_t compared = std::min({seen[i].size(), expected[i].size(), 2 * lanes[i].crossingsCompared});
        EXPECT_GE(compared, std::min<std::size_t>(12, 2 * lanes[i].crossingsCompared));
        for (std::size_t k = 0; k < compared; ++k) {
          SCOPED_TRACE(k);
          if (k % 2 == 1) {
            EXPECT_EQ(seen[i][k], expected[i][k]) << "it leaves the lane on the very step";
          } else {
            // One starting 1.6 m short of the lane is still speeding up as it reaches it.
            EXPECT_GE(seen[i][k], expected[i][k]) << "it reaches the lane no sooner";
            EXPECT_LE(seen[i][k], expected[i][k] + 1) << "and at most a step later";
          }
        }
      }
    }
  }
}
