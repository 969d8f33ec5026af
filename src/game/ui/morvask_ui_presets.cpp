/*
 * Builds the scale and alpha tweens that screens play on their elements. The show presets write
 * the starting value themselves and then start the tween, while the hide presets run from whatever
 * value the element has. Both shrink-outs go through ShrinkOut and both fades through AlphaTween.
 * Completion steps that touch the element hold a Ref and test it, because the element can be
 * destroyed while the tween is running.
 */
#include "game/ui/morvask_ui_presets.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/morvask_extensions.h"

using engine::Ease;
using engine::Tween;
using engine::Tweens;

namespace Morvask::Extensions {
namespace {

constexpr float kShowSeconds = 0.3f;
constexpr float kHideSeconds = 0.25f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kLoopIntroScale = 1.05f;
constexpr float kLoopLowScale = 0.95f;
constexpr float kLoopSecondsEachWay = 0.5f;
constexpr float kBounceScale = 1.1f;
constexpr float kBounceSecondsEachWay = 0.2f;

void SetScale(engine::RectTransform& rect, float scale) { rect.transform().SetLocalScale(glm::vec3(scale)); }

// The image's alpha through its colour; the tween is named after the image so that it ends
// quietly if the image goes away first.
Tween AlphaTween(engine::Image& image, float to, float seconds) {
  // The getter and setter use this bare pointer without a check, so they depend on the SetTarget
  // call below.
  engine::Image* target = &image;
  return Tweens::Alpha([target] { return target->color; }, [target](glm::vec4 c) { target->color = c; }, to,
                       seconds)
      .SetTarget(image);
}

Tween ShrinkOut(engine::RectTransform& rect, HiddenCallback afterHidden) {
  engine::Ref<engine::RectTransform> element(rect);
  return Tweens::Scale(rect.transform(), 0.0f, kHideSeconds)
      .SetEase(Ease::InBack)
      .OnComplete([element, afterHidden = std::move(afterHidden)] {
        // The object goes inactive before the callback runs, so a callback that activates it again
        // has the last word. The scale stays at 0 until a show preset or the caller changes it.
        if (element) element->gameObject().SetActive(false);
        if (afterHidden) afterHidden();
      });
}

}  // namespace

Tween ShowObjectAnimation(engine::RectTransform& _rectTransform) {
  SetScale(_rectTransform, 0.0f);
  return Tweens::Scale(_rectTransform.transform(), 1.0f, kShowSeconds).SetEase(Ease::OutBack);
}

Tween ShowObjectAnimation(engine::Image& _image) {
  // Must be read before the alpha is zeroed, or the fade would run from 0 to 0. If an earlier fade
  // was killed at alpha 0.4, this one ends at 0.4.
  const float target = _image.color.a;
  SetAlpha(_image, 0.0f);
  return AlphaTween(_image, target, kFadeSeconds).SetEase(Ease::Linear);
}

void ShowObjectWithLoopBounceAnimation(engine::RectTransform& _rectTransform,
                                       std::function<void(Tween)> returnTween) {
  SetScale(_rectTransform, 0.0f);
  engine::Ref<engine::RectTransform> element(_rectTransform);
  const Tween intro = Tweens::Scale(_rectTransform.transform(), kLoopIntroScale, kShowSeconds)
                          .SetEase(Ease::OutBack)
                          .OnComplete([element, returnTween] {
                            if (!element) return;
                            // The yoyo swings between the scale it starts from and 0.95, so the
                            // start is pinned to 1.05 here.
                            SetScale(*element, kLoopIntroScale);
                            // With -1 loops this tween has no end of its own; the caller stops it
                            // through the handle passed on below.
                            const Tween loop = Tweens::Scale(element->transform(), kLoopLowScale, kLoopSecondsEachWay)
                                                   .SetLoops(-1, engine::LoopType::Yoyo);
                            if (returnTween) returnTween(loop);
                          });
  if (returnTween) returnTween(intro);
}

Tween OnceBounceObjectAnimation(engine::RectTransform& _rectTransform) {
  SetScale(_rectTransform, 1.0f);
  // Two yoyo loops make one trip out and one back, 1 to 1.1 to 1 in 0.4 s. An odd count would
  // leave the element at 1.1.
  return Tweens::Scale(_rectTransform.transform(), kBounceScale, kBounceSecondsEachWay)
      .SetEase(Ease::Linear)
      .SetLoops(2, engine::LoopType::Yoyo);
}

Tween HideObjectAnimation(engine::RectTransform& _rectTransform) { return ShrinkOut(_rectTransform, nullptr); }

Tween HideObjectAnimation(engine::Image& _image, HiddenCallback onCompleteCallback) {
  return AlphaTween(_image, 0.0f, kFadeSeconds)
      .SetEase(Ease::Linear)
      .OnComplete([onCompleteCallback = std::move(onCompleteCallback)] {
        if (onCompleteCallback) onCompleteCallback();
      });
}

Tween HideObjectAnimation(engine::RectTransform& _rectTransform, HiddenCallback onCompleteCallback) {
  return ShrinkOut(_rectTransform, std::move(onCompleteCallback));
}

}  // namespace Morvask::Extensions
