// Copying a ragdoll's physics onto a bare rig, and the tools as commands over template files.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/content/template_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/tools/ragdoll_copy_past.h"
#include "game/tools/tool_command.h"
#include "support/test_world.h"

namespace {

using engine::json;

// Copies physics from a ragdoll to a rig without any, then checks the result on live objects and
// as JSON. Templates, shipped or written inline, are built into inert objects, Copy runs the tool
// on a pair of them, and Physics turns a rig into a map of component fields that can be compared
// with another. A TestWorld must exist first, because the tool object is created in the active
// scene. The last tests run convert-joints and remove-components over files and check exit codes
// and written text.
engine::GameObject& Inert(const std::shared_ptr<engine::Template>& t) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, t->path());
  engine::GameObject* root = engine::BuildInert(*t, ctx);
  // Every content error becomes a test failure of its own, and the build result is still looked at
  // afterwards.
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  // Googletest's ASSERT macros need a function that returns void, so a missing root ends the test
  // by an exception instead.
  if (!root) throw std::runtime_error("no objects");
  return *root;
}

engine::GameObject& Shipped(const char* path) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, path);
  auto t = engine::Template::Load(path, ctx);
  // Covers errors from loading the template only; Inert collects those from building it in a list
  // of its own.
  EXPECT_TRUE(errors.empty());
  return Inert(t);
}

// Each call makes a new tool object in the active scene, so calling it twice on the same pair is
// two independent runs of the tool.
void Copy(engine::GameObject& ragdoll, engine::GameObject& rig) {
  engine::GameObject& holder = engine::Scene::Active()->CreateObject("Tool");
  auto& tool = holder.AddComponent<RagdollCopyPast>();
  tool.ragdoll = &ragdoll;
  tool.emptyMesh = &rig;
  tool.CopyRagdollComponents();
}

// The physics components of every object, written through their tables, by object path.
std::map<std::string, std::vector<json>> Physics(engine::GameObject& root) {
  std::map<std::string, std::vector<json>> out;
  std::vector<engine::Component*> all;
  root.GetComponentsInChildren(all, true);
  for (engine::Component* c : all) {
    // Testing against the base classes catches every kind of collider and joint. Anything else on
    // the bones, such as a renderer, is left out of the comparison.
    if (!dynamic_cast<engine::Collider*>(c) && !dynamic_cast<engine::Rigidbody*>(c) && !dynamic_cast<engine::Joint*>(c))
      continue;
    const engine::ComponentType* type = engine::TypeOf(*c);
    // The rig's own root goes into the context, so references are written relative to that rig.
    // This lets a joint's connected body compare equal between two separate rigs.
    engine::WriteContext ctx{&root, {}};
    // Going through text gives a plain json value, whatever JSON type the table writer returns.
    json fields = json::parse(type->writeFields(*c, ctx).dump());
    // The type name is added because the tests use it to pair up components on the same bone.
    fields["type"] = type->name;
    std::string path;
    // Walks up from the bone and puts each name in front, so Spine below Hips becomes
    // "Hips/Spine". The root's name is left out, so rigs with differently named roots still share
    // keys, and components on the root itself get an empty path.
    for (const engine::Transform* t = &c->gameObject().transform(); t != &root.transform(); t = t->parent())
      path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
    out[path].push_back(fields);
  }
  return out;
}

