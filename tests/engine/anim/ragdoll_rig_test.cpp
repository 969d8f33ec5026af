// The carrier's ragdoll half, driven the way the game drives it (every joint's target rotation
// set each fixed step from the animated copy's bone of the same name), follows the animation:
// its limits let every pose through and its drives are strong enough, without blowing up.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/core/hash.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

using namespace engine;
using anim_testing::AngleBetween;
using testing_support::TestWorld;

namespace {

// The joint target that turns a body from its start rotation towards a wanted local rotation,
// in the joint's own frame (x = axis, y = secondary axis).
glm::quat JointTarget(const ConfigurableJoint& joint, const glm::quat& target, const glm::quat& start) {
  const glm::vec3 right = glm::normalize(joint.axis());
  const glm::vec3 forward = glm::normalize(glm::cross(right, joint.secondaryAxis()));
  const glm::vec3 up = glm::normalize(glm::cross(forward, right));
  const glm::quat frame = glm::quat_cast(glm::mat3(glm::cross(up, forward), up, forward));
  return glm::inverse(frame) * glm::inverse(target) * start * frame;
}

Transform* FindByName(Transform& root, const std::string& name) {
  if (root.gameObject().name() == name) return &root;
  for (Transform* c : root.children())
    if (Transform* t = FindByName(*c, name)) return t;
  return nullptr;
}

class Follower : public Component {
 public:
  std::vector<ConfigurableJoint*> joints;
  std::vector<Transform*> bones;
  std::vector<glm::quat> starts;

  void Pair(Transform& animated) {
    gameObject().GetComponentsInChildren(joints);
    for (ConfigurableJoint* j : joints) {
      bones.push_back(FindByName(animated, j->gameObject().name()));
      starts.push_back(j->transform().localRotation());
    }
  }
  void FixedUpdate() override {
    for (std::size_t i = 0; i < joints.size(); ++i)
      joints[i]->SetTargetRotation(JointTarget(*joints[i], bones[i]->localRotation(), starts[i]));
  }
};

struct FollowCase {
  const char* name;
  bool walk;
  float walkAnimation;
  float meanLimit;  // degrees
  float worstLimit;
};

TEST(RagdollRigTest, TheCarrierRagdollFollowsItsAnimatedCopy) {
  for (const FollowCase c : {FollowCase{"idle", false, 0.0f, 4.5f, 14.0f}, FollowCase{"walk", true, 0.0f, 8.0f, 25.0f},
                             FollowCase{"high step", true, 1.0f, 10.0f, 45.0f}}) {
    TestWorld world;
    GameObject& animated = Instantiate(*Assets::LoadOrThrow<Template>("characters/carrier_animated.json"));
    // Held up by the hips, clear of the ground: only the drives shape the pose.
    GameObject& ragdoll = Instantiate(*Assets::LoadOrThrow<Template>("characters/carrier_ragdoll.json"),
                                      glm::vec3(0, 0.6f, 0), glm::quat(1, 0, 0, 0));
    Rigidbody& hips = *ragdoll.transform().Find("Hips")->gameObject().GetComponent<Rigidbody>();
    hips.SetKinematic(true);
    Follower& follower = ragdoll.AddComponent<Follower>();
    follower.Pair(animated.transform());
    ASSERT_EQ(follower.joints.size(), 14u);
    Animator& a = *animated.GetComponent<Animator>();
    a.SetBool(AnimatorHash("Walk"), c.walk);
    a.SetFloat(AnimatorHash("WalkAnimation"), c.walkAnimation);
    world.Seconds(1.5);
    float sum = 0, worst = 0;
    int samples = 0;
    for (int frame = 0; frame < 60; ++frame) {
      world.Frames(1, 1.0f / 60.0f);
      for (std::size_t i = 0; i < follower.joints.size(); ++i) {
        const Transform& body = follower.joints[i]->transform();
        const glm::vec3 p = body.position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << body.gameObject().name();
        const float error = AngleBetween(body.localRotation(), follower.bones[i]->localRotation());
        sum += error;
        worst = std::max(worst, error);
        ++samples;
      }
    }
    EXPECT_LT(sum / float(samples), c.meanLimit) << c.name;
    EXPECT_LT(worst, c.worstLimit) << c.name;
  }
}

}  // namespace
