// The content checker's checks of meaning: content that loads cleanly but cannot play as a level
// designer meant it. A standard level needs a finish, a bed, carriers, and water where a full
// gauge throws the victim; a level's colour preset must exist; a car should wait longer than a
// stopped team needs to cross behind it, and longer than its runs out of view take.
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/content/template.h"
#include "engine/physics/collider.h"
#include "engine/runtime/check_content.h"
#include "game/characters/car.h"
#include "game/characters/player.h"
#include "game/characters/stratcher.h"
#include "game/level/standard_level_logic.h"
#include "game/water/water_trigger.h"

namespace {

// Where a full gauge throws the victim with the shipped settings: this far to the left (-x) of
// the bed as it stands at the finish line (measured with the autoplay bot).
constexpr float kFullThrowNearest = 3.2f;
constexpr float kFullThrowFarthest = 5.2f;
// A player who stops for a car needs about this long to cross its lane behind it.
constexpr float kCrossingSeconds = 4.0f;
constexpr const char* kSettingsPath = "settings/gameplay_settings.json";

// Where a component's field was written: an override's place when one set it, else the
// component's own place (the component itself when the field is left at its default).
void PointAtField(engine::ReadContext& ctx, const engine::json& component, const char* field) {
  const auto at = component.find("$at");
  if (at != component.end() && at->is_object() && at->contains(field) && (*at)[field].is_array() &&
      (*at)[field].size() == 2) {
    ctx.SetLocation((*at)[field][0].get<std::string>(), (*at)[field][1].get<std::string>());
    return;
  }
  const std::string pointer = engine::TextMember(component, "$pointer");
  ctx.SetLocation(engine::TextMember(component, "$file"), component.contains(field) ? pointer + "/" + field : pointer);
}

// Every component of a type in the expanded tree, depth first.
void ComponentsOfType(const engine::json& node, const char* type, std::vector<const engine::json*>& out) {
  if (!node.is_object()) return;
  if (const auto c = node.find("components"); c != node.end() && c->is_array())
    for (const auto& component : *c)
      if (engine::TextMember(component, "type") == type) out.push_back(&component);
  if (const auto children = node.find("children"); children != node.end() && children->is_array())
    for (const auto& child : *children) ComponentsOfType(child, type, out);
}

engine::GameObject* FindTagged(engine::GameObject& object, const std::string& tag) {
  if (object.tag() == tag) return &object;
  for (engine::Transform* child : object.transform().children())
    if (engine::GameObject* found = FindTagged(child->gameObject(), tag)) return found;
  return nullptr;
}

// The expanded node of `object`, found by the names on its way from the root.
const engine::json* NodeOf(const engine::json& rootNode, engine::GameObject& root, engine::GameObject& object) {
  std::vector<engine::Transform*> way;
  for (engine::Transform* t = &object.transform(); t && t != &root.transform(); t = t->parent()) way.push_back(t);
  const engine::json* node = &rootNode;
  for (auto it = way.rbegin(); it != way.rend() && node; ++it) {
    const engine::json* next = nullptr;
    if (const auto children = node->find("children"); children != node->end() && children->is_array())
      for (const auto& child : *children)
        if (engine::TextMember(child, "name") == (*it)->gameObject().name()) {
          next = &child;
          break;
        }
    node = next;
  }
  return node;
}

// Where the level placed `object`: the nearest transform on its way up that the level's own file
// wrote (a placement or an override), else the level's child that holds it.
void PointAtPlacement(engine::ReadContext& ctx, const engine::Template& source, engine::GameObject& root,
                      engine::GameObject& object) {
  for (engine::Transform* t = &object.transform(); t && t != &root.transform(); t = t->parent()) {
    const engine::json* node = NodeOf(source.root(), root, t->gameObject());
    if (!node) continue;
    const auto at = node->find("$at");
    if (at == node->end() || !at->is_object() || !at->contains("transform")) continue;
    const engine::json& where = (*at)["transform"];
    if (where.is_array() && where.size() == 2 && where[0] == source.path()) {
      ctx.SetLocation(source.path(), where[1].get<std::string>());
      return;
    }
  }
  engine::Transform* t = &object.transform();
  while (t->parent() && t->parent() != &root.transform()) t = t->parent();
  const auto& children = root.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i] == t) ctx.SetLocation(source.path(), "/children/" + std::to_string(i));
}

