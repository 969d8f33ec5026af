// Bodies, colliders and joints as objects come and go: destruction takes effect at once, run-time
// switches, scene loads, settings and templates.
#include <array>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/physics/physics_settings.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// Follows what the physics world does when bodies, colliders and joints are removed, disabled,
// moved or reloaded while it runs. The common shape is to spawn objects from JSON, change one of
// them, then look at the world with a downward ray, its body, collider and joint counts, or the
// height an object has reached. Whether a test steps the world between the change and the check
// matters, since that tells changes that act at once from those that wait for a step. Later tests
// check that settings and fields arrive from JSON and that bad content throws.
void DestroyNow(Component* c) { c->gameObject().scene().DestroyImmediate(*c); }

// True when the first thing the ray meets within 100 units, on any layer, belongs to the expected
// object, or is anything at all if none is given. A nearer object therefore hides the expected one
// and gives false.
bool RayHits(const glm::vec3& from, const glm::vec3& dir, GameObject* expected = nullptr) {
  RaycastHit hit;
  if (!Physics::Raycast(from, dir, hit, 100.0f, LayerMask::AllLayers)) return false;
  return !expected || &hit.collider->gameObject() == expected;
}

TEST(PhysicsLifecycleTest, ADestroyedColliderIsGoneAtOnce) {
  TestWorld world;
  GameObject& box = world.Spawn(R"({ "name": "Box", "components": [ { "type": "BoxCollider" } ] })");
  // Asserted first so that the miss below can only come from the destruction.
  ASSERT_TRUE(RayHits({0, 5, 0}, {0, -1, 0}, &box));
  DestroyNow(box.GetComponent<BoxCollider>());
  // No step has run since, so the collider has to leave the world during the call itself.
  EXPECT_FALSE(RayHits({0, 5, 0}, {0, -1, 0}));
  EXPECT_EQ(PhysicsWorld::Current()->staticColliderCount(), 0u);
}

TEST(PhysicsLifecycleTest, ADeferredDestroyTakesEffectAtTheEndOfTheStep) {
  TestWorld world;
  world.Spawn(GroundJson());
  GameObject& ball = world.Spawn(R"({ "name": "Ball", "transform": { "position": [0, 0.5, 0] },
      "components": [ { "type": "Rigidbody" }, { "type": "SphereCollider" } ] })");
  // This only marks the ball; the end of the next step removes it.
  Destroy(&ball);
  EXPECT_TRUE(RayHits({0, 5, 0}, {0, -1, 0}, &ball)) << "still there until the step ends";
  world.FixedSteps(1);
  EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 0u);
  EXPECT_TRUE(RayHits({0, 5, 0}, {0, -1, 0}, world.scene().Find("Ground"))) << "the ray now meets the ground";
}

TEST(PhysicsLifecycleTest, WithoutItsBodyAColliderStaysBehindAsAStaticOne) {
  TestWorld world;
  GameObject& crate = world.Spawn(R"({ "name": "Crate", "transform": { "position": [0, 3, 0] },
      "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] })");
  world.FixedSteps(5);
  DestroyNow(crate.GetComponent<Rigidbody>());
  const float y = crate.transform().position().y;
  world.FixedSteps(20);
  // The comparison is exact on purpose: nothing may write the transform any more, so even a tiny
  // difference means that something still moves it.
  EXPECT_EQ(crate.transform().position().y, y) << "no longer simulated";
  // The collider outlives the body and stays in queries at the place where the crate stopped.
  EXPECT_TRUE(RayHits({0, 10, 0}, {0, -1, 0}, &crate));
}

