#pragma once
// The animation pass of the frame: every enabled animator, in the order they were enabled.
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

class Animator;

class AnimationModule : public EngineModule {
 public:
  static constexpr int kPriority = 200;

  void Animate() override;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  std::size_t animatorCount() const;

 private:
  std::vector<Animator*> animators_;
  bool animating_ = false;
  bool holes_ = false;
};

}  // namespace engine
