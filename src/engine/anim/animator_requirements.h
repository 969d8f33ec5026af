#pragma once
// What the game's code expects of its animator controllers, written down as content so that
// `bedlam --check-content` catches a renamed parameter or state before the game meets it:
//
//   { "asset": "AnimatorRequirements", "controllers": [
//       { "controller": "anim/walk_controller.json",
//         "parameters": [ { "name": "Moving", "type": "Bool" }, { "name": "Speed", "type": "Float" } ],
//         "states": [ "Idle" ], "curves": [ "FootDown" ] } ] }
//
// Each listed parameter must exist with that type, each state in some layer, and each curve in
// some clip of the controller, with a Float parameter of its name for it to drive.
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

struct RequiredParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("name", &RequiredParameter::name);
    t.Field("type", &RequiredParameter::type);
  }
};

struct ControllerRequirements {
  AssetRef<AnimatorController> controller;
  std::vector<RequiredParameter> parameters;
  std::vector<std::string> states;
  std::vector<std::string> curves;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("controller", &ControllerRequirements::controller);
    t.Field("parameters", &ControllerRequirements::parameters);
    t.Field("states", &ControllerRequirements::states);
    t.Field("curves", &ControllerRequirements::curves);
  }
};

class AnimatorRequirements {
 public:
  std::vector<ControllerRequirements> controllers;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("controllers", &AnimatorRequirements::controllers)
        .Meaning("per controller, the states and parameters the game's code needs");
  }
  // Reports every listed name the controllers lack.
  void OnLoaded(ReadContext& ctx);
};

}  // namespace engine
