#include "game/effects/game_feel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/core/time.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/haptics.h"
#include "game/characters/stratcher.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_settings.h"
#include "game/effects/particles_pool_system.h"
#include "game/level/level_logic.h"
#include "game/level/standard_level_logic.h"
#include "game/ui/ui_gameplay_screen.h"
#include "game/ui/ui_manager.h"
#include "game/victim/victim.h"
#include "game/water/water_trigger.h"

namespace {
// How fast the field of view follows its aim, per real second.
constexpr float kFieldOfViewRate = 4.0f;
// Feet throw dust only in a run faster than this share of the top speed.
constexpr float kFootDustShareOfTopSpeed = 0.4f;
}  // namespace

GameFeel& GameFeel::AddTo(engine::GameObject& level) {
  if (GameFeel* feel = level.GetComponent<GameFeel>()) return *feel;
  return level.AddComponent<GameFeel>();
}

void GameFeel::Awake() {
  if (GameContext* context = GameContext::Current()) context->gameFeel = this;
}

void GameFeel::Start() {
  if (engine::Camera* camera = engine::Camera::main()) {
    camera_ = camera;
    baseFieldOfView_ = camera->fieldOfView;
  }
  if (AudioManager* audio = AudioManager::Active()) audio->ApplyLoops();
  // The feet's dust is made with the level, not at the first landing inside a step (which must not
  // allocate); it keeps its own random seed, so making it leaves the other effects as they were.
  if (GameplaySettings::Instance && GameplaySettings::Instance->footDustFX) {
    engine::GameObject& dust = engine::Instantiate(*GameplaySettings::Instance->footDustFX, &transform());
    footDust_ = dust.GetComponent<engine::ParticleSystem>();
  }
  if (UIManager::Instance && UIManager::Instance->ui_GameplayScreen)
    UIManager::Instance->ui_GameplayScreen->SetFinishShkalaEnoughMark(EnoughShkalaPercent());
  nextSnore_ = engine::Time::time() + 1.0;
}

float GameFeel::EnoughShkalaPercent() const {
  LevelLogic* level = LevelLogic::Instance.get();
  if (!level || !level->_stratcher()) return -1.0f;
  const float bedX = level->_stratcher()->transform().position().x;
  float gap = -1.0f;
  std::vector<WaterTrigger*> ponds;
  gameObject().scene().FindObjectsOfType(ponds);
  for (WaterTrigger* pond : ponds) {
    const engine::Collider* water = pond->gameObject().GetComponent<engine::Collider>();
    if (!water) continue;
    const float edge = water->bounds().max().x;  // the throw goes towards -x
    if (edge > bedX) continue;
    if (gap < 0.0f || bedX - edge < gap) gap = bedX - edge;
  }
  if (gap < 0.0f) return -1.0f;
  if (fullThrowDistance <= 0.0f) return 1.0f;
  return std::clamp(weakThrowShkala + (1.0f - weakThrowShkala) * gap / fullThrowDistance, 0.0f, 1.0f);
}

void GameFeel::OnDestroy() {
  if (GameContext* context = GameContext::Current(); context && context->gameFeel == this) context->gameFeel = nullptr;
  // A level left in slow motion must not slow the next one.
  engine::Time::SetTimeScale(1.0f);
}

void GameFeel::ScaleTime(float scale, float realSeconds) { engine::Time::SetTimeScale(scale, realSeconds); }

void GameFeel::OnThrow() {
  if (thrown_) return;
  thrown_ = true;
  ScaleTime(throwTimeScale, throwSlowMotionRealSeconds);
  LevelLogic* level = LevelLogic::Instance.get();
  const glm::vec3 at = level && level->_victim() ? level->_victim()->transform().position() : glm::vec3(0.0f);
  if (AudioManager* audio = AudioManager::Active()) audio->PlayWhoosh(at);
}

void GameFeel::OnCarHit(const glm::vec3& point) {
  if (carHit_) return;  // the first carrier hit is the moment; the rest fall with it
  carHit_ = true;
  ScaleTime(0.0f, hitStopRealSeconds);
  if (camera_) {
    shakeStartReal_ = engine::Time::unscaledTime();
    shakeBaseRotation_ = camera_->transform().localRotation();
  }
  if (GameplaySettings::Instance && GameplaySettings::Instance->carHitDustFX)
    ParticlesPoolSystem::CreateParticles(GameplaySettings::Instance->carHitDustFX, glm::vec3(point.x, 0.1f, point.z));
  engine::Haptics::Pulse(0.9f, 140);
}

