/*
 * Turns the names in a loaded controller into indices and hashes, and reports each mismatch to the
 * read context together with its place in the JSON. OnLoaded drives the work: parameters first,
 * then each layer's states, default state and transitions, and last the clip curves. The order
 * matters, since lookups compare hashes that earlier steps store, and the curve check reads the
 * clip list that the states fill. An error seldom stops the pass, so one load can report many of
 * them.
 */
#include "engine/anim/animator_controller.h"

#include <set>

#include "engine/content/json_asset.h"
#include "engine/core/hash.h"

namespace engine {
namespace {

const char* TypeName(AnimatorParameterType type) { return EnumName(type); }

// A Float accepts every mode except the two bool tests. A condition that leaves out its mode keeps
// the default If, so it fits a Bool or Trigger but is rejected for a Float.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
    case AnimatorParameterType::Trigger:
      return mode == AnimatorConditionMode::If;
    case AnimatorParameterType::Float:
      return mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot;
  }
  return false;
}

const char* ModesFor(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "\"If\" or \"IfNot\"";
    case AnimatorParameterType::Trigger:
      return "\"If\"";
    case AnimatorParameterType::Float:
      return "\"Greater\", \"Less\", \"Equals\" or \"NotEqual\"";
  }
  return "";
}

}  // namespace

// Runs while the JSON is read and only records which kind of value was found. Whether that kind
// suits the parameter's type is checked later, in ResolveParameters.
bool AnimatorParameter::ReadDefault(AnimatorParameter& p, const json& j, ReadContext& ctx) {
  if (j.is_boolean()) {
    p.defaultBool = j.get<bool>();
    p.defaultIsBool_ = true;
  } else if (j.is_number()) {
    if (!ReadValue(j, p.defaultFloat, ctx)) return false;
    p.defaultIsBool_ = false;
  } else {
    ctx.Error("true or false (bools and triggers), or a number (floats)", j);
    return false;
  }
  // Set only after a successful read, so a default that failed here is not reported a second time
  // as a type mismatch.
  p.defaultGiven_ = true;
  return true;
}

int AnimatorController::FindParameter(std::string_view name) const { return FindParameter(AnimatorHash(name)); }

// Returns -1 both for a layer out of range and for an unknown hash, so callers need no range check
// of their own.
int AnimatorController::FindState(int layer, std::int32_t hash) const {
  if (layer < 0 || layer >= int(layers.size())) return -1;
  return layers[std::size_t(layer)].FindState(hash);
}

// Clips are matched by pointer, not by content. With clips A and B listed, adding B again returns
// 1 and adding C appends it and returns 2. Entries are only appended, so indices already stored in
// states stay valid.
int AnimatorController::AddClip(const std::shared_ptr<AnimationClip>& clip) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i] == clip) return int(i);
  clips.push_back(clip);
  return int(clips.size()) - 1;
}

// Needs the hashes of all states and parameters to be set already. The named scope objects live
// until their block ends, so nested ones build up a place such as layers, 0, states, 1,
// transitions, 0, to.
void AnimatorController::ResolveTransitions(std::vector<AnimatorTransition>& transitions, const AnimatorLayer& layer,
                                            ReadContext& ctx) {
  for (std::size_t t = 0; t < transitions.size(); ++t) {
    auto scope = ctx.At(t);
    AnimatorTransition& tr = transitions[t];
    tr.target = layer.FindState(AnimatorHash(tr.to));
    // An unnamed state gets a hash too, so an empty target could match one; the emptiness test
    // rejects that case separately.
    if (tr.target < 0 || tr.to.empty()) {
      auto toScope = ctx.At("to");
      ctx.ErrorText("the name of a state of layer \"" + layer.name + "\"", DescribeJson(tr.to));
    }
    if (!tr.hasExitTime && tr.conditions.empty())
      ctx.ErrorText("a transition with an \"exitTime\" or at least one condition", "neither");
    // Written as a negated comparison so that NaN fails as well as negative values.
    if (tr.hasExitTime && !(tr.exitTime >= 0.0f)) {
      auto exitScope = ctx.At("exitTime");
      ctx.ErrorText("a normalised exit time of 0 or more", DescribeJson(tr.exitTime));
    }
    if (!(tr.duration >= 0.0f)) {
      auto durationScope = ctx.At("duration");
      ctx.ErrorText("a cross-fade of 0 seconds or more", DescribeJson(tr.duration));
    }
    auto conditionsScope = ctx.At("conditions");
    for (std::size_t c = 0; c < tr.conditions.size(); ++c) {
      auto conditionScope = ctx.At(c);
      AnimatorCondition& cond = tr.conditions[c];
      cond.parameterIndex = FindParameter(cond.parameter);
      if (cond.parameterIndex < 0 || cond.parameter.empty()) {
        auto parameterScope = ctx.At("parameter");
        ctx.ErrorText("the name of a parameter of this controller", DescribeJson(cond.parameter));
        // The index may be -1 here, and the type lookup below would use it to index the
        // parameters.
        continue;
      }
      const AnimatorParameterType type = parameters[std::size_t(cond.parameterIndex)].type;
      if (!ModeFits(cond.mode, type)) {
        auto modeScope = ctx.At("mode");
        ctx.ErrorText(std::string(ModesFor(type)) + " for the " + TypeName(type) + " \"" + cond.parameter + "\"",
                      std::string("\"") + EnumName(cond.mode) + "\"");
      }
    }
  }
}

