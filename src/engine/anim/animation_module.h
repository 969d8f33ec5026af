#pragma once
// The animation passes: every enabled animator, in the order they were enabled; those in the
// Fixed update mode at the end of every fixed step (after physics), the others in the frame's pass.
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

class Animator;

class AnimationModule : public EngineModule {
 public:
  static constexpr int kPriority = 200;

  void FixedStep() override;
  void Animate() override;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  std::size_t animatorCount() const;

 private:
  void Pass(bool fixed, float deltaTime);

  std::vector<Animator*> animators_;
  bool animating_ = false;
  bool holes_ = false;
};

}  // namespace engine
