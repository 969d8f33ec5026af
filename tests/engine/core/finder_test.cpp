// The name and tag finders: hierarchy order whatever was destroyed before, and the same view of
// inactive objects and objects queued for destruction.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Roots A, B, C, D in creation order, each named "Target" and tagged "T", B with a child E that
// is also a target; then the first root is destroyed, which moves the last object of the store
// into its place.
struct Tree {
  explicit Tree(Scene& scene) {
    for (const char* label : {"A", "B", "C", "D"}) {
      GameObject& o = scene.CreateObject("Target");
      o.SetTag("T");
      roots.push_back(&o);
      labels.push_back(label);
    }
    GameObject& e = scene.CreateObject("Target", &roots[1]->transform());
    e.SetTag("T");
    child = &e;
    scene.DestroyImmediate(*roots[0]);
  }
  std::vector<GameObject*> roots;
  std::vector<std::string> labels;
  GameObject* child;
};

TEST(FinderTest, BothFindersFollowHierarchyOrderAfterADestruction) {
  TestWorld world;
  Tree tree(world.scene());
  EXPECT_EQ(world.scene().FindWithTag("T"), tree.roots[1]);
  EXPECT_EQ(world.scene().Find("Target"), tree.roots[1]);
  // Depth first: B's child comes before the next root.
  world.scene().Destroy(*tree.roots[1]);
  EXPECT_EQ(world.scene().FindWithTag("T"), tree.roots[2]) << "nothing below a queued object is found";
  EXPECT_EQ(world.scene().Find("Target"), tree.roots[2]);
}

TEST(FinderTest, AChildComesBeforeTheNextRoot) {
  TestWorld world;
  Tree tree(world.scene());
  tree.roots[1]->SetTag("Other");
  tree.roots[1]->SetName("Other");
  EXPECT_EQ(world.scene().FindWithTag("T"), tree.child);
  EXPECT_EQ(world.scene().Find("Target"), tree.child);
}

TEST(FinderTest, BothFindersSkipInactiveAndQueuedObjectsAlike) {
  TestWorld world;
  Tree tree(world.scene());
  tree.roots[1]->SetActive(false);  // hides B and its child
  EXPECT_EQ(world.scene().FindWithTag("T"), tree.roots[2]);
  EXPECT_EQ(world.scene().Find("Target"), tree.roots[2]);
  world.scene().Destroy(*tree.roots[2]);
  EXPECT_EQ(world.scene().FindWithTag("T"), tree.roots[3]);
  EXPECT_EQ(world.scene().Find("Target"), tree.roots[3]);
  world.scene().FlushDestroyed();
  EXPECT_EQ(world.scene().Find("Target"), tree.roots[3]);
}

}  // namespace
