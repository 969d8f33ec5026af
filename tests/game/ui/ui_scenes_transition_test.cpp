// The fade between levels: cover up, one frame, every screen reset, looping effects stopped and
// the scene reloaded; then the uncover at the next scene start.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/ease.h"
#include "game/effects/particles_pool_system.h"
#include "ui_rig.h"

using ui_test::Level;
using ui_test::UiRig;
using Currency = UIManager::CurrencyType;
using LevelType = LoadedLevelProperties::LevelType;

namespace {

// Tells what the world looked like when the scene it belongs to was torn down.
class ReloadProbe : public engine::Component {
 public:
  // Runs while the old scene is being destroyed, the one moment that shows what was done before
  // the teardown. Whatever it captures must still be alive then.
  std::function<void()> onDestroy;
  void OnDestroy() override {
    if (onDestroy) onDestroy();
  }
};

class TransitionTest : public ::testing::Test {
 protected:
  // The rig is built first and has loaded the UI template by the time the body runs, so the
  // content root can then move to a folder that holds only the level scene.
  TransitionTest() : rig(Currency::Coins, 100, Level(2, LevelType::Standard, true)) {
    // A level scene of its own, so the reload has something to load.
    std::ofstream(sceneRoot.File("level_scene.json")) << R"({ "name": "Level Scene" })";
    engine::Content::SetRoot(sceneRoot.path());
    // Loaded before the pool is created, so that the pool and its effect belong to the scene the
    // reload tears down. This load may count too, which is why the tests compare against a count
    // taken beforehand.
    rig.world.runtime().LoadSceneNow("level_scene.json");
    // A looping pooled effect that must not play into the next scene.
    engine::GameObject& pool = rig.world.scene().CreateObject("[ ParticlesPoolSystem ]");
    ParticlesPoolSystem& pools = pool.AddComponent<ParticlesPoolSystem>();
    engine::GameObject& effect = rig.world.scene().CreateObject("Looping effect", &pool.transform());
    loopingEffect = &effect;
    // The same id goes into the looped list and the pool dictionary, which marks this pooled
    // effect as a looping one.
    pools.loopedParticlesIDs.push_back(7);
    pools.poolDictionary[7].push_back(&effect.AddComponent<engine::ParticleSystem>());
  }

  engine::Image& cover() { return *rig.transition->fadeInOutImage; }
  bool CoverShown() { return cover().gameObject().activeSelf(); }
  int loads() { return rig.world.runtime().sceneLoadCount(); }