TEST(RagdollCopyPast, TheShippedCarrierRagdollCopiedOntoItsBareRigReproducesItsBodiesCollidersAndJoints) {
  testing_support::TestWorld world;
  engine::GameObject& ragdoll = Shipped("characters/carrier_ragdoll.json");
  engine::GameObject& rig = Shipped("characters/carrier_animated.json");
  ASSERT_TRUE(Physics(rig).empty()) << "the animated rig is bare";
  // The capture starts before the copy, so every warning the tool gives is seen.
  engine::Log::Capture log;
  Copy(ragdoll, rig);
  const auto shipped = Physics(ragdoll), copied = Physics(rig);
  // Equal sizes here, together with finding each shipped path below, mean that the copy has the
  // same bones with physics and no extra ones.
  ASSERT_EQ(copied.size(), shipped.size());
  int joints = 0;
  for (const auto& [path, components] : shipped) {
    ASSERT_TRUE(copied.count(path)) << path;
    const auto& mine = copied.at(path);
    ASSERT_EQ(mine.size(), components.size()) << path;
    for (const json& source : components) {
      const std::string type = source["type"];
      const json* copy = nullptr;
      // Components are paired by type, so their order on the bone does not matter.
      for (const json& c : mine)
        if (c["type"] == type) copy = &c;
      ASSERT_NE(copy, nullptr) << path << " " << type;
      if (type == "Rigidbody") {
        EXPECT_EQ((*copy)["mass"], source["mass"]) << path;
        // Expected to be true whatever the source says, unlike the mass, which must match the
        // source.
        EXPECT_EQ((*copy)["isKinematic"], true) << path << ": a copied body waits kinematic";
        EXPECT_EQ((*copy)["useGravity"], true) << path;
      } else if (type == "ConfigurableJoint") {
        // The whole object is compared, so every field the joint's table writes is covered, not
        // just a chosen few.
        EXPECT_EQ(*copy, source) << path << ": the joint, connected body included";
        ++joints;
      } else {
        // Collider kinds have different members: a sphere has no size and a box no radius. Only
        // those the source has are compared.
        for (const char* member : {"center", "size", "radius", "height", "direction", "isTrigger"})
          if (source.contains(member)) EXPECT_EQ((*copy)[member], source[member]) << path << " " << type << "." << member;
      }
    }
  }
  // Without a lower bound the test would also pass if the loop never met a joint.
  EXPECT_GE(joints, 13);
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(log.Warnings().empty()) << log.Warnings().front();
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().message, "RAGDOLL COPY PAST DONE!!!");
}

// Each bone brings its own case: Hips has two colliders of different kinds, Spine a joint with
// nearly every setting given, Tail has no counterpart in the target, and Loose has a joint
// connected to nothing.
constexpr const char* kSource = R"({ "name": "Source", "children": [
  { "name": "Hips", "components": [ { "type": "Rigidbody", "mass": 8 },
      { "type": "BoxCollider", "center": [0, 0.1, 0], "size": [1, 2, 3], "isTrigger": true },
      { "type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 2 } ],
    "children": [
      { "name": "Spine", "components": [ { "type": "Rigidbody", "mass": 3 },
          { "type": "CharacterJoint", "connectedBody": "#Hips", "anchor": [0, 0.1, 0], "axis": [0, 0, 1],
            "swingAxis": [1, 0, 0], "lowTwistLimit": { "limit": -30, "bounciness": 0.2, "contactDistance": 0.1 },
            "highTwistLimit": { "limit": 45 }, "swing1Limit": { "limit": 20 }, "swing2Limit": { "limit": 35 },
            "twistLimitSpring": { "spring": 5, "damper": 1 }, "enableProjection": true, "projectionDistance": 0.3,
            "projectionAngle": 90 } ] },
      { "name": "Tail", "components": [ { "type": "SphereCollider", "radius": 0.1 } ] },
      { "name": "Loose", "components": [ { "type": "Rigidbody" }, { "type": "CharacterJoint" } ] } ] } ] })";

// Has two bones named Spine to show which one is chosen, and no Tail, so that a missing part must
// be reported.
constexpr const char* kTarget = R"({ "name": "Target", "children": [
  { "name": "Hips", "children": [ { "name": "Spine" }, { "name": "Loose" } ] },
  { "name": "Spine" } ] })";