TEST(PhysicsLifecycleTest, ADisabledBodyIsStaticUntilEnabledAgain) {
  TestWorld world;
  GameObject& crate = world.Spawn(R"({ "name": "Crate", "transform": { "position": [0, 3, 0] },
      "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] })");
  BodyOf(crate).SetEnabled(false);
  world.FixedSteps(20);
  EXPECT_EQ(crate.transform().position().y, 3.0f);
  EXPECT_TRUE(RayHits({0, 10, 0}, {0, -1, 0}, &crate));
  BodyOf(crate).SetEnabled(true);
  world.FixedSteps(20);
  // 20 steps of fall cover about 0.8 units, down to about 2.2.
  EXPECT_LT(crate.transform().position().y, 2.5f);
}

TEST(PhysicsLifecycleTest, DestroyingTheConnectedBodyLeavesTheJointHoldingNothing) {
  TestWorld world;
  GameObject& pair = world.Spawn(R"({ "name": "Pair", "children": [
      { "name": "Holder", "transform": { "position": [0, 5, 0] }, "components": [ { "type": "Rigidbody", "isKinematic": true } ] },
      { "name": "Hanging", "transform": { "position": [0, 4, 0] }, "components": [
          { "type": "Rigidbody" }, { "type": "SphereCollider", "radius": 0.2 },
          { "type": "FixedJoint", "connectedBody": "#Holder:Rigidbody" } ] } ] })");
  GameObject& hanging = Child(pair, "Hanging");
  world.FixedSteps(10);
  ASSERT_TRUE(hanging.GetComponent<FixedJoint>()->connected());
  DestroyImmediate(&Child(pair, "Holder"));
  EXPECT_FALSE(hanging.GetComponent<FixedJoint>()->connected());
  world.FixedSteps(25);
  // A joint that never had a connected body holds to the world, but one that lost its body must
  // not turn into that. Half a second of free fall takes the ball from 4 to about 2.8.
  EXPECT_LT(hanging.transform().position().y, 3.0f) << "it fell instead of hanging from the world";
  EXPECT_FALSE(hanging.GetComponent<FixedJoint>()->connected());
}

TEST(PhysicsLifecycleTest, TearingARagdollApartPieceByPieceIsSafe) {
  TestWorld world;
  Content::SetRoot(testing_support::TestDataPath(""));
  world.Spawn(GroundJson());
  GameObject& ragdoll = Instantiate(*Assets::LoadOrThrow<Template>("physics/humanoid_ragdoll.json"));
  world.FixedSteps(5);
  // Each removal takes another kind of part out of a running ragdoll: a joint, a body, a collider,
  // then a whole branch. The steps in between make the solver work on each half-dismantled state,
  // where a stale pointer could show.
  DestroyNow(Child(ragdoll, "Hips/Spine/LeftUpperArm/LeftLowerArm").GetComponent<ConfigurableJoint>());
  world.FixedSteps(5);
  DestroyNow(Child(ragdoll, "Hips/Spine/RightUpperArm").GetComponent<Rigidbody>());
  world.FixedSteps(5);
  DestroyNow(Child(ragdoll, "Hips/LeftUpperLeg").GetComponent<CapsuleCollider>());
  world.FixedSteps(5);
  // Takes everything below Spine with it, arms included, so the five bodies counted next are those
  // outside that branch.
  DestroyImmediate(&Child(ragdoll, "Hips/Spine"));
  world.FixedSteps(5);
  EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 5u);
  DestroyImmediate(&ragdoll);
  world.FixedSteps(5);
  EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 0u);
  EXPECT_EQ(PhysicsWorld::Current()->jointCount(), 0u);
}