void CheckStandardLevel(const engine::Template& source, engine::GameObject& root, engine::ReadContext& ctx) {
  ctx.SetLocation(source.path(), "");
  engine::GameObject* finish = FindTagged(root, "Finish");
  if (!finish) ctx.ErrorText("a standard level with a finish line (an object tagged \"Finish\")", "none");
  Stratcher* bed = root.GetComponentInChildren<Stratcher>(true);
  if (!bed) ctx.ErrorText("a standard level with a bed (a Stratcher)", "none");
  std::vector<Player*> carriers;
  root.GetComponentsInChildren(carriers, true);
  if (carriers.empty()) ctx.ErrorText("a standard level with carriers (Player components)", "none");
  std::vector<WaterTrigger*> waters;
  root.GetComponentsInChildren(waters, true);
  if (waters.empty()) {
    ctx.ErrorText("a standard level with water to throw the victim into (a WaterTrigger)", "none");
    return;
  }
  if (!finish || !bed) return;
  // Where a full gauge lands the victim: a band to the left of the bed, level with the finish.
  const float x = bed->transform().position().x, z = finish->transform().position().z;
  const float nearest = x - kFullThrowNearest, farthest = x - kFullThrowFarthest;
  int covered = 0;
  const engine::Collider* nearestWater = nullptr;
  for (float landing : {nearest, (nearest + farthest) / 2.0f, farthest}) {
    for (WaterTrigger* water : waters) {
      const auto* volume = water->gameObject().GetComponent<engine::Collider>();
      if (!volume) continue;
      nearestWater = nearestWater ? nearestWater : volume;
      const engine::Bounds b = volume->bounds();
      if (landing >= b.min().x && landing <= b.max().x && z >= b.min().z && z <= b.max().z) {
        ++covered;
        break;
      }
    }
  }
  if (covered == 3) return;
  std::string where = "no collider on the water";
  if (nearestWater) {
    const engine::Bounds b = nearestWater->bounds();
    where = fmt::format("water from x {:.1f} to {:.1f} and z {:.1f} to {:.1f}", b.min().x, b.max().x, b.min().z, b.max().z);
    PointAtPlacement(ctx, source, root, nearestWater->gameObject());
  }
  const std::string expected = fmt::format(
      "water where a full gauge throws the victim: x {:.1f} to {:.1f} at the finish line's z {:.1f} ({} to {} units "
      "left of the bed)", farthest, nearest, z, kFullThrowNearest, kFullThrowFarthest);
  if (covered == 0)
    ctx.ErrorText(expected, where);
  else
    ctx.WarningText(expected, where + ", which covers only part of it");
}

// The settings' presets are counted from the file itself: loading the asset here would put it,
// and the levels it lists, in the asset cache before the checker reaches them and hide their
// errors.
void CheckColourPreset(const engine::Template& source, const LevelLogic& logic, engine::ReadContext& ctx) {
  std::vector<engine::ContentError> ignored;
  engine::ReadContext settingsCtx(ignored, kSettingsPath);
  engine::json settings;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(engine::Content::FullPath(kSettingsPath), ec) ||
      !engine::ReadJsonFile(kSettingsPath, settings, settingsCtx) || !settings.is_object() ||
      !settings.contains("sceneColors") || !settings["sceneColors"].is_array())
    return;
  const int presets = int(settings["sceneColors"].size());
  if (logic.colorSchemeIndex >= 0 && logic.colorSchemeIndex < presets) return;
  // The level logic on the root, where its index was written.
  for (const auto& component : source.root().value("components", engine::json::array())) {
    if (!component.is_object() || (!component.contains("colorSchemeIndex") && !component.contains("$at"))) continue;
    PointAtField(ctx, component, "colorSchemeIndex");
    break;
  }
  ctx.ErrorText(fmt::format("the index of a colour preset of {} (0 to {})", kSettingsPath, presets - 1),
                fmt::format("{}", logic.colorSchemeIndex));
}

void CheckCarWaits(const engine::Template& source, engine::ReadContext& ctx) {
  std::vector<const engine::json*> cars;
  ComponentsOfType(source.root(), "Car", cars);
  for (const engine::json* car : cars) {
    float shortest = Car().startDelay.x;
    if (const auto delay = car->find("startDelay"); delay != car->end()) {
      if (!delay->is_array() || delay->empty() || !(*delay)[0].is_number()) continue;
      shortest = (*delay)[0].get<float>();
    }
    // Out of view the car keeps the beat of its waits by driving its runs within them: runs that
    // take longer than the shortest wait cannot fit.
    auto number = [&](const char* field, float fallback) {
      const auto it = car->find(field);
      return it != car->end() && it->is_number() ? it->get<float>() : fallback;
    };
    Car runs;
    runs.forwardSpeed = number("forwardSpeed", runs.forwardSpeed);
    runs.forwardMaxSpeed = number("forwardMaxSpeed", runs.forwardMaxSpeed);
    runs.runIn = number("runIn", 0.0f);
    runs.runOut = number("runOut", 0.0f);
    if (const double outOfView = runs.CruiseSeconds(runs.runIn + runs.runOut); outOfView > shortest) {
      PointAtField(ctx, *car, "runOut");
      ctx.WarningText(fmt::format("runs out of view (runIn, runOut) shorter than the car's shortest wait ({:.2f} s) "
                                  "at its cruising speed", shortest),
                      fmt::format("{:.2f} s", outOfView));
    }
    if (shortest >= kCrossingSeconds) continue;
    PointAtField(ctx, *car, "startDelay");
    ctx.WarningText(fmt::format("a car's shortest wait (startDelay) of at least {:.1f} s, the time a stopped team "
                                "needs to cross behind it", kCrossingSeconds),
                    fmt::format("{:.2f} s", shortest));
  }
}

[[maybe_unused]] const bool registered = [] {
  engine::AddTemplateCheck([](const engine::Template& source, engine::GameObject& root, engine::ReadContext& ctx) {
    const LevelLogic* logic = root.GetComponent<LevelLogic>();
    if (!logic) return;
    CheckColourPreset(source, *logic, ctx);
    if (!root.GetComponent<StandardLevelLogic>()) return;
    CheckStandardLevel(source, root, ctx);
    CheckCarWaits(source, ctx);
  });
  return true;
}();

}  // namespace
