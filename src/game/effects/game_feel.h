#pragma once
// The emphasis of the moments that matter, on every level (the level adds it): the throw's slow
// motion and the camera closing in on the flying victim, the car hit's hit-stop, camera shake,
// dust and pulse, the gauge's tick and pulse, the field of view widening with the run's speed,
// the sleeping victim's snore, and the music and ambience loops.
//
// Slow motion and hit-stop only slow the game clock (engine::Time's scale): the fixed steps are
// the same, spaced out in real time, so nothing that happens changes. Their lengths are real
// time (the unscaled clock); the camera's shake and zoom are looks and follow real time too.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/core/game_context.h"

namespace engine {
class ParticleSystem;
}

class GameFeel : public engine::Component {
 public:
  float throwTimeScale = 0.3f;
  float throwSlowMotionRealSeconds = 0.4f;
  // The field of view through the victim's flight, as a share of the camera's own.
  float throwFieldOfViewShare = 0.72f;
  float hitStopRealSeconds = 0.1f;
  float shakeRealSeconds = 0.35f;
  float shakeDegrees = 2.2f;
  // Degrees added to the field of view at the run's top speed.
  float runFieldOfViewDegrees = 6.0f;
  float snoreEverySeconds = 2.8f;
  // The throw's measured figures: a gauge up to weakThrowShkala drops the victim beside the bed,
  // a full one throws it at least fullThrowDistance; in between the throw grows about linearly.
  float weakThrowShkala = 0.4f;
  float fullThrowDistance = 3.2f;

  // The level's feel; null before a level exists.
  static constexpr ContextSlot<&GameContext::gameFeel> Instance{};
  static GameFeel& AddTo(engine::GameObject& level);

  void OnThrow();
  void OnCarHit(const glm::vec3& point);
  // Each tap on the finish gauge, with the gauge after it (0..1).
  void OnGaugeTap(float gauge);
  void OnSplash();
  // A carrier's foot landed at `position` in the walk: a step, its pitch varied, and in a fast
  // run a puff of dust.
  void OnFootPlant(const glm::vec3& position);
  void OnWin();

  // How full the gauge must be for the throw to reach the level's pond (from the bed, leftwards);
  // 1 when no pond is in reach, below 0 when the level has no pond or no bed.
  float EnoughShkalaPercent() const;

  float fieldOfView() const { return camera_ ? camera_->fieldOfView : 0.0f; }
  bool slowMotion() const { return engine::Time::timeScale() != 1.0f; }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("throwTimeScale", &GameFeel::throwTimeScale)
        .Unit("×").Meaning("how fast game time runs in the slow motion of the throw");
    t.Field("throwSlowMotionRealSeconds", &GameFeel::throwSlowMotionRealSeconds)
        .Unit("s").Meaning("how long the throw's slow motion lasts, in real time");
    t.Field("throwFieldOfViewShare", &GameFeel::throwFieldOfViewShare)
        .Unit("×").Meaning("the camera's field of view through the victim's flight, as a share of its own");
    t.Field("hitStopRealSeconds", &GameFeel::hitStopRealSeconds)
        .Unit("s").Meaning("how long the game clock all but stops when a car hits a carrier, in real time");
    t.Field("shakeRealSeconds", &GameFeel::shakeRealSeconds)
        .Unit("s").Meaning("how long the camera shakes after a car hit, in real time");
    t.Field("shakeDegrees", &GameFeel::shakeDegrees)
        .Unit("degrees").Meaning("how far the camera shakes at the start of the shake");
    t.Field("runFieldOfViewDegrees", &GameFeel::runFieldOfViewDegrees)
        .Unit("degrees").Meaning("added to the field of view at the run's top speed");
    t.Field("snoreEverySeconds", &GameFeel::snoreEverySeconds)
        .Unit("s").Meaning("the time between the sleeping victim's snores");
    t.Field("weakThrowShkala", &GameFeel::weakThrowShkala)
        .Meaning("measured: a gauge up to this (0 to 1) only drops the victim beside the bed; places the gauge's enough mark");
    t.Field("fullThrowDistance", &GameFeel::fullThrowDistance)
        .Unit("m").Meaning("measured: how far a full gauge throws the victim at least");
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Runs the game clock at `scale` for `realSeconds` of real time, then at 1 again.
  void ScaleTime(float scale, float realSeconds);
  void UpdateFieldOfView();
  void UpdateSnore();

  engine::Ref<engine::Camera> camera_;
  engine::Ref<engine::ParticleSystem> footDust_;
  float baseFieldOfView_ = 60.0f;
  bool thrown_ = false;
  bool carHit_ = false;
  bool splashed_ = false;
  double shakeStartReal_ = -1.0;
  glm::quat shakeBaseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  double nextSnore_ = 0.0;
  // The steps' own random numbers: the game's generator decides what happens and is left alone.
  std::uint32_t stepRandom_ = 0x2545F491u;
};
