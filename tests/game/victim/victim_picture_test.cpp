// Pictures of the victim, rendered offscreen: asleep on the bed; thrown into the water it splashes
// and then treads water among floating props; thrown onto the ground it stands angry while a
// carrier and a bystander take fright. Each test
// checks that the victim is really in the picture (hiding it changes a good part of the frame) and
// writes the frame to shots/ below the working folder, to be looked at.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_module.h"
#include "game/characters/get_up_blender.h"
#include "game/characters/stratcher.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/particles_pool_system.h"
#include "game/victim/recording_level.h"
#include "game/victim/victim.h"
#include "game/victim/victim_ragdoll.h"
#include "engine/render/offscreen.h"
#include "support/test_game_context.h"

namespace {

// The bed is held to the world by a fixed joint: a bed is let go 0.2 s after the level starts.
const char* kScene = R"({ "name": "Level", "components": [ { "type": "RecordingLevel" } ],
  "children": [
    { "name": "Render Settings", "components": [ { "type": "SceneRenderSettings", "fog": false, "ambientLight": [0.5, 0.52, 0.56, 1] } ] },
    { "name": "Sun", "transform": { "rotation": [50, -30, 0] }, "components": [ { "type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.05 } ] },
    { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera", "fieldOfView": 50, "backgroundColor": "#BFE3F5" } ] },
    { "name": "Ground", "layer": 8, "transform": { "position": [-2, -0.5, 0], "scale": [8, 1, 8] },
      "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "Box", "material": "materials/world_ground.json" } ] },
    { "template": "levels/parts/water.json", "name": "Water", "transform": { "position": [8, 0, 0] } },
    { "template": "levels/parts/prop_crate.json", "name": "Crate", "transform": { "position": [6.5, 0.5, 1.5] } },
    { "template": "levels/parts/prop_ball.json", "name": "Ball", "transform": { "position": [9.5, 0.5, -1.0] } },
    { "name": "Bed", "transform": { "position": [0, 1, 0] },
      "components": [ { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider", "size": [0.95, 0.12, 2.3] },
                      { "type": "FixedJoint" }, { "type": "Stratcher" } ],
      "children": [ { "name": "Frame", "transform": { "scale": [0.95, 0.12, 2.3] },
                      "components": [ { "type": "MeshRenderer", "mesh": "Box", "material": "materials/bed_frame.json" } ] } ] },
    { "template": "characters/victim.json", "name": "Victim", "transform": { "position": [0, 1.06, 0] } },
    { "template": "characters/humanoid.json", "name": "Carrier", "transform": { "position": [-1.6, 0, 1.6], "rotation": [0, 130, 0] },
      "components": [ { "type": "Player", "ragdollCharAnimator": "#Carrier:Animator" } ],
      "overrides": { "": { "components": { "Animator": { "controller": "anim/carrier_ragdoll_controller.json" } } } } },
    { "template": "characters/spectator_a.json", "name": "Spectator", "transform": { "position": [-2.2, 0, -1.2], "rotation": [0, 70, 0] },
      "components": [ { "type": "Spectator" } ] } ] })";

class VictimPictureTest : public testing_support::OffscreenTestOf<360, 640> {
 protected:
  void SetUp() override {
    OffscreenTestOf::SetUp();
    if (HasFatalFailure()) return;
    // The shipped settings, for their splash; the pool that shows it.
    game = std::make_unique<testing_support::TestGameContext>(world());
    game->settings = std::make_shared<GameplaySettings>(
        *engine::Assets::LoadOrThrow<GameplaySettings>("settings/gameplay_settings.json"));
    // The throws below are framed for this sideways scale, whatever the levels are tuned to.
    game->settings->victimRagdollThrowVelocityScale = 2.0f;
    world().scene().CreateObject("Pool").AddComponent<ParticlesPoolSystem>();
    world().Spawn(kScene);
    level = dynamic_cast<RecordingLevel*>(LevelLogic::Instance.get());
    victim = level->_victim().get();
    Stratcher& bed = *level->_stratcher();
    if (!bed._rigidbody) bed._rigidbody = bed.gameObject().GetComponent<engine::Rigidbody>();
  }

  void Throw(const glm::vec3& velocity) {
    world().Seconds(1.0);
    victim->CreateJointToBed();
    world().Seconds(0.3);
    for (auto& body : victim->_victimRagdoll->ragdollRigidbodies) body->SetVelocity(velocity);
    victim->ThrowVictim();
  }
  void Look(const glm::vec3& from, const glm::vec3& at) {
    engine::Transform& camera = world().scene().FindWithTag("MainCamera")->transform();
    camera.SetPosition(from);
    camera.LookAt(at);
  }
  // Writes the frame, then counts the pixels that change when the victim is hidden.
  int ShotAndVictimPixels(const std::string& name) {
    world().Frames(1, 0.02f);
    std::filesystem::create_directories("shots");
    std::string error;
    EXPECT_TRUE(render().WriteScreenshot("shots/" + name, error)) << error;
    std::vector<std::array<int, 4>> shown;
    for (int y = 0; y < kHeight; y += 2)
      for (int x = 0; x < kWidth; x += 2) shown.push_back(Pixel(x, y));
    victim->_victimRagdollRoot->gameObject().SetActive(false);
    world().Frames(1, 0.0f);
    int changed = 0;
    std::size_t i = 0;
    for (int y = 0; y < kHeight; y += 2)
      for (int x = 0; x < kWidth; x += 2, ++i) {
        const auto p = Pixel(x, y);
        changed += std::abs(p[0] - shown[i][0]) + std::abs(p[1] - shown[i][1]) + std::abs(p[2] - shown[i][2]) > 30;
      }
    victim->_victimRagdollRoot->gameObject().SetActive(true);
    return changed;
  }

  std::unique_ptr<testing_support::TestGameContext> game;
  RecordingLevel* level = nullptr;
  Victim* victim = nullptr;
};

TEST_F(VictimPictureTest, TheVictimAsleepOnTheBedIsInThePicture) {
  world().Seconds(1.5, 0.02f);
  EXPECT_TRUE(victim->sleepParticles->isPlaying());
  EXPECT_GT(victim->sleepParticles->particleCount(), 0);
  Look({-1.8f, 2.4f, -1.6f}, {0, 1.1f, 0.2f});
  EXPECT_GT(ShotAndVictimPixels("victim_asleep.png"), 1500);
}

TEST_F(VictimPictureTest, TheVictimSplashesIntoTheWaterAndTreadsWaterInThePicture) {
  Throw({3.5f, 5.0f, 0.0f});
  while (level->waterCalls == 0 && engine::Time::time() < 6.0) world().Frames(1, 0.02f);
  ASSERT_GT(level->waterCalls, 0);
  world().Seconds(0.2, 0.02f);
  const glm::vec3 entry = victim->_victimRagdollHips->position();
  Look(entry + glm::vec3(-3.0f, 2.2f, -4.5f), entry);
  EXPECT_GT(ShotAndVictimPixels("victim_splash.png"), 800);
  world().Seconds(7.0, 0.02f);
  const glm::vec3 hips = victim->_victimRagdollHips->position();
  Look(hips + glm::vec3(-2.5f, 1.8f, -3.5f), hips + glm::vec3(0, 0.2f, 0));
  EXPECT_GT(ShotAndVictimPixels("victim_treading_water.png"), 1500);
}

TEST_F(VictimPictureTest, TheVictimStandingAngryIsInThePictureWithTheFrightenedOnes) {
  Throw({0.3f, 3.0f, 0.0f});
  world().Seconds(8.0, 0.02f);
  ASSERT_EQ(level->CurrentCameraState, LevelLogic::CameraState::VictimGotUp);
  const glm::vec3 hips = victim->_victimRagdollHips->position();
  EXPECT_GT(victim->ragdollCharAnimator->GetBoneTransform(engine::HumanBone::Head)->position().y, 1.4f) << "standing";
  Look(hips + glm::vec3(0.5f, 1.6f, -6.0f), 0.5f * (hips + glm::vec3(-1.6f, 0, 1.6f)) + glm::vec3(0, 0.8f, 0));
  EXPECT_GT(ShotAndVictimPixels("victim_standing_angry.png"), 1500);
}

}  // namespace
