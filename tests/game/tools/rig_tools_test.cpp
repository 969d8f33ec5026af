// The rig tools on editor-time objects: joint conversion, stripping physics and copying a pose.
#include <gtest/gtest.h>

#include "engine/content/template_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/tools/animation_frame_copy.h"
#include "game/tools/components_remover.h"
#include "game/tools/convert_joints.h"
#include "support/test_world.h"

namespace {

// Builds rigs from inline JSON as inert objects, runs one tool on them by calling its method
// directly, and inspects the components and transforms right afterwards, with no frame in between.
// This rig serves all three tests: it is converted, stripped, and used as the target of a pose. It
// holds three colliders, two bodies and one character joint, and the expected counts below depend
// on that.
constexpr const char* kRig = R"({ "name": "Rig", "children": [
  { "name": "Hips", "components": [ { "type": "Rigidbody", "mass": 10 }, { "type": "BoxCollider" } ],
    "children": [
      { "name": "Spine", "transform": { "position": [0, 0.1, 0] },
        "components": [ { "type": "Rigidbody", "mass": 5 }, { "type": "CapsuleCollider" }, { "type": "SphereCollider" },
          { "type": "CharacterJoint", "connectedBody": "#Hips", "axis": [0, 0, 1], "swingAxis": [1, 0, 0],
            "lowTwistLimit": { "limit": -30, "bounciness": 0.1 }, "highTwistLimit": { "limit": 45 },
            "swing1Limit": { "limit": 25 }, "swing2Limit": { "limit": 60 } } ] } ] } ] })";

// The file name is only a label for the read context; the template comes from the text.
engine::GameObject& BuildInert(testing_support::TestWorld& world, const char* text) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, "rig.json");
  engine::GameObject* root = engine::BuildInert(*world.MakeTemplate(text), ctx);
  EXPECT_NE(root, nullptr);
  return *root;
}

// The path is relative to the root and must exist, because the result of Find is used without a
// check.
engine::GameObject& Child(engine::GameObject& root, const char* path) { return root.transform().Find(path)->gameObject(); }

TEST(ConvertJoints, CharacterJointsBecomeConfigurableJointsWithTheTwistAndSwing1LimitsAndTheLogLine) {
  testing_support::TestWorld world;
  engine::GameObject& rig = BuildInert(world, kRig);
  // The tool sits on an object outside the rig, so it does not appear when the rig is written out
  // below.
  engine::GameObject& tool = world.scene().CreateObject("Tool");
  auto& convert = tool.AddComponent<ConvertJoints>();
  convert.ragdollCharacter = &rig;
  engine::Log::Capture log;
  convert.ConvertToConfigurableJoints();
  EXPECT_TRUE(log.HasWarning("Converting joints : OPERATION SUCCESSED!"));
  engine::GameObject& spine = Child(rig, "Hips/Spine");
  EXPECT_EQ(spine.GetComponent<engine::CharacterJoint>(), nullptr) << "the character joint is gone at once";
  auto* joint = spine.GetComponent<engine::ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), Child(rig, "Hips").GetComponent<engine::Rigidbody>());
  EXPECT_EQ(joint->axis(), glm::vec3(0, 0, 1));
  // The character joint's swing axis becomes the secondary axis of the new joint.
  EXPECT_EQ(joint->secondaryAxis(), glm::vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(joint->lowAngularXLimit().limit, -30.0f);
  EXPECT_FLOAT_EQ(joint->lowAngularXLimit().bounciness, 0.1f);
  EXPECT_FLOAT_EQ(joint->highAngularXLimit().limit, 45.0f);
  // Swing 1, 25 degrees in the rig, ends up as the Y limit. The 60 of swing 2 goes nowhere, so Z
  // is compared with a freshly made joint instead of a fixed number.
  EXPECT_FLOAT_EQ(joint->angularYLimit().limit, 25.0f);
  EXPECT_FLOAT_EQ(joint->angularZLimit().limit, engine::ConfigurableJoint().angularZLimit().limit) << "swing 2 is dropped";
  EXPECT_FALSE(joint->enablePreprocessing());
  EXPECT_EQ(joint->projectionMode(), engine::JointProjectionMode::PositionAndRotation);
  // The written rig reads back with the new joint and without the old one.
  const auto written = engine::WriteTemplate(rig).tree.dump();
  EXPECT_NE(written.find("\"ConfigurableJoint\""), std::string::npos);
  EXPECT_EQ(written.find("\"CharacterJoint\""), std::string::npos);

  // A rig without character joints changes nothing and still logs its line.
  engine::Log::Capture again;
  convert.ConvertToConfigurableJoints();
  EXPECT_TRUE(again.HasWarning("Converting joints : OPERATION SUCCESSED!"));
  EXPECT_EQ(engine::WriteTemplate(rig).tree.dump(), written);
}

