/*
 * Keeps the list of enabled animators and evaluates them in two passes that share one loop, each
 * pass taking the animators whose update mode matches. Add and Remove may be called from inside a
 * pass, so the list is only compacted once the loop has ended.
 */
#include "engine/anim/animation_module.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace engine {

void AnimationModule::FixedStep() { Pass(true, Time::fixedDeltaTime()); }

void AnimationModule::Animate() { Pass(false, Time::deltaTime()); }

void AnimationModule::Pass(bool fixed, float deltaTime) {
  animating_ = true;
  // Callbacks may enable or disable animators: walk by index and leave holes for removals.
  for (std::size_t i = 0; i < animators_.size(); ++i) {
    // Read afresh each round, because an Add during Evaluate can reallocate the vector; the new
    // animator is then reached in this same pass.
    Animator* a = animators_[i];
    if (a && (a->updateMode == AnimatorUpdateMode::Fixed) == fixed) a->Evaluate(deltaTime);
  }
  animating_ = false;
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
}

void AnimationModule::Add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationModule::Remove(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  if (animating_) {
    *it = nullptr;
    // Erasing now would shift the later animators down and make the running loop skip one.
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

std::size_t AnimationModule::animatorCount() const {
  return std::size_t(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

namespace {
// The initialiser registers the module during static initialisation; the variable itself is never
// read.
[[maybe_unused]] const bool registered = [] {
  Runtime::RegisterModule(AnimationModule::kPriority, [] { return std::make_unique<AnimationModule>(); });
  return true;
}();
}  // namespace

}  // namespace engine