void GameFeel::OnGaugeTap(float gauge) {
  if (AudioManager* audio = AudioManager::Active()) audio->PlayGaugeTick(gauge);
  engine::Haptics::Pulse(0.25f, 20);
}

void GameFeel::OnFootPlant(const glm::vec3& position) {
  stepRandom_ = stepRandom_ * 1664525u + 1013904223u;
  const float unit = float(stepRandom_ >> 8) / float(1u << 24);
  if (AudioManager* audio = AudioManager::Active()) audio->PlayStep(position, 0.85f + 0.3f * unit);
  auto* standard = dynamic_cast<StandardLevelLogic*>(LevelLogic::Instance.get());
  const GameplaySettings* settings = GameplaySettings::Instance.get();
  if (!standard || !settings || !settings->footDustFX || settings->speedMinMax.y <= 0.0f) return;
  if (standard->playersSpeed() < kFootDustShareOfTopSpeed * settings->speedMinMax.y) return;
  // One effect for every foot, made at the first landing: each landing moves it there and plays its
  // burst again, and the puffs already thrown stay where they were (world space).
  if (!footDust_) return;
  footDust_->transform().SetPosition(glm::vec3(position.x, 0.05f, position.z));
  footDust_->Play();
}

void GameFeel::OnSplash() {
  // Every limb and the bed enter the water one after another: the splash is one pulse, not a buzz.
  if (splashed_) return;
  splashed_ = true;
  engine::Haptics::Pulse(0.6f, 80);
}
void GameFeel::OnWin() { engine::Haptics::Pulse(1.0f, 220); }

void GameFeel::Update() {
  UpdateFieldOfView();
  UpdateSnore();
}

void GameFeel::UpdateFieldOfView() {
  if (!camera_) return;
  float aim = baseFieldOfView_;
  LevelLogic* level = LevelLogic::Instance.get();
  if (thrown_) {
    aim = baseFieldOfView_ * throwFieldOfViewShare;
  } else if (auto* standard = dynamic_cast<StandardLevelLogic*>(level);
             standard && standard->CurrentCameraState == LevelLogic::CameraState::Walk && GameplaySettings::Instance) {
    const float top = GameplaySettings::Instance->speedMinMax.y;
    const float speed = top > 0.0f ? std::clamp(standard->playersSpeed() / top, 0.0f, 1.0f) : 0.0f;
    aim = baseFieldOfView_ + runFieldOfViewDegrees * speed;
  }
  // Once a step, by the real seconds the step stands for (slowed time closes the view at the
  // player's pace), so the picture follows the game and not the frames.
  const float scale = engine::Time::timeScale();
  const float realStep = scale > 0.0f ? engine::Time::deltaTime() / scale : 0.0f;
  const float t = std::clamp(kFieldOfViewRate * realStep, 0.0f, 1.0f);
  camera_->fieldOfView += (aim - camera_->fieldOfView) * t;
}

void GameFeel::UpdateSnore() {
  LevelLogic* level = LevelLogic::Instance.get();
  if (!level || thrown_ || carHit_ || !level->_victim()) return;
  if (GameManager::Instance && GameManager::Instance->currentLevelProperties().levelIsFinished) return;
  if (level->CurrentCameraState != LevelLogic::CameraState::Walk &&
      level->CurrentCameraState != LevelLogic::CameraState::PlayersReachedFinish)
    return;
  if (engine::Time::time() < nextSnore_) return;
  nextSnore_ = engine::Time::time() + snoreEverySeconds;
  if (AudioManager* audio = AudioManager::Active()) audio->PlaySnore(level->_victim()->transform().position());
}

void GameFeel::LateUpdate() {
  if (shakeStartReal_ < 0.0 || !camera_) return;
  const float age = float(engine::Time::unscaledTime() - shakeStartReal_);
  engine::Transform& camera = camera_->transform();
  if (age >= shakeRealSeconds) {
    camera.SetLocalRotation(shakeBaseRotation_);
    shakeStartReal_ = -1.0;
    return;
  }
  // A decaying wobble on two axes at unrelated rates: the same shake every time.
  const float fade = 1.0f - age / shakeRealSeconds;
  const float amount = shakeDegrees * fade * fade;
  const glm::vec3 offset(amount * std::sin(age * 71.0f), amount * std::sin(age * 53.0f), 0.0f);
  camera.SetLocalRotation(shakeBaseRotation_ * glm::quat(glm::radians(offset)));
}

BEDLAM_REGISTER_COMPONENT(GameFeel);