TEST(ComponentsRemover, RemovesOnlyTheKindsAskedFor) {
  // Starting from 3 colliders, 2 bodies and 1 joint, the first case removes colliders only and
  // leaves 0, 2 and 1. The second leaves all 3 colliders and nothing else.
  const struct {
    bool colliders, bodies, joints;
    int collidersLeft, bodiesLeft, jointsLeft;
  } cases[] = {{true, false, false, 0, 2, 1}, {false, true, true, 3, 0, 0}, {true, true, true, 0, 0, 0}};
  for (const auto& c : cases) {
    testing_support::TestWorld world;
    engine::GameObject& rig = BuildInert(world, kRig);
    world.scene().BeginCreation();
    // The remover is put on the root of the rig it strips, and its flags are set before the
    // explicit call below.
    auto& remover = rig.AddComponent<ComponentsRemover>();
    world.scene().CancelCreation();
    remover.destroyColliders = c.colliders;
    remover.destroyRigidbodies = c.bodies;
    remover.destroyJoints = c.joints;
    remover.DestroyComponents();
    std::vector<engine::Collider*> colliders;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::Joint*> joints;
    // Listing by base class counts box, capsule and sphere colliders together, and likewise any
    // kind of joint.
    rig.GetComponentsInChildren(colliders);
    rig.GetComponentsInChildren(bodies);
    rig.GetComponentsInChildren(joints);
    EXPECT_EQ(int(colliders.size()), c.collidersLeft);
    EXPECT_EQ(int(bodies.size()), c.bodiesLeft);
    EXPECT_EQ(int(joints.size()), c.jointsLeft);
  }
}

TEST(AnimationFrameCopy, CopiesThePoseByNameAndReportsAMissingBoneAndGoesOn) {
  testing_support::TestWorld world;
  // Tail has no counterpart in the target and is listed before Spine, so a copy that stopped at
  // the missing bone would leave Spine unchanged.
  engine::GameObject& posed = BuildInert(world, R"({ "name": "Posed", "children": [
    { "name": "Hips", "transform": { "position": [0, 1, 0], "rotation": [0, 30, 0] }, "children": [
      { "name": "Tail", "transform": { "position": [0, 0, -1] } },
      { "name": "Spine", "transform": { "position": [0, 0.2, 0], "rotation": [10, 0, 0], "scale": [1, 2, 1] } } ] } ] })");
  engine::GameObject& target = BuildInert(world, kRig);
  engine::GameObject& tool = world.scene().CreateObject("Tool");
  auto& copy = tool.AddComponent<AnimationFrameCopy>();
  copy.previewTransform = &posed.transform();
  copy.targetTransform = &target.transform();
  engine::Log::Capture log;
  copy.CopyTransformProperties();
  EXPECT_TRUE(log.HasWarning("TRANSFORM PART  :  Tail  :  NOT FOUND!"));
  // Before the copy this bone was at y 0.1 with no rotation or scale set in the rig, so the values
  // below can only come from the posed one.
  const engine::Transform& spine = *target.transform().Find("Hips/Spine");
  EXPECT_NEAR(spine.localPosition().y, 0.2f, 1e-6f);
  // Angles go through a rotation and back, hence the wider tolerance than for the position.
  EXPECT_NEAR(spine.localEulerAngles().x, 10.0f, 1e-3f);
  EXPECT_EQ(spine.localScale(), glm::vec3(1, 2, 1));
  EXPECT_NEAR(target.transform().Find("Hips")->localEulerAngles().y, 30.0f, 1e-3f);
  EXPECT_EQ(target.transform().localPosition(), glm::vec3(0)) << "the roots are not copied";
}

}  // namespace