  // Declared before the rig, so it is destroyed after it and the folder outlasts the world that
  // loads from it.
  testing_support::TempDir sceneRoot;
  UiRig rig;
  engine::GameObject* loopingEffect = nullptr;
};

TEST_F(TransitionTest, CoversThenAFrameLaterResetsEveryScreenStopsLoopingEffectsAndReloads) {
  rig.StartScene();
  rig.ui->ShowFinishScreen();
  rig.At(2.5);
  ASSERT_TRUE(rig.CanvasOn(*rig.finish));
  struct Seen {
    // Each default is the opposite of what the test expects, so a probe that did not run cannot
    // pass for a correct order.
    bool destroyed = false, finishCanvasOn = true, effectActive = true;
  } seen;
  engine::GameObject& levelObject = rig.world.scene().CreateObject("Level object");
  levelObject.AddComponent<ReloadProbe>().onDestroy = [&] {
    // The effect goes away with the scene, so its state is copied here; loopingEffect must not be
    // followed after the reload.
    seen = {true, rig.CanvasOn(*rig.finish), loopingEffect->activeSelf()};
  };
  const int before = loads();

  // Restarts the rig's frame count, so the times below are measured from the reload request.
  rig.ResetClock();
  rig.ui->ReloadSceneButton();
  EXPECT_TRUE(rig.transition->fadeInOutActivated);
  EXPECT_TRUE(rig.CanvasOn(*rig.transition));
  EXPECT_TRUE(CoverShown());
  rig.At(0.1);
  // The cover takes 0.2 s, so this is halfway: InQuad(0.5) = 0.25.
  EXPECT_NEAR(cover().color.a, engine::ApplyEase(engine::Ease::InQuad, 0.5f), 1e-4f);
  rig.At(0.2);
  EXPECT_FLOAT_EQ(cover().color.a, 1.0f) << "opaque";
  EXPECT_EQ(loads(), before) << "the reload waits a frame";
  EXPECT_TRUE(rig.CanvasOn(*rig.finish));
  EXPECT_TRUE(loopingEffect->activeSelf());

  // Frame 10 made the cover opaque; this runs just frame 11, in which the reset, the stopping of
  // effects and the reload all happen.
  rig.At(0.22);
  EXPECT_EQ(loads(), before + 1);
  ASSERT_TRUE(seen.destroyed);
  EXPECT_FALSE(seen.finishCanvasOn) << "screens were reset before the scene went";
  EXPECT_FALSE(seen.effectActive) << "looping effects were stopped before the scene went";
  // The transition screen is left out because its canvas has to stay on. The casts give the list a
  // single element type.
  for (const UIScreen* screen : {static_cast<UIScreen*>(rig.launch), static_cast<UIScreen*>(rig.gameplay),
                                 static_cast<UIScreen*>(rig.finish), static_cast<UIScreen*>(rig.hand)})
    EXPECT_FALSE(rig.CanvasOn(*screen));
  EXPECT_TRUE(rig.CanvasOn(*rig.transition)) << "the cover stays up across the reload";
  EXPECT_TRUE(CoverShown());
  EXPECT_FLOAT_EQ(cover().color.a, 1.0f);
  EXPECT_TRUE(rig.ui->IsAlive()) << "the UI survives the reload";

  // The next scene start uncovers it while the launch screen shows.
  rig.ResetClock();
  // The rig has no game manager to start the reloaded scene, so the test does it by hand.
  rig.StartScene();
  EXPECT_FALSE(rig.transition->fadeInOutActivated);
  EXPECT_TRUE(rig.CanvasOn(*rig.launch));
  rig.At(0.1);
  // Halfway through the uncover the alpha is 1 - 0.25 = 0.75.
  EXPECT_NEAR(cover().color.a, 1.0f - engine::ApplyEase(engine::Ease::InQuad, 0.5f), 1e-4f);
  rig.At(0.2);
  EXPECT_FALSE(CoverShown());
  EXPECT_FALSE(rig.CanvasOn(*rig.transition));
  EXPECT_EQ(loads(), before + 1);
}

TEST_F(TransitionTest, TheFirstSceneStartHasNothingToUncover) {
  // Compared with its earlier state, not a fixed value: the point is that a scene start without a
  // preceding cover leaves the canvas alone.
  const bool canvasBefore = rig.CanvasOn(*rig.transition);
  rig.StartScene();
  rig.At(1.0);
  EXPECT_EQ(rig.CanvasOn(*rig.transition), canvasBefore);
  EXPECT_FALSE(CoverShown());
  EXPECT_EQ(cover().color.a, 0.0f);
}

TEST_F(TransitionTest, TheUncoverAlwaysStartsFromFullOpacity) {
  // Setting the flag by hand stands in for an earlier cover, and the alpha of 0.3 is a leftover
  // that the uncover must overwrite.
  rig.transition->fadeInOutActivated = true;
  cover().color.a = 0.3f;
  rig.transition->HideScreen();
  EXPECT_TRUE(CoverShown());
  EXPECT_FLOAT_EQ(cover().color.a, 1.0f);
}

TEST_F(TransitionTest, TheReloadButtonGoesAtOnceAndASecondRequestStillReloadsOnce) {
  rig.StartScene();
  // Earned currency is added before the finish screen opens, and the currency particles are
  // expected to be showing by 2.2 s.
  rig.ui->AddEarnedCurrency(50);
  rig.ui->ShowFinishScreen();
  rig.At(2.2);
  ASSERT_TRUE(rig.Active("FinishScreen/ReloadButton"));
  ASSERT_TRUE(rig.Active("FinishScreen/CurrencyParticles"));
  const int before = loads();

  rig.ResetClock();
  rig.Button("FinishScreen/ReloadButton").onClick.Invoke();
  EXPECT_FALSE(rig.Active("FinishScreen/ReloadButton"));
  EXPECT_FALSE(rig.Active("FinishScreen/CurrencyParticles"));
  rig.At(0.1);
  // Halfway through the 0.2 s cover. Running on to 1.0 s leaves ample time for a second reload to
  // show up in the count.
  rig.ui->ReloadSceneButton();  // the debug panel asks again while the cover goes up
  rig.At(1.0);
  EXPECT_EQ(loads(), before + 1);
  // No scene start follows the reload here, so nothing uncovers the screen and the alpha stays at
  // 1.
  EXPECT_FLOAT_EQ(cover().color.a, 1.0f);
}

TEST_F(TransitionTest, RestartHidesTheHudAndCoversTheScreen) {
  rig.StartScene();
  rig.gameplay->ShowScreen();
  rig.At(0.6);
  const int before = loads();
  rig.ResetClock();
  rig.Button("GameplayScreen/RestartButton").onClick.Invoke();
  EXPECT_FALSE(rig.Button("GameplayScreen/RestartButton").interactable);
  EXPECT_FALSE(rig.Active("GameplayScreen/BigButton"));
  EXPECT_TRUE(rig.transition->fadeInOutActivated);
  // Enough for the 0.2 s cover and the extra frame before the reload.
  rig.At(0.3);
  EXPECT_EQ(loads(), before + 1);
}

}  // namespace