TEST(RagdollCopyPast, CopiesEveryKindOnceTheFirstSameNamedBoneReceivesAndMissingPartsAreReported) {
  testing_support::TestWorld world;
  engine::GameObject& source = Inert(world.MakeTemplate(kSource));
  engine::GameObject& target = Inert(world.MakeTemplate(kTarget));
  engine::Log::Capture log;
  Copy(source, target);
  engine::GameObject& hips = target.transform().Find("Hips")->gameObject();
  auto* box = hips.GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The source box is a trigger, yet its copy must be solid, while the size is carried over
  // unchanged.
  EXPECT_FALSE(box->isTrigger());
  EXPECT_EQ(box->size(), glm::vec3(1, 2, 3));
  auto* capsule = hips.GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr) << "a box and a capsule on one bone give the target both";
  EXPECT_EQ(capsule->direction(), 2);
  // Both bones named Spine: the first in the listing (the one under Hips) gets the copy.
  engine::GameObject& spine = target.transform().Find("Hips/Spine")->gameObject();
  // The second Spine, directly under the root, must stay bare.
  EXPECT_EQ(target.transform().Find("Spine")->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
  auto* joint = spine.GetComponent<engine::CharacterJoint>();
  ASSERT_NE(joint, nullptr);
  // The connection must lead to the body on the target's Hips, not back to the source rig.
  EXPECT_EQ(joint->connectedBody(), hips.GetComponent<engine::Rigidbody>());
  EXPECT_EQ(joint->anchor(), glm::vec3(0, 0.1f, 0));
  EXPECT_EQ(joint->swingAxis(), glm::vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(joint->lowTwistLimit().contactDistance, 0.1f);
  EXPECT_FLOAT_EQ(joint->swing2Limit().limit, 35.0f);
  EXPECT_FLOAT_EQ(joint->twistLimitSpring().damper, 1.0f);
  EXPECT_TRUE(joint->enableProjection());
  EXPECT_FLOAT_EQ(joint->projectionAngle(), 90.0f);
  // Reported, and the copy went on past them.
  EXPECT_TRUE(log.HasWarning("RAGDOLL PART  :  Tail  :  NOT FOUND!"));
  EXPECT_TRUE(log.HasWarning("JOINT  :  Loose  :  HAS NO CONNECTED BODY!"));
  // A joint without a connected body is still copied; the warning does not mean it was skipped.
  EXPECT_NE(target.transform().Find("Hips/Loose")->gameObject().GetComponent<engine::CharacterJoint>(), nullptr);

  // A second copy adds a second set; nothing is replaced.
  Copy(source, target);
  std::vector<engine::Rigidbody*> bodies;
  // GetComponents lists everything of the type on this one object, so the body from each run is
  // counted: 1 + 1 = 2.
  hips.GetComponents(bodies);
  EXPECT_EQ(bodies.size(), 2u);
  std::vector<engine::CharacterJoint*> joints;
  spine.GetComponents(joints);
  EXPECT_EQ(joints.size(), 2u);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ToolCommand, ConvertJointsOverATemplateFileWritesTheConvertedRigAndInPlaceReplacesIt) {
  testing_support::TempDir dir;
  std::ofstream(dir.File("rig.json")) << kSource;
  {
    // The inner scope ends the log capture before the later commands run.
    engine::Log::Capture log;
    EXPECT_EQ(RunToolCommand({"convert-joints", dir.File("rig.json"), "-o", dir.File("out.json")}), 0);
    EXPECT_TRUE(log.HasWarning("Converting joints : OPERATION SUCCESSED!"));
  }
  const std::string out = ReadFile(dir.File("out.json"));
  EXPECT_NE(out.find("\"ConfigurableJoint\""), std::string::npos);
  // The quotes make the search match the whole type name as written in the file.
  EXPECT_EQ(out.find("\"CharacterJoint\""), std::string::npos);
  EXPECT_NE(ReadFile(dir.File("rig.json")).find("CharacterJoint"), std::string::npos) << "-o leaves the input alone";
  // Converting the converted rig again changes nothing.
  EXPECT_EQ(RunToolCommand({"convert-joints", dir.File("out.json"), "--in-place"}), 0);
  // Identical text shows two things: a rig without character joints is left alone, and reading and
  // writing a template does not alter it.
  EXPECT_EQ(ReadFile(dir.File("out.json")), out);

  EXPECT_EQ(RunToolCommand({"remove-components", dir.File("out.json"), "--joints", "--in-place"}), 0);
  // With no opening quote, the search finds any type name that ends in Joint, so one check covers
  // all of them.
  EXPECT_EQ(ReadFile(dir.File("out.json")).find("Joint\""), std::string::npos);
}

TEST(ToolCommand, BadArgumentsAndBadFilesFailWithoutWriting) {
  testing_support::TempDir dir;
  // Well-formed JSON with an unknown component type, so it fails only when the template is read.
  std::ofstream(dir.File("broken.json")) << R"({ "name": "X", "components": [ { "type": "NoSuchType" } ] })";
  // The cases that expect 2 mostly name the same broken file, so getting 2 and not 1 shows that
  // arguments are checked before the file's contents. Only the last two reach the file and return
  // 1.
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{}, 2},
      {{"no-such-tool", "a.json", "--in-place"}, 2},
      {{"convert-joints", dir.File("broken.json")}, 2},                           // nowhere to write
      {{"convert-joints", dir.File("broken.json"), "--colliders", "--in-place"}, 2},  // not its option
      {{"copy-pose", dir.File("broken.json"), "--in-place"}, 2},                  // two files wanted
      {{"convert-joints", dir.File("missing.json"), "--in-place"}, 1},
      {{"convert-joints", dir.File("broken.json"), "-o", dir.File("out.json")}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunToolCommand(c.args), c.code) << (c.args.empty() ? "" : c.args[0]);
  // The last case named this output, and a failed run must not leave it behind. Opening a file for
  // reading does not create it.
  EXPECT_FALSE(std::ifstream(dir.File("out.json")).good());
  EXPECT_EQ(RunToolCommand({"--help"}), 0);
}

}  // namespace