void AnimatorController::OnLoaded(ReadContext& ctx) {
  ResolveParameters(ctx);
  // Stays open through the curve check at the end, which is why those errors are placed under the
  // layers.
  auto layersScope = ctx.At("layers");
  if (layers.empty()) {
    ctx.ErrorText("at least one layer", "none");
    return;
  }
  for (std::size_t l = 0; l < layers.size(); ++l) {
    auto layerScope = ctx.At(l);
    ResolveLayer(layers[l], ctx);
  }
  CheckCurveParameters(ctx);  // reported at the layers, whose states name the clips
}

// Every parameter has a name of its own and a default of its type.
void AnimatorController::ResolveParameters(ReadContext& ctx) {
  auto scope = ctx.At("parameters");
  std::set<std::string> names;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    auto paramScope = ctx.At(i);
    AnimatorParameter& p = parameters[i];
    p.hash = AnimatorHash(p.name);
    if (p.name.empty()) {
      auto nameScope = ctx.At("name");
      ctx.ErrorText("a parameter name", "none");
    } else if (!names.insert(p.name).second) {
      auto nameScope = ctx.At("name");
      ctx.ErrorText("a name no other parameter has", "\"" + p.name + "\" again");
    }
    // Compares the kind of default given with the kind the type needs. A Trigger with default 1
    // has false on the left and true on the right, so it is reported; a Float with default 1 has
    // false on both sides and passes.
    if (p.defaultGiven_ && p.defaultIsBool_ != (p.type != AnimatorParameterType::Float)) {
      auto defaultScope = ctx.At("default");
      ctx.ErrorText(p.type == AnimatorParameterType::Float ? "a number for a Float" : "true or false for a Bool or Trigger",
                    p.defaultIsBool_ ? "a bool" : "a number");
    }
  }
}

// A layer's states (each named once), its default state and every transition.
void AnimatorController::ResolveLayer(AnimatorLayer& layer, ReadContext& ctx) {
  if (layer.states.empty()) {
    auto statesScope = ctx.At("states");
    ctx.ErrorText("at least one state", "none");
    return;
  }
  {
    auto statesScope = ctx.At("states");
    std::set<std::string> names;
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      auto stateScope = ctx.At(s);
      AnimatorState& state = layer.states[s];
      if (state.name.empty()) {
        ctx.ErrorText("a state with a \"name\"", "none");
      } else if (!names.insert(state.name).second) {
        auto nameScope = ctx.At("name");
        ctx.ErrorText("a name no other state of the layer has", "\"" + state.name + "\" again");
      }
      ResolveState(state, ctx);
    }
  }
  ResolveDefaultState(layer, ctx);
  {
    auto statesScope = ctx.At("states");
    // A second pass over the states, because a transition may lead to a state listed later, whose
    // hash is only known once the first loop has finished.
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      auto stateScope = ctx.At(s);
      auto transitionsScope = ctx.At("transitions");
      ResolveTransitions(layer.states[s].transitions, layer, ctx);
    }
  }
  auto anyScope = ctx.At("anyStateTransitions");
  ResolveTransitions(layer.anyStateTransitions, layer, ctx);
}

