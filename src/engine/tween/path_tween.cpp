#include "engine/tween/path_tween.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace engine {

void PathTween::Awake() {
  start_ = transform().localPosition();
  hasStart_ = true;
  // The authored path built once now sizes the buffers every later play builds it in.
  BuildShape();
}

void PathTween::Start() {
  if (autoPlay && !tween_.IsActive()) PlayFromStart();
}

void PathTween::OnDestroy() { tween_.Kill(); }

void PathTween::DORestart() {
  tween_.Kill();
  PlayFromStart();
}

void PathTween::DOPlay() {
  if (tween_.IsActive()) tween_.Play();
  else PlayFromStart();
}

void PathTween::DOPause() { tween_.Pause(); }

void PathTween::BuildShape() {
  points_.clear();
  points_.push_back(start_);
  for (const glm::vec3& w : waypoints) points_.push_back(relative ? start_ + w : w);
  shape_.Build(points_, pathType);
}

void PathTween::PlayFromStart() {
  if (!hasStart_) Awake();  // played by code before the object was first active
  // Built anew each time, so that waypoints changed by code take effect; the buffers are kept.
  BuildShape();
  transform().SetLocalPosition(start_);
  auto move = [this](float progress) { transform().SetLocalPosition(shape_.At(progress)); };
  tween_ = Tweens::Value(0.0f, 1.0f, duration, move)
               .SetEase(ease)
               .SetLoops(loops, loopType)
               .SetUpdate(update)
               .SetTarget(*this)
               .OnComplete([this] { onComplete.Invoke(); });
}

}  // namespace engine

using engine::PathTween;
BEDLAM_REGISTER_COMPONENT(PathTween);
