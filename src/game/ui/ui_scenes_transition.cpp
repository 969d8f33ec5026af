/*
 * Fades a cover image in, reloads the scene behind it and fades the image out afterwards.
 * ShowScreen raises fadeInOutActivated and chains the reload sequence to the end of its fade;
 * HideScreen goes the way back only while that flag is up. Both fades go through fadeTween_, so a
 * new one replaces the old.
 */
#include "game/ui/ui_scenes_transition.h"

#include "engine/content/registry.h"
#include "engine/runtime/runtime.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/core/morvask_extensions.h"
#include "game/effects/particles_pool_system.h"
#include "game/ui/ui_elements.h"
#include "game/ui/ui_manager.h"

namespace {
constexpr float kFadeSeconds = 0.2f;
}

engine::Tween UI_ScenesTransition::FadeTo(float alpha) {
  engine::Image* cover = fadeInOutImage.get();
  // A fade still running from before (a reload asked for during the uncover) gives way.
  fadeTween_.Kill();
  fadeTween_ = engine::Tweens::Alpha([cover] { return cover->color; }, [cover](glm::vec4 c) { cover->color = c; },
                                     alpha, kFadeSeconds)
                   .SetEase(engine::Ease::InQuad)
                   .SetTarget(*cover);
  return fadeTween_;
}

void UI_ScenesTransition::ShowScreen() {
  fadeInOutActivated = true;
  ui_elements::SetActive(fadeInOutImage, true);
  if (_canvas) _canvas->SetEnabled(true);
  engine::Ref<UI_ScenesTransition> self(this);
  auto reload = [self] {
    // The callback runs after the fade, so it holds a Ref and tests it before touching the
    // component.
    if (self) engine::Sequences::Start(self->_WaitFrameAndReload(), engine::SequenceStep::Frame);
  };
  // With no image there is nothing to wait for, but the reload must still happen.
  if (!fadeInOutImage) {
    reload();
    return;
  }
  FadeTo(1.0f).OnComplete(reload);
}

engine::Sequence UI_ScenesTransition::_WaitFrameAndReload() {
  co_await engine::NextStep();
  // The UI outlives the reload, so its screens are reset here first; this screen's own ResetScreen
  // is empty and leaves the cover up.
  if (UIManager::Instance) UIManager::Instance->ResetAllScreens();
  if (ParticlesPoolSystem::Instance) ParticlesPoolSystem::Instance->DisableLoopedParticles();
  if (engine::Runtime* runtime = engine::Runtime::TryGet()) runtime->ReloadScene();
}

void UI_ScenesTransition::HideScreen() {
  // Clearing the flag makes a second call, or a scene start without a cover-up, do nothing.
  if (!fadeInOutActivated) return;
  fadeInOutActivated = false;
  if (_canvas) _canvas->SetEnabled(true);
  if (!fadeInOutImage) {
    if (_canvas) _canvas->SetEnabled(false);
    return;
  }
  ui_elements::SetActive(fadeInOutImage, true);
  // Starts from full cover even if the fade-in was cut short at, say, 0.6.
  Morvask::Extensions::SetAlpha(*fadeInOutImage, 1.0f);
  engine::Ref<UI_ScenesTransition> self(this);
  FadeTo(0.0f).OnComplete([self] {
    if (!self) return;
    ui_elements::SetActive(self->fadeInOutImage, false);
    if (self->_canvas) self->_canvas->SetEnabled(false);
  });
}

BEDLAM_REGISTER_COMPONENT(UI_ScenesTransition);