TEST(PhysicsLifecycleTest, AColliderTurnedIntoATriggerStopsHoldingThingsUp) {
  TestWorld world;
  world.Spawn(GroundJson());
  GameObject& shelf = world.Spawn(R"({ "name": "Shelf", "transform": { "position": [0, 2, 0] },
      "components": [ { "type": "BoxCollider", "size": [4, 0.2, 4] } ] })");
  // The shelf's top is at 2.1, so the box, half a unit from centre to face, starts exactly at rest
  // on it.
  GameObject& box = world.Spawn(R"({ "name": "Box", "transform": { "position": [0, 2.6, 0] },
      "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] })");
  world.FixedSteps(50);
  EXPECT_NEAR(box.transform().position().y, 2.6f, 0.02f);
  // The box has been resting for a second, so the switch also has to set a still body moving. The
  // drop of 2.1 units takes about 33 steps.
  shelf.GetComponent<BoxCollider>()->SetTrigger(true);
  world.FixedSteps(50);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsLifecycleTest, DisabledCollidersAreOutOfTheWorldUntilEnabled) {
  TestWorld world;
  GameObject& wall = world.Spawn(R"({ "name": "Wall", "components": [ { "type": "BoxCollider", "enabled": false } ] })");
  EXPECT_FALSE(RayHits({0, 5, 0}, {0, -1, 0}));
  wall.GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(RayHits({0, 5, 0}, {0, -1, 0}, &wall));
}

TEST(PhysicsLifecycleTest, MovingAnObjectToAnIgnoredLayerTakesEffectAtTheNextStep) {
  TestWorld world;
  // Nothing changes for the box yet, since it starts on neither of these layers; the pair begins
  // to matter when SetLayer puts it on 9.
  Physics::IgnoreLayerCollision(8, 9);
  world.Spawn(GroundJson(0.6f, 8));
  GameObject& box = world.Spawn(R"({ "name": "Box", "transform": { "position": [0, 0.5, 0] },
      "components": [ { "type": "Rigidbody" }, { "type": "BoxCollider" } ] })");
  world.FixedSteps(25);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  box.SetLayer(9);
  world.FixedSteps(25);
  EXPECT_LT(box.transform().position().y, -0.5f) << "it falls through the ground it no longer collides with";
}

TEST(PhysicsLifecycleTest, MovingAChildColliderReshapesItsBody) {
  TestWorld world;
  // The body is on Car and the collider on its child, so the child's offset is part of the body's
  // shape and not a pose of its own.
  GameObject& car = world.Spawn(R"({ "name": "Car", "components": [ { "type": "Rigidbody", "isKinematic": true } ],
      "children": [ { "name": "Bumper", "transform": { "position": [0, 0, 0] },
                      "components": [ { "type": "BoxCollider" } ] } ] })");
  Child(car, "Bumper").transform().SetLocalPosition({3, 0, 0});
  // The moved transform reaches the body's shapes in a step; without one the rays might still meet
  // the old place.
  world.FixedSteps(1);
  EXPECT_TRUE(RayHits({3, 5, 0}, {0, -1, 0}, &Child(car, "Bumper")));
  EXPECT_FALSE(RayHits({0, 5, 0}, {0, -1, 0}));
}

TEST(PhysicsLifecycleTest, EveryLoadedSceneGetsAFreshWorldWithDefaultSettings) {
  TestWorld world;
  Content::SetRoot(testing_support::TestDataPath(""));
  world.runtime().LoadSceneNow("physics/box_scene.json");
  GameObject& keeper = world.Spawn(R"({ "name": "Keeper", "transform": { "position": [5, 3, 0] },
      "components": [ { "type": "Rigidbody" }, { "type": "SphereCollider" } ] })");
  // Keeps the ball across the second load, so its body has to leave the old world and turn up in
  // the new one.
  DontDestroyOnLoad(keeper);
  // Both settings are changed from their defaults, so the checks after the reload can tell a fresh
  // world from the old one. Without gravity the keeper also stays at exactly 3.
  Physics::SetGravity({0, 0, 0});
  Physics::SetQueriesHitTriggers(false);
  world.FixedSteps(10);
  EXPECT_EQ(keeper.transform().position().y, 3.0f);
  EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 2u);

  world.runtime().LoadSceneNow("physics/box_scene.json");
  EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 2u) << "the old box is gone, the new one and the keeper are in";
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  EXPECT_TRUE(Physics::queriesHitTriggers());
  world.FixedSteps(50);
  EXPECT_LT(keeper.transform().position().y, 2.0f) << "the keeper lives on in the new world";
  EXPECT_NEAR(world.scene().Find("Box")->transform().position().y, 0.5f, 0.03f);
}

