#pragma once
// The physics settings of a scene, set in its template: a fresh scene starts from the defaults
// (see PhysicsWorld) and this component, when the scene has one, applies its values as soon as
// it wakes.
//
//   { "type": "PhysicsSettings", "gravity": [0, -9.81, 0], "queriesHitTriggers": true,
//     "substeps": 2, "solverIterations": 10, "ignoreLayerCollisions": [[10, 10], [4, 8]] }
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace engine {

class PhysicsSettings : public Component {
 public:
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  int substeps = 2;
  int solverIterations = 10;
  // Pairs of layers that neither collide nor trigger.
  std::vector<std::array<int, 2>> ignoreLayerCollisions;

  // Writes the values into the live physics world.
  void Apply() const;
  void Awake() override { Apply(); }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("gravity", &PhysicsSettings::gravity).Unit("m/s²").Meaning("the pull of gravity on every body");
    t.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
        .Meaning("true: rays and overlap tests also find trigger colliders");
    t.Custom("substeps", [](PhysicsSettings& s, const json& j, ReadContext& ctx) {
      return ReadRange(j, s.substeps, 1, 64, "1 to 64 substeps", ctx);
    }).Meaning("physics steps within each fixed step; more is steadier and costs more");
    t.Custom("solverIterations", [](PhysicsSettings& s, const json& j, ReadContext& ctx) {
      return ReadRange(j, s.solverIterations, 1, 255, "1 to 255 solver iterations", ctx);
    }).Meaning("the solver passes of the whole world a step; more is stiffer and costs more");
    t.Custom("ignoreLayerCollisions", [](PhysicsSettings& s, const json& j, ReadContext& ctx) {
      if (!ReadValue(j, s.ignoreLayerCollisions, ctx)) return false;
      for (std::size_t i = 0; i < s.ignoreLayerCollisions.size(); ++i) {
        for (int layer : s.ignoreLayerCollisions[i]) {
          if (layer < 0 || layer > 31) {
            auto scope = ctx.At(i);
            ctx.Error("a pair of layers from 0 to 31", j[i]);
            return false;
          }
        }
      }
      return true;
    }).Meaning("pairs of layers that neither collide nor trigger");
    t.Writes("substeps", &PhysicsSettings::substeps);
    t.Writes("solverIterations", &PhysicsSettings::solverIterations);
    t.Writes("ignoreLayerCollisions", &PhysicsSettings::ignoreLayerCollisions);
  }

 private:
  static bool ReadRange(const json& j, int& out, int lo, int hi, const char* expected, ReadContext& ctx) {
    int value = 0;
    if (!ReadValue(j, value, ctx)) return false;
    if (value < lo || value > hi) {
      ctx.Error(expected, j);
      return false;
    }
    out = value;
    return true;
  }
};

}  // namespace engine