// A state's speed parameter and what it plays: one clip, or a blend of clips.
void AnimatorController::ResolveState(AnimatorState& state, ReadContext& ctx) {
  state.hash = AnimatorHash(state.name);
  if (!state.speedParameter.empty()) state.speedParameterIndex = FloatParameter(state.speedParameter, "speedParameter", ctx);
  state.motions.clear();
  const bool hasClip = !state.clip.path().empty();
  // Equal flags mean that both sources were given or neither was. The clip counts as given by its
  // path, so one that was named but did not load is not reported as missing.
  if (hasClip == state.hasBlend) {
    ctx.ErrorText("a state with either a \"clip\" or a \"blend\"", state.hasBlend ? "both" : "neither");
  } else if (hasClip) {
    if (state.clip) state.motions.push_back({AddClip(state.clip.shared()), 0.0f});  // else reported already
  } else {
    ResolveBlend(state, ctx);
  }
  // The first motion decides looping for the whole state, including a blend of several clips.
  if (!state.motions.empty()) state.loop = clips[std::size_t(state.motions.front().clip)]->loop;
}

// A blend's Float parameter and its motions, in rising thresholds.
void AnimatorController::ResolveBlend(AnimatorState& state, ReadContext& ctx) {
  auto blendScope = ctx.At("blend");
  state.blendParameterIndex = FloatParameter(state.blend.parameter, "parameter", ctx);
  auto motionsScope = ctx.At("motions");
  if (state.blend.motions.empty()) ctx.ErrorText("at least one motion", "none");
  for (std::size_t m = 0; m < state.blend.motions.size(); ++m) {
    auto motionScope = ctx.At(m);
    const BlendMotion& motion = state.blend.motions[m];
    if (!motion.clip) {
      if (motion.clip.path().empty()) ctx.ErrorText("a motion with a \"clip\"", "none");
      // Skipped motions leave no gap, so positions in the resolved list can differ from those in
      // the blend's own list.
      continue;
    }
    // The comparison is strict: thresholds 0, 0.5, 1 pass, while 0, 0 is an error at the second
    // motion.
    if (m > 0 && !(motion.threshold > state.blend.motions[m - 1].threshold)) {
      auto thresholdScope = ctx.At("threshold");
      ctx.ErrorText("a threshold above the previous motion's", DescribeJson(motion.threshold));
    }
    state.motions.push_back({AddClip(motion.clip.shared()), motion.threshold});
  }
}

// A parameter that exists with another type gives the same error and -1 as an unknown name.
int AnimatorController::FloatParameter(const std::string& name, const char* member, ReadContext& ctx) {
  const int index = FindParameter(name);
  if (index >= 0 && parameters[std::size_t(index)].type == AnimatorParameterType::Float) return index;
  auto scope = ctx.At(member);
  ctx.ErrorText("the name of a Float parameter", DescribeJson(name));
  return -1;
}

// The layer's first state unless it names another.
void AnimatorController::ResolveDefaultState(AnimatorLayer& layer, ReadContext& ctx) {
  layer.defaultStateIndex = 0;
  if (layer.defaultState.empty()) return;
  layer.defaultStateIndex = layer.FindState(AnimatorHash(layer.defaultState));
  if (layer.defaultStateIndex < 0) {
    auto defaultScope = ctx.At("defaultState");
    ctx.ErrorText("the name of a state of this layer", DescribeJson(layer.defaultState));
    // Falls back to the first state so the index stays valid; ResolveLayer has already returned if
    // the layer has no states.
    layer.defaultStateIndex = 0;
  }
}

// A curve named like a parameter drives it, so that parameter must be a float.
void AnimatorController::CheckCurveParameters(ReadContext& ctx) {
  // Each clip is listed once, so one shared by several states is checked once. A curve that
  // matches no parameter is accepted.
  for (const auto& clip : clips) {
    for (const auto& curve : clip->curves) {
      const int p = FindParameter(curve.hash);
      if (p >= 0 && parameters[std::size_t(p)].type != AnimatorParameterType::Float)
        ctx.ErrorText("a Float parameter for the clip curve \"" + curve.name + "\"",
                      std::string("a ") + TypeName(parameters[std::size_t(p)].type));
    }
  }
}

}  // namespace engine

using engine::AnimatorController;
BEDLAM_REGISTER_JSON_ASSET(AnimatorController);