TEST(PhysicsLifecycleTest, PhysicsSettingsInASceneApplyWhenItWakes) {
  TestWorld world;
  world.Spawn(R"({ "name": "Settings", "components": [ { "type": "PhysicsSettings", "gravity": [0, -2, 0],
      "queriesHitTriggers": false, "substeps": 2, "solverIterations": 20, "ignoreLayerCollisions": [[4, 10]] } ] })");
  // No step has run: Spawn alone has to apply the settings.
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -2, 0));
  EXPECT_FALSE(Physics::queriesHitTriggers());
  // Asked in the opposite order from the JSON pair, because the matrix is symmetric. The next
  // check makes sure that another pair with layer 10 is untouched.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 4));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 8));
  EXPECT_EQ(PhysicsWorld::Current()->substeps(), 2);
  EXPECT_EQ(PhysicsWorld::Current()->solverIterations(), 20);
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "PhysicsSettings", "ignoreLayerCollisions": [[4, 40]] } ] })"),
               ContentException);
}

TEST(PhysicsLifecycleTest, TemplatesDescribeEveryField) {
  TestWorld world;
  // A misspelled field makes Spawn throw, as BadContentIsReported shows, so getting past this call
  // already proves that the keys are known, including those not read back below. The four bodies
  // form a chain, each joint naming the object before it, with A kinematic at the top.
  GameObject& root = world.Spawn(R"({ "name": "All", "children": [
    { "name": "A", "transform": { "position": [0, 5, 0] }, "components": [
        { "type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.7, "useGravity": false, "isKinematic": true,
          "maxAngularVelocity": 40, "solverIterations": 12, "solverVelocityIterations": 4 },
        { "type": "BoxCollider", "enabled": true, "isTrigger": false, "center": [0, 0.1, 0], "size": [1, 2, 3],
          "friction": 0.2, "bounciness": 0.3, "frictionCombine": "Minimum", "bounceCombine": "Maximum" },
        { "type": "SphereCollider", "isTrigger": true, "radius": 0.25, "center": [1, 0, 0] },
        { "type": "CapsuleCollider", "radius": 0.1, "height": 0.8, "direction": 2, "center": [0, 0, 1] } ] },
    { "name": "B", "transform": { "position": [0, 4, 0] }, "components": [
        { "type": "Rigidbody" },
        { "type": "ConfigurableJoint", "connectedBody": "#A:Rigidbody", "anchor": [0, 0.5, 0],
          "autoConfigureConnectedAnchor": false, "connectedAnchor": [0, -0.5, 0], "axis": [0, 0, 1],
          "secondaryAxis": [1, 0, 0], "xMotion": "Locked", "yMotion": "Limited", "zMotion": "Free",
          "angularXMotion": "Limited", "angularYMotion": "Locked", "angularZMotion": "Free",
          "linearLimitSpring": { "spring": 10, "damper": 1 }, "linearLimit": { "limit": 0.2, "bounciness": 0.1, "contactDistance": 0.01 },
          "angularXLimitSpring": { "spring": 5, "damper": 0.5 }, "lowAngularXLimit": { "limit": -20 },
          "highAngularXLimit": { "limit": 70 }, "angularYZLimitSpring": { "spring": 0, "damper": 0 },
          "angularYLimit": { "limit": 30 }, "angularZLimit": { "limit": 40 }, "targetRotation": [10, 0, 0],
          "rotationDriveMode": "Slerp", "angularXDrive": { "positionSpring": 1, "positionDamper": 2, "maximumForce": 3 },
          "angularYZDrive": { "positionSpring": 4, "positionDamper": 5, "maximumForce": 6 },
          "slerpDrive": { "positionSpring": 7, "positionDamper": 8, "maximumForce": 9 },
          "projectionMode": "PositionAndRotation", "projectionDistance": 0.05, "projectionAngle": 5,
          "enableCollision": true, "enablePreprocessing": false } ] },
    { "name": "C", "transform": { "position": [0, 3, 0] }, "components": [
        { "type": "Rigidbody" },
        { "type": "CharacterJoint", "connectedBody": "#B:Rigidbody", "anchor": [0, 0.5, 0], "axis": [0, 1, 0],
          "swingAxis": [1, 0, 0], "autoConfigureConnectedAnchor": true, "connectedAnchor": [0, 0, 0],
          "twistLimitSpring": { "spring": 1, "damper": 2 }, "lowTwistLimit": { "limit": -30 },
          "highTwistLimit": { "limit": 45 }, "swingLimitSpring": { "spring": 3, "damper": 4 },
          "swing1Limit": { "limit": 50 }, "swing2Limit": { "limit": 60 }, "enableProjection": true,
          "projectionDistance": 0.2, "projectionAngle": 10, "enableCollision": false, "enablePreprocessing": true } ] },
    { "name": "D", "transform": { "position": [0, 2, 0] }, "components": [
        { "type": "Rigidbody" },
        { "type": "FixedJoint", "connectedBody": "#C:Rigidbody", "anchor": [0, 0, 0], "autoConfigureConnectedAnchor": true,
          "connectedAnchor": [0, 0, 0], "enableCollision": false, "enablePreprocessing": true } ] } ] })");
  Rigidbody& a = BodyOf(Child(root, "A"));
  EXPECT_EQ(a.mass(), 3.0f);
  EXPECT_EQ(a.drag(), 0.5f);
  EXPECT_EQ(a.angularDrag(), 0.7f);
  EXPECT_FALSE(a.useGravity());
  EXPECT_TRUE(a.isKinematic());
  EXPECT_EQ(a.maxAngularVelocity(), 40.0f);
  EXPECT_EQ(a.solverIterations(), 12);
  EXPECT_EQ(a.solverVelocityIterations(), 4);
  const BoxCollider& box = *Child(root, "A").GetComponent<BoxCollider>();
  EXPECT_EQ(box.size(), glm::vec3(1, 2, 3));
  EXPECT_EQ(box.center(), glm::vec3(0, 0.1f, 0));
  EXPECT_EQ(box.friction(), 0.2f);
  EXPECT_EQ(box.bounciness(), 0.3f);
  EXPECT_EQ(box.frictionCombine(), PhysicMaterialCombine::Minimum);
  EXPECT_EQ(box.bounceCombine(), PhysicMaterialCombine::Maximum);
  // Three colliders share this object and only the sphere is a trigger, so the flag must be kept
  // per collider.
  EXPECT_TRUE(Child(root, "A").GetComponent<SphereCollider>()->isTrigger());
  // The directions count the axes x, y and z from 0, so 2 is z; 3 is refused, as tested below.
  EXPECT_EQ(Child(root, "A").GetComponent<CapsuleCollider>()->direction(), 2);
  EXPECT_EQ(Child(root, "A").GetComponent<CapsuleCollider>()->height(), 0.8f);

  const ConfigurableJoint& j = *Child(root, "B").GetComponent<ConfigurableJoint>();
  // The text #A:Rigidbody has to become a pointer to that very component, hence the comparison of
  // addresses.
  EXPECT_EQ(j.connectedBody(), &a);
  EXPECT_EQ(j.connectedAnchor(), glm::vec3(0, -0.5f, 0));
  EXPECT_FALSE(j.autoConfigureConnectedAnchor());
  EXPECT_EQ(j.secondaryAxis(), glm::vec3(1, 0, 0));
  EXPECT_EQ(j.yMotion(), ConfigurableJointMotion::Limited);
  EXPECT_EQ(j.zMotion(), ConfigurableJointMotion::Free);
  EXPECT_EQ(j.angularYMotion(), ConfigurableJointMotion::Locked);
  EXPECT_EQ(j.linearLimit().contactDistance, 0.01f);
  EXPECT_EQ(j.angularXLimitSpring().damper, 0.5f);
  EXPECT_EQ(j.highAngularXLimit().limit, 70.0f);
  EXPECT_EQ(j.angularZLimit().limit, 40.0f);
  // The JSON gives Euler angles in degrees and the joint returns a quaternion, so the conversion
  // needs a small tolerance.
  EXPECT_LT(AngleDegrees(j.targetRotation(), QuatFromEuler({10, 0, 0})), 1e-3f);
  EXPECT_EQ(j.rotationDriveMode(), RotationDriveMode::Slerp);
  EXPECT_EQ(j.angularYZDrive().maximumForce, 6.0f);
  EXPECT_EQ(j.slerpDrive().positionDamper, 8.0f);
  EXPECT_EQ(j.projectionMode(), JointProjectionMode::PositionAndRotation);
  EXPECT_EQ(j.projectionAngle(), 5.0f);
  EXPECT_TRUE(j.enableCollision());
  EXPECT_FALSE(j.enablePreprocessing());

  const CharacterJoint& cj = *Child(root, "C").GetComponent<CharacterJoint>();
  EXPECT_EQ(cj.swingAxis(), glm::vec3(1, 0, 0));
  EXPECT_EQ(cj.highTwistLimit().limit, 45.0f);
  EXPECT_EQ(cj.swingLimitSpring().damper, 4.0f);
  EXPECT_EQ(cj.swing2Limit().limit, 60.0f);
  EXPECT_TRUE(cj.enableProjection());
  EXPECT_EQ(cj.projectionDistance(), 0.2f);
  // The joints must also work with all these values set, not merely store them, so the world runs
  // before they are asked whether they are connected.
  world.FixedSteps(10);
  EXPECT_TRUE(j.connected());
  EXPECT_TRUE(cj.connected());
  EXPECT_TRUE(Child(root, "D").GetComponent<FixedJoint>()->connected());
}

