#pragma once
// The animations every screen uses for its elements: pop in, fade in, pop in and keep breathing,
// one bounce, shrink out, fade out. Each starts a tween on an element's local scale (all three
// axes alike) or on an image's alpha, from the value it has when the tween starts, on the frame
// step, and returns the tween (or hands it to a callback) so the screen can kill it before it
// starts another one on the same element. None is linked to the element's lifetime; a tween
// whose element is destroyed ends quietly. A killed tween never runs its completion step: a
// shrink-out killed half-way leaves the element active and partly shrunk, its callback uncalled.
// The presets never activate an element: screens activate it first, then start the show preset.
#include <functional>

#include "engine/core/inline_function.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Morvask::Extensions {

// What a hide preset calls once the element is hidden: small enough to ride inside the tween's own
// completion callback beside a reference to the element (a Ref or two of its own).
using HiddenCallback = engine::InlineFunction<void(), 40>;

// Pop in: scale set to 0, then to 1 over 0.3 s, OutBack.
engine::Tween ShowObjectAnimation(engine::RectTransform& _rectTransform);
// Fade in to the alpha the image has now: alpha set to 0, then back to it over 0.3 s, Linear.
// An image at alpha 0 therefore stays invisible; callers wanting a full fade set alpha 1 first.
engine::Tween ShowObjectAnimation(engine::Image& _image);
// Pop in to 1.05 over 0.3 s (OutBack), then breathe between 1.05 and 0.95 forever, 0.5 s each
// way, with the library's default ease. The intro tween is handed to `returnTween` at once and
// the loop tween when the intro completes, so the caller always holds the running one.
void ShowObjectWithLoopBounceAnimation(engine::RectTransform& _rectTransform,
                                       std::function<void(engine::Tween)> returnTween);
// One bounce: scale set to 1, out to 1.1 and back over 0.2 s each way, Linear.
engine::Tween OnceBounceObjectAnimation(engine::RectTransform& _rectTransform);
// Shrink out: scale to 0 over 0.25 s, InBack; then the element's object goes inactive.
engine::Tween HideObjectAnimation(engine::RectTransform& _rectTransform);
// Fade out: alpha to 0 over 0.3 s, Linear; then the callback (if any). The object stays active.
engine::Tween HideObjectAnimation(engine::Image& _image, HiddenCallback onCompleteCallback);
// Shrink out, then the element's object goes inactive, then the callback (if any).
engine::Tween HideObjectAnimation(engine::RectTransform& _rectTransform, HiddenCallback onCompleteCallback);

}  // namespace Morvask::Extensions
