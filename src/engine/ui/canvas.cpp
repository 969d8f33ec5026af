#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using engine::Canvas;
BEDLAM_REGISTER_COMPONENT(Canvas);

namespace engine {
namespace {
struct Registry {
  std::vector<Canvas*> enabled;
  std::vector<Canvas*> drawOrder;
  std::uint64_t structureVersion = 1;
  std::uint64_t orderedVersion = 0;
  std::uint64_t nextOrder = 1;
};
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

void Canvas::MarkStructureChanged() { ++R().structureVersion; }

float Canvas::scaleFactor() const {
  const float w = float(Screen::width()) / std::max(referenceResolution.x, 1.0f);
  const float h = float(Screen::height()) / std::max(referenceResolution.y, 1.0f);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(w, h);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
}

glm::vec2 Canvas::size() const { return glm::vec2(Screen::width(), Screen::height()) / scaleFactor(); }

void Canvas::OnEnable() {
  order_ = R().nextOrder++;
  R().enabled.push_back(this);
  MarkStructureChanged();
}

void Canvas::OnDisable() {
  std::erase(R().enabled, this);
  MarkStructureChanged();
  // Elements must not point at a canvas that may be about to go away.
  for (Entry& e : entries_) e.rect->DetachFromCanvas();
  entries_.clear();
  graphics_.clear();
  gatheredVersion_ = 0;
}

const std::vector<Canvas*>& Canvas::DrawOrder() {
  Registry& r = R();
  if (r.orderedVersion != r.structureVersion) {
    // Nesting is known only once every canvas exists; work it out when the structure changes.
    for (Canvas* c : r.enabled) {
      c->root_ = true;
      for (Transform* p = c->transform().parent(); p; p = p->parent())
        if (Canvas* above = p->gameObject().GetComponent<Canvas>()) {
          (void)above;
          c->root_ = false;
          break;
        }
    }
    r.orderedVersion = r.structureVersion;
  }
  r.drawOrder.clear();
  for (Canvas* c : r.enabled)
    if (c->root_) r.drawOrder.push_back(c);
  // Sort orders may change at any time; the list is short. Creation order breaks ties, so the
  // order is total and a plain sort (which, unlike a stable one, needs no buffer) gives it.
  std::sort(r.drawOrder.begin(), r.drawOrder.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->order_ < b->order_;
  });
  return r.drawOrder;
}

namespace {
std::uint64_t g_layoutPasses = 0;
}  // namespace

void Canvas::LayoutAll() {
  ++g_layoutPasses;
  for (Canvas* c : DrawOrder()) c->Layout();
}

std::uint64_t Canvas::layoutPasses() { return g_layoutPasses; }

void Canvas::GatherBelow(Transform& t, int parentEntry) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  if (Canvas* nested = go.GetComponent<Canvas>(); nested && nested != this && !nested->enabled()) return;
  int entry = parentEntry;
  if (RectTransform* rt = go.GetComponent<RectTransform>(); rt && rt->enabled()) {
    entries_.push_back({rt, parentEntry});
    entry = int(entries_.size()) - 1;
  }
  for (const auto& c : go.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) graphics_.push_back(g);
  for (Transform* child : t.children()) GatherBelow(*child, entry);
}

void Canvas::Gather() {
  entries_.clear();
  graphics_.clear();
  GatherBelow(transform(), -1);
  gatheredVersion_ = R().structureVersion;
}

void Canvas::Layout() {
  if (gatheredVersion_ != R().structureVersion) Gather();
  const glm::vec2 canvasSize = size();
  // The canvas rectangle: centred on its middle, like any element with a centre pivot.
  const glm::mat3 root(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(canvasSize * 0.5f, 1.0f));
  for (Entry& e : entries_) {
    if (e.parent < 0) {
      // An element on the canvas's own object covers the whole canvas.
      if (&e.rect->gameObject() == &gameObject()) {
        e.rect->Fill();
      }
      e.rect->Layout(root, -canvasSize * 0.5f, canvasSize, *this);
    } else {
      const RectTransform& p = *entries_[std::size_t(e.parent)].rect;
      e.rect->Layout(p.canvasMatrix(), p.rectMin(), p.size(), *this);
    }
  }
}

}  // namespace engine