TEST(PhysicsLifecycleTest, BadContentIsReported) {
  TestWorld world;
  // Four kinds of mistake follow: an unknown enum name, an index out of range, a misspelled field
  // and a reference to an object that doesn't exist. Each has to throw from Spawn and not be
  // replaced by a default.
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "ConfigurableJoint", "xMotion": "Stuck" } ] })"),
               ContentException);
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "CapsuleCollider", "direction": 3 } ] })"), ContentException);
  EXPECT_THROW(world.Spawn(R"({ "components": [ { "type": "BoxCollider", "sizes": [1, 1, 1] } ] })"), ContentException);
  EXPECT_THROW(world.Spawn(R"({ "children": [ { "name": "J", "components": [
      { "type": "FixedJoint", "connectedBody": "#Nobody:Rigidbody" } ] } ] })"),
               ContentException);
}

TEST(PhysicsLifecycleTest, AJointWithoutABodyWarnsOnceAndHoldsNothing) {
  TestWorld world;
  // Set up before the spawn, or a warning logged while the joint wakes would be missed.
  Log::Capture capture;
  GameObject& lone = world.Spawn(R"({ "name": "Lone", "components": [ { "type": "FixedJoint" } ] })");
  world.FixedSteps(3);
  // Three steps pass without a body, so a joint that warned at each failed try would have logged
  // more than one.
  EXPECT_EQ(capture.Warnings().size(), 1u);
  EXPECT_FALSE(lone.GetComponent<FixedJoint>()->connected());
  // Nothing in the test tells the joint to retry; it has to find the new body by the end of the
  // next step. With no connectedBody it then holds to the world.
  lone.AddComponent<Rigidbody>();
  world.FixedSteps(1);
  EXPECT_TRUE(lone.GetComponent<FixedJoint>()->connected()) << "it connects once the body is there";
}

}  // namespace
