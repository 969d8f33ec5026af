#pragma once
// An animator controller: parameters and layered state machines, stored as a JSON asset:
//
//   { "asset": "AnimatorController",
//     "parameters": [ { "name": "Walk", "type": "Bool" },
//                     { "name": "WalkSpeed", "type": "Float", "default": 1 },
//                     { "name": "Laugh", "type": "Trigger" } ],
//     "layers": [ { "name": "Base", "defaultState": "Idle",
//       "states": [
//         { "name": "Idle", "clip": "anim/idle.json",
//           "transitions": [ { "to": "Walk", "conditions": [ { "parameter": "Walk", "mode": "If" } ], "duration": 0.2 } ] },
//         { "name": "Walk", "speedParameter": "WalkSpeed",
//           "blend": { "parameter": "WalkAnimation", "motions": [ { "clip": "anim/walk.json", "threshold": 0 },
//                                                                { "clip": "anim/high_step.json", "threshold": 1 } ] } } ],
//       "anyStateTransitions": [ { "to": "Laugh", "conditions": [ { "parameter": "Laugh", "mode": "If" } ] } ] } ] }
//
// A state plays one clip or a one-dimensional blend of clips by a float parameter; the clips of a
// blend share one normalised time. A transition fires when all its conditions hold and, if it has
// an "exitTime" (normalised), when the state's time passes that point (of any loop). "duration"
// is the cross-fade in seconds, "offset" the normalised time the next state starts at. Any-state
// transitions are checked first and never lead back into the playing state unless
// "canTransitionToSelf" says so. Conditions: "If"/"IfNot" on bools, "If" on triggers (consumed when
// the transition fires), "Greater"/"Less"/"Equals"/"NotEqual" against "threshold" on floats.
// Layer 0 is the base; a higher layer overrides the bones its clips animate by its "weight".
// A clip's float curve drives the float parameter of the same name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/content/fields.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array<std::pair<const char*, AnimatorParameterType>, 3> values{
      {{"Float", AnimatorParameterType::Float}, {"Bool", AnimatorParameterType::Bool}, {"Trigger", AnimatorParameterType::Trigger}}};
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr std::array<std::pair<const char*, AnimatorConditionMode>, 6> values{
      {{"If", AnimatorConditionMode::If},
       {"IfNot", AnimatorConditionMode::IfNot},
       {"Greater", AnimatorConditionMode::Greater},
       {"Less", AnimatorConditionMode::Less},
       {"Equals", AnimatorConditionMode::Equals},
       {"NotEqual", AnimatorConditionMode::NotEqual}}};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
  std::int32_t hash = 0;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("name", &AnimatorParameter::name);
    t.Field("type", &AnimatorParameter::type);
    t.Custom("default", &AnimatorParameter::ReadDefault);
  }

 private:
  static bool ReadDefault(AnimatorParameter& p, const json& j, ReadContext& ctx);
  friend class AnimatorController;
  bool defaultGiven_ = false;
  bool defaultIsBool_ = false;
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  int parameterIndex = -1;  // resolved at load

  template <class Table>
  static void Fields(Table& t) {
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.25f;  // seconds
  float offset = 0.0f;     // normalised start time of the next state
  bool canTransitionToSelf = false;
  int target = -1;  // resolved at load

  template <class Table>
  static void Fields(Table& t) {
    t.Field("to", &AnimatorTransition::to);
    t.Field("conditions", &AnimatorTransition::conditions);
    t.Custom("exitTime", [](AnimatorTransition& tr, const json& j, ReadContext& ctx) {
      if (j.is_null()) {
        tr.hasExitTime = false;
        return true;
      }
      tr.hasExitTime = ReadValue(j, tr.exitTime, ctx);
      return tr.hasExitTime;
    });
    t.Field("duration", &AnimatorTransition::duration);
    t.Field("offset", &AnimatorTransition::offset);
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  }
};

struct BlendMotion {
  AssetRef<AnimationClip> clip;
  float threshold = 0.0f;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("clip", &BlendMotion::clip);
    t.Field("threshold", &BlendMotion::threshold);
  }
};

struct BlendTree1D {
  std::string parameter;
  std::vector<BlendMotion> motions;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("parameter", &BlendTree1D::parameter);
    t.Field("motions", &BlendTree1D::motions);
  }
};

struct AnimatorState {
  std::string name;
  AssetRef<AnimationClip> clip;
  bool hasBlend = false;
  BlendTree1D blend;
  float speed = 1.0f;
  std::string speedParameter;
  std::vector<AnimatorTransition> transitions;

  // Resolved at load.
  std::int32_t hash = 0;
  int speedParameterIndex = -1;
  int blendParameterIndex = -1;
  struct Motion {
    int clip = -1;  // index into the controller's clip list
    float threshold = 0.0f;
  };
  std::vector<Motion> motions;  // one for a clip state, the blend's motions otherwise
  bool loop = false;            // whether the state's first clip loops

  template <class Table>
  static void Fields(Table& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("clip", &AnimatorState::clip);
    t.Custom("blend", [](AnimatorState& s, const json& j, ReadContext& ctx) {
      s.hasBlend = ReadValue(j, s.blend, ctx);
      return s.hasBlend;
    });
    t.Field("speed", &AnimatorState::speed);
    t.Field("speedParameter", &AnimatorState::speedParameter);
    t.Field("transitions", &AnimatorState::transitions);
  }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  bool ikPass = true;  // whether OnAnimatorIK is called for this layer
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  int defaultStateIndex = 0;  // resolved at load

  int FindState(std::int32_t hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i].hash == hash) return int(i);
    return -1;
  }

  template <class Table>
  static void Fields(Table& t) {
    t.Field("name", &AnimatorLayer::name);
    t.Field("weight", &AnimatorLayer::weight);
    t.Field("ikPass", &AnimatorLayer::ikPass);
    t.Field("defaultState", &AnimatorLayer::defaultState);
    t.Field("states", &AnimatorLayer::states);
    t.Field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
  }
};

class AnimatorController {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  // Every clip the states play, each once; states refer to them by index.
  std::vector<std::shared_ptr<AnimationClip>> clips;

  int FindParameter(std::int32_t hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
      if (parameters[i].hash == hash) return int(i);
    return -1;
  }
  int FindParameter(std::string_view name) const;
  // The state with this name hash in a layer, or -1.
  int FindState(int layer, std::int32_t hash) const;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("parameters", &AnimatorController::parameters)
        .Meaning("the values scripts set (floats, ints, bools, triggers) with their defaults");
    t.Field("layers", &AnimatorController::layers)
        .Meaning("the state machines, each with states and transitions, blended in order");
  }
  // Resolves names to indices and reports every inconsistency with its place in the file.
  void OnLoaded(ReadContext& ctx);

 private:
  int AddClip(const std::shared_ptr<AnimationClip>& clip);
  // The steps of OnLoaded, each reporting what it finds wrong.
  void ResolveParameters(ReadContext& ctx);
  void ResolveLayer(AnimatorLayer& layer, ReadContext& ctx);
  void ResolveState(AnimatorState& state, ReadContext& ctx);
  void ResolveBlend(AnimatorState& state, ReadContext& ctx);
  void ResolveDefaultState(AnimatorLayer& layer, ReadContext& ctx);
  void CheckCurveParameters(ReadContext& ctx);
  // The index of the Float parameter `name`, or -1 after an error at the member `member`.
  int FloatParameter(const std::string& name, const char* member, ReadContext& ctx);
  void ResolveTransitions(std::vector<AnimatorTransition>& transitions, const AnimatorLayer& layer, ReadContext& ctx);
};

}  // namespace engine
