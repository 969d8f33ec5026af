/*
 * Computes an element's size and its matrix into canvas space from the anchors, the pivot and the
 * object's Transform, then answers screen queries from those stored results. The parent must be
 * laid out first, since its matrix and rectangle are the inputs. Queries multiply by the canvas
 * scale to reach pixels and divide by it to come back.
 */
#include "engine/ui/rect_transform.h"

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

using engine::RectTransform;
BEDLAM_REGISTER_COMPONENT(RectTransform);

namespace engine {

void RectTransform::OnEnable() { Canvas::MarkStructureChanged(); }
void RectTransform::OnDisable() {
  Canvas::MarkStructureChanged();
  // With no canvas, ContainsScreenPoint answers false until the next Layout.
  canvas_ = nullptr;
}

void RectTransform::Layout(const glm::mat3& parentMatrix, const glm::vec2& parentMin, const glm::vec2& parentSize,
                           Canvas& canvas) {
  canvas_ = &canvas;
  // With anchors 0 and 1, a parent 200 wide and sizeDelta -20, the width is 180; with equal
  // anchors sizeDelta is the whole size.
  size_ = (anchorMax - anchorMin) * parentSize + sizeDelta;
  const glm::vec2 anchorPoint = parentMin + (anchorMin + (anchorMax - anchorMin) * pivot) * parentSize;
  const glm::vec2 at = anchorPoint + anchoredPosition;
  const Transform& t = transform();
  const float angle = glm::radians(t.localEulerAngles().z);
  const glm::vec3 scale = t.localScale();
  const float c = std::cos(angle), s = std::sin(angle);
  // Column-major: translate * rotate * scale.
  const glm::mat3 local(glm::vec3(c * scale.x, s * scale.x, 0.0f), glm::vec3(-s * scale.y, c * scale.y, 0.0f),
                        glm::vec3(at, 1.0f));
  canvasMatrix_ = parentMatrix * local;
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
  const float k = canvas_ ? canvas_->scaleFactor() : 1.0f;
  const glm::vec2 mn = rectMin(), mx = rectMin() + size_;
  const glm::vec2 local[4] = {mn, {mn.x, mx.y}, mx, {mx.x, mn.y}};
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(canvasMatrix_ * glm::vec3(local[i], 1.0f)) * k;
}

glm::vec2 RectTransform::ScreenCenter() const {
  const float k = canvas_ ? canvas_->scaleFactor() : 1.0f;
  return glm::vec2(canvasMatrix_ * glm::vec3(rectMin() + size_ * 0.5f, 1.0f)) * k;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screenPixels) const {
  if (!canvas_) return false;
  const float k = canvas_->scaleFactor();
  const float det = glm::determinant(canvasMatrix_);
  if (std::abs(det) < 1e-12f) return false;  // scaled to nothing
  // Testing in the element's own space lets one axis-aligned comparison serve turned and scaled
  // elements too; the edges count as inside.
  const glm::vec2 p = glm::vec2(glm::inverse(canvasMatrix_) * glm::vec3(screenPixels / k, 1.0f));
  const glm::vec2 mn = rectMin(), mx = rectMin() + size_;
  return p.x >= mn.x && p.y >= mn.y && p.x <= mx.x && p.y <= mx.y;
}

}  // namespace engine
