/*
 * Plays an animator controller on a hierarchy of transforms. Rebind resolves the controller's
 * bones, clips and curves into index tables once, and the per-frame code then works on those
 * indices. Evaluate steps each layer's states and transitions, samples their clips into pose
 * buffers, blends the layers in order, writes the result to the transforms and finally runs IK on
 * the posed limbs. Parameters link the two halves: game code and clip curves write them, while
 * transitions, blends and state speeds read them. Entry points call EnsureBound first, since the
 * tables are empty until then.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animation_module.h"
#include "engine/anim/two_bone_ik.h"
#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

// Normalised times of looping states are kept small so that float precision never runs out.
constexpr float kTimeWrap = 1024.0f;

// Searches depth first, starting with the root itself; if names repeat, the first one met wins.
Transform* FindBoneByName(Transform& root, std::string_view name) {
  if (root.gameObject().name() == name) return &root;
  for (Transform* child : root.children())
    if (Transform* found = FindBoneByName(*child, name)) return found;
  return nullptr;
}

// Whether the normalised time passed exitTime + k (k = 0, 1, 2, ...) during this update.
bool ExitTimeReached(float previous, float current, float exitTime) {
  // Time that ran backwards passes no exit time.
  if (current < previous) return false;
  // k picks the first exit point strictly after previous. With exitTime 0.75, a step from 1.7 to
  // 1.8 gives k = 1 and 1.75 is reached; the next step, from 1.8, looks for 2.75, so one crossing
  // counts once.
  const float k = std::max(0.0f, std::floor(previous - exitTime) + 1.0f);
  return exitTime + k <= current;
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const { return shortNameHash == AnimatorHash(name); }

// ---------------------------------------------------------------------------------------------
// Lifecycle and binding

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
  EnsureBound();
  // Without a runtime or a module the animator is not in any pass, and module_ stays as it was.
  if (Runtime* runtime = Runtime::TryGet()) module_ = runtime->FindModule<AnimationModule>();
  if (module_) module_->Add(*this);
}

void Animator::OnDisable() {
  if (module_) module_->Remove(*this);
}

void Animator::OnDestroy() {
  // Remove ignores an animator that is not listed, so this may follow an OnDisable that has
  // already removed it.
  if (module_) module_->Remove(*this);
  module_ = nullptr;
}

// Const so that the getters can bind on first use. False means there is no controller, and the
// caller must not touch controller or the layer tables.
bool Animator::EnsureBound() const {
  if (!bound_) const_cast<Animator*>(this)->Rebind();
  return controller.get() != nullptr;
}

void Animator::Rebind() {
  // Set before the controller is tested, so that an animator without one does not rebind on every
  // call.
  bound_ = true;
  bones_.clear();
  clipBindings_.clear();
  layers_.clear();
  floats_.clear();
  flags_.clear();
  drivenParameters_.clear();
  const AnimatorController* c = controller.get();
  if (!c) return;

  // floats_ and flags_ both get an entry for every parameter, whatever its type, so one parameter
  // index fits both. Triggers start unset.
  for (const AnimatorParameter& p : c->parameters) {
    floats_.push_back(p.defaultFloat);
    flags_.push_back(p.type == AnimatorParameterType::Bool ? char(p.defaultBool) : char(0));
  }
  // A parameter is driven when some clip carries a curve of its name.
  for (std::size_t p = 0; p < c->parameters.size(); ++p) {
    // Curves hold floats, so a Bool or Trigger of the same name is not driven.
    if (c->parameters[p].type != AnimatorParameterType::Float) continue;
    const bool driven = std::any_of(c->clips.begin(), c->clips.end(), [&](const auto& clip) {
      return clip->FindCurve(c->parameters[p].name) != nullptr;
    });
    if (driven) drivenParameters_.push_back(int(p));
  }

  std::vector<std::string> boneNames;
  std::vector<std::string> missing;
  // Gives a bone name its slot in bones_, or -1 if the hierarchy lacks it. boneNames grows in step
  // with bones_, and missing holds each name once so that it is warned about once.
  auto slotFor = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < boneNames.size(); ++i)
      if (boneNames[i] == name) return int(i);
    Transform* t = FindBoneByName(transform(), name);
    if (!t) {
      if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
      return -1;
    }
    Bone bone;
    bone.transform = t;
    // The rest pose is the local pose the bone has at the moment of binding.
    bone.restRotation = t->localRotation();
    bone.restPosition = t->localPosition();
    bones_.push_back(bone);
    boneNames.push_back(name);
    return int(bones_.size()) - 1;
  };
  // rotationBone and positionBone run parallel to the clip's tracks, and curveForDriven parallel
  // to drivenParameters_. In all three, -1 means there is nothing to apply.
  for (const auto& clip : c->clips) {
    ClipBinding binding;
    for (const BoneTrack& track : clip->bones) {
      const int slot = slotFor(track.bone);
      binding.rotationBone.push_back(track.rotation.empty() ? -1 : slot);
      binding.positionBone.push_back(track.position.empty() ? -1 : slot);
      // Set when at least one clip moves the bone; ApplyPose leaves the position of other bones
      // alone.
      if (slot >= 0 && !track.position.empty()) bones_[std::size_t(slot)].writesPosition = true;
    }
    for (int p : drivenParameters_) {
      const ClipCurve* curve = clip->FindCurve(c->parameters[std::size_t(p)].name);
      // Stored as an index, found by subtracting the start of the vector from the pointer.
      binding.curveForDriven.push_back(curve ? int(curve - clip->curves.data()) : -1);
    }
    clipBindings_.push_back(std::move(binding));
  }
  for (const std::string& name : missing)
    Log::Warning("Animator on \"" + gameObject().name() + "\": the controller \"" + controller.path() +
                 "\" animates a bone \"" + name + "\" that is not below it");

  for (const AnimatorLayer& layer : c->layers) {
    LayerPlayback playback;
    playback.state = layer.defaultStateIndex;
    // Sized here because bones_ is complete only after all the clips are bound. The mask marks the
    // bones that some state of this layer animates, so that an upper layer leaves the rest to the
    // layers below.
    playback.boneMask.assign(bones_.size(), 0);
    playback.drives.assign(drivenParameters_.size(), 0);
    for (const AnimatorState& state : layer.states) {
      for (const AnimatorState::Motion& motion : state.motions) {
        const ClipBinding& binding = clipBindings_[std::size_t(motion.clip)];
        for (std::size_t t = 0; t < binding.rotationBone.size(); ++t) {
          if (binding.rotationBone[t] >= 0) playback.boneMask[std::size_t(binding.rotationBone[t])] = 1;
          if (binding.positionBone[t] >= 0) playback.boneMask[std::size_t(binding.positionBone[t])] = 1;
        }
        for (std::size_t d = 0; d < binding.curveForDriven.size(); ++d)
          if (binding.curveForDriven[d] >= 0) playback.drives[d] = 1;
      }
    }
    layers_.push_back(std::move(playback));
  }
  drivenLayer_.assign(drivenParameters_.size(), 0.0f);
  PoseEntry rest;
  result_.assign(bones_.size(), rest);
  // All pose buffers get one entry per bone now, so the per-frame loops can index them without
  // resizing.
  layerPose_ = scratchA_ = scratchB_ = result_;
}

// ---------------------------------------------------------------------------------------------
// Parameters

void Animator::WarnOnce(std::int32_t key, std::string_view message) const {
  // Only the key decides: a second, different message under the same key is not logged.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning("Animator on \"" + gameObject().name() + "\": " + std::string(message));
}

// The common gate for parameter access: binds if needed, then checks that the parameter exists and
// has the expected type. On failure it warns and returns -1, which setters ignore and getters turn
// into false or 0.
int Animator::ParameterIndex(std::int32_t id, AnimatorParameterType type, const char* operation) const {
  if (!EnsureBound()) {
    WarnOnce(0, std::string(operation) + " on an animator without a controller");
    return -1;
  }
  const int index = controller->FindParameter(id);
  if (index < 0) {
    WarnOnce(id, std::string(operation) + ": the controller \"" + controller.path() + "\" has no parameter with hash " +
                     std::to_string(id));
    return -1;
  }
  const AnimatorParameter& p = controller->parameters[std::size_t(index)];
  if (p.type != type) {
    WarnOnce(id, std::string(operation) + ": the parameter \"" + p.name + "\" is a " + EnumName(p.type));
    return -1;
  }
  return index;
}

void Animator::SetBool(std::int32_t id, bool value) {
  if (int i = ParameterIndex(id, AnimatorParameterType::Bool, "SetBool"); i >= 0) flags_[std::size_t(i)] = char(value);
}
bool Animator::GetBool(std::int32_t id) const {
  const int i = ParameterIndex(id, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && flags_[std::size_t(i)] != 0;
}
// If a layer drives this parameter by a curve, the next Evaluate overwrites the value.
void Animator::SetFloat(std::int32_t id, float value) {
  if (int i = ParameterIndex(id, AnimatorParameterType::Float, "SetFloat"); i >= 0) floats_[std::size_t(i)] = value;
}
float Animator::GetFloat(std::int32_t id) const {
  const int i = ParameterIndex(id, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? floats_[std::size_t(i)] : 0.0f;
}
// The trigger stays set until a transition that tests it starts, or until ResetTrigger.
void Animator::SetTrigger(std::int32_t id) {
  if (int i = ParameterIndex(id, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) flags_[std::size_t(i)] = 1;
}
void Animator::ResetTrigger(std::int32_t id) {
  if (int i = ParameterIndex(id, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) flags_[std::size_t(i)] = 0;
}
bool Animator::IsTriggerSet(std::int32_t id) const {
  const int i = ParameterIndex(id, AnimatorParameterType::Trigger, "IsTriggerSet");
  return i >= 0 && flags_[std::size_t(i)] != 0;
}
// Does not warn and accepts a parameter of any type, so it can be used to probe.
bool Animator::HasParameter(std::int32_t id) const { return EnsureBound() && controller->FindParameter(id) >= 0; }

void Animator::SetBool(std::string_view name, bool value) { SetBool(AnimatorHash(name), value); }
bool Animator::GetBool(std::string_view name) const { return GetBool(AnimatorHash(name)); }
void Animator::SetFloat(std::string_view name, float value) { SetFloat(AnimatorHash(name), value); }
float Animator::GetFloat(std::string_view name) const { return GetFloat(AnimatorHash(name)); }
void Animator::SetTrigger(std::string_view name) { SetTrigger(AnimatorHash(name)); }

// ---------------------------------------------------------------------------------------------
// States

void Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
  if (!EnsureBound()) {
    WarnOnce(0, "Play on an animator without a controller");
    return;
  }
  if (layer < 0 || layer >= int(layers_.size())) {
    // The altered key keeps this warning apart from the one below, which uses the plain hash of
    // the same state.
    WarnOnce(stateHash ^ 0x5a5a5a5a, "Play: the controller has no layer " + std::to_string(layer));
    return;
  }
  const int state = controller->FindState(layer, stateHash);
  if (state < 0) {
    WarnOnce(stateHash, "Play: layer " + std::to_string(layer) + " of \"" + controller.path() +
                            "\" has no state with hash " + std::to_string(stateHash));
    return;
  }
  LayerPlayback& p = layers_[std::size_t(layer)];
  p.state = state;
  p.time = p.previousTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
  p.next = -1;
  // Makes the next StepLayer skip its advance, so that the state is first shown at exactly the
  // requested time. Clearing next above drops a running cross-fade.
  p.hold = true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(AnimatorHash(stateName), layer, normalizedTime);
}

// During a cross-fade this is still the state being left; the target comes from
// GetNextAnimatorStateInfo. An invalid layer gives a default info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!EnsureBound() || layer < 0 || layer >= int(layers_.size())) return info;
  const LayerPlayback& p = layers_[std::size_t(layer)];
  const AnimatorState& s = controller->layers[std::size_t(layer)].states[std::size_t(p.state)];
  info.shortNameHash = s.hash;
  info.normalizedTime = p.time;
  info.length = StateLength(s);
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  // This also checks the binding and the layer's range, so the indexing below needs no test of its
  // own.
  if (!IsInTransition(layer)) return info;
  const LayerPlayback& p = layers_[std::size_t(layer)];
  const AnimatorState& s = controller->layers[std::size_t(layer)].states[std::size_t(p.next)];
  info.shortNameHash = s.hash;
  info.normalizedTime = p.nextTime;
  info.length = StateLength(s);
  info.loop = s.loop;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return EnsureBound() && layer >= 0 && layer < int(layers_.size()) && layers_[std::size_t(layer)].next >= 0;
}

int Animator::layerCount() const { return EnsureBound() ? int(layers_.size()) : 0; }

// Picks the two neighbouring motions for the blend parameter and their mix; thresholds are
// expected in rising order. With thresholds 0, 2 and 6, a value of 3 gives motions 1 and 2 with
// weight (3 - 2) / (6 - 2) = 0.25.
Animator::MotionBlend Animator::BlendOf(const AnimatorState& state) const {
  MotionBlend blend;
  const int count = int(state.motions.size());
  if (count <= 1 || state.blendParameterIndex < 0) return blend;
  const float v = floats_[std::size_t(state.blendParameterIndex)];
  if (!(v > state.motions.front().threshold)) return blend;  // also catches NaN
  if (v >= state.motions.back().threshold) {
    blend.first = blend.second = count - 1;
    return blend;
  }
  int i = 0;
  while (i + 2 < count && v >= state.motions[std::size_t(i + 1)].threshold) ++i;
  // Here t0 <= v < t1, because the outer cases have returned, so the division below cannot be by
  // zero.
  const float t0 = state.motions[std::size_t(i)].threshold, t1 = state.motions[std::size_t(i + 1)].threshold;
  blend.first = i;
  blend.second = i + 1;
  blend.weight = (v - t0) / (t1 - t0);
  return blend;
}

float Animator::StateLength(const AnimatorState& state) const {
  // A state without motions counts as one second long, so its normalised time and exit times still
  // run.
  if (state.motions.empty()) return 1.0f;
  const MotionBlend b = BlendOf(state);
  const float l0 = controller->clips[std::size_t(state.motions[std::size_t(b.first)].clip)]->length;
  const float l1 = controller->clips[std::size_t(state.motions[std::size_t(b.second)].clip)]->length;
  // Blended like the pose: clips of 1 and 0.6 seconds at weight 0.25 give 0.9 seconds, and both
  // play at the same normalised time.
  return l0 + (l1 - l0) * b.weight;
}

float Animator::StateSpeed(const AnimatorState& state) const {
  float s = state.speed * speed;
  if (state.speedParameterIndex >= 0) s *= floats_[std::size_t(state.speedParameterIndex)];
  // A speed that is not finite freezes the state rather than spoiling its time for good.
  return std::isfinite(s) ? s : 0.0f;
}

void Animator::Advance(float& time, float& previousTime, const AnimatorState& state, float deltaTime) const {
  previousTime = time;
  const float length = StateLength(state);
  // Normalised time counts clip lengths, not seconds: 0.02 seconds at speed 1.5 in a state of 0.6
  // seconds adds 0.05.
  if (length > 0.0f) time += deltaTime * StateSpeed(state) / length;
  if (state.loop && time > kTimeWrap) {
    // A whole number of loops is taken from both times, so the phase and the interval tested for
    // exit times stay the same.
    time -= kTimeWrap;
    previousTime -= kTimeWrap;
  }
}

void Animator::StepLayer(int layer, float deltaTime) {
  LayerPlayback& p = layers_[std::size_t(layer)];
  const AnimatorLayer& def = controller->layers[std::size_t(layer)];
  if (p.hold) {
    p.hold = false;
    // An empty interval, so that no exit time is passed in the held step.
    p.previousTime = p.time;
  } else {
    Advance(p.time, p.previousTime, def.states[std::size_t(p.state)], deltaTime);
    if (p.next >= 0) {
      // Both states keep playing during a cross-fade, and the fade itself is counted in plain
      // seconds, unaffected by state speed.
      Advance(p.nextTime, p.nextPreviousTime, def.states[std::size_t(p.next)], deltaTime);
      p.fadeElapsed += deltaTime;
      if (p.fadeElapsed >= p.fadeDuration) {
        // The target takes over with its own times, so its motion continues without a jump and
        // TryTransition below can already test its exit times for this step.
        p.state = p.next;
        p.time = p.nextTime;
        p.previousTime = p.nextPreviousTime;
        p.next = -1;
      }
    }
  }
  // A running cross-fade is not interrupted; its target's transitions count once it has ended.
  if (p.next < 0) TryTransition(layer);
}

// True if the exit time, when there is one, and all conditions hold. A transition with neither
// passes at once. Triggers are only read here, so one survives if another condition fails.
bool Animator::Passes(const AnimatorTransition& transition, const LayerPlayback& playback) const {
  if (transition.target < 0) return false;
  if (transition.hasExitTime && !ExitTimeReached(playback.previousTime, playback.time, transition.exitTime)) return false;
  for (const AnimatorCondition& c : transition.conditions) {
    if (c.parameterIndex < 0) return false;
    // Both stores are read because they share the index; the mode decides which one counts.
    const float f = floats_[std::size_t(c.parameterIndex)];
    const bool flag = flags_[std::size_t(c.parameterIndex)] != 0;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = flag; break;
      case AnimatorConditionMode::IfNot: ok = !flag; break;
      case AnimatorConditionMode::Greater: ok = f > c.threshold; break;
      case AnimatorConditionMode::Less: ok = f < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = f == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = f != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Any-state transitions come before the state's own, and within a list the first that passes wins.
// At most one starts per call.
bool Animator::TryTransition(int layer) {
  const LayerPlayback& p = layers_[std::size_t(layer)];
  const AnimatorLayer& def = controller->layers[std::size_t(layer)];
  for (const AnimatorTransition& t : def.anyStateTransitions) {
    // Without this, a condition that stays true would restart the state it has just led to.
    if (!t.canTransitionToSelf && t.target == p.state) continue;
    if (Passes(t, p)) {
      StartTransition(layer, t);
      return true;
    }
  }
  for (const AnimatorTransition& t : def.states[std::size_t(p.state)].transitions) {
    if (Passes(t, p)) {
      StartTransition(layer, t);
      return true;
    }
  }
  return false;
}

// Uses up the triggers among the conditions. Their indices are valid because Passes has already
// turned down negative ones.
void Animator::StartTransition(int layer, const AnimatorTransition& transition) {
  for (const AnimatorCondition& c : transition.conditions)
    if (controller->parameters[std::size_t(c.parameterIndex)].type == AnimatorParameterType::Trigger)
      flags_[std::size_t(c.parameterIndex)] = 0;
  LayerPlayback& p = layers_[std::size_t(layer)];
  // Switches at once. A fade of no duration must not be stored, since Evaluate divides by
  // fadeDuration.
  if (transition.duration <= 0.0f) {
    p.state = transition.target;
    p.time = p.previousTime = transition.offset;
    p.next = -1;
    return;
  }
  p.next = transition.target;
  // Both times start at the offset, so exit points before it do not count as passed.
  p.nextTime = p.nextPreviousTime = transition.offset;
  p.fadeElapsed = 0.0f;
  p.fadeDuration = transition.duration;
}

// ---------------------------------------------------------------------------------------------
// Sampling

void Animator::SampleClip(int clipIndex, float normalizedTime, std::vector<PoseEntry>& out) const {
  // Starts from the rest pose, so that a bone this clip does not animate returns to rest instead
  // of keeping what the buffer held.
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    out[b].rotation = bones_[b].restRotation;
    out[b].position = bones_[b].restPosition;
  }
  const AnimationClip& clip = *controller->clips[std::size_t(clipIndex)];
  const ClipBinding& binding = clipBindings_[std::size_t(clipIndex)];
  // Converts to seconds and lets the clip wrap or clamp: normalised 2.25 in a clip of 0.8 seconds
  // is 1.8 seconds, which becomes 0.2 when looping and 0.8 when not.
  const float t = clip.LocalTime(normalizedTime * clip.length);
  for (std::size_t i = 0; i < clip.bones.size(); ++i) {
    const BoneTrack& track = clip.bones[i];
    if (const int b = binding.rotationBone[i]; b >= 0)
      out[std::size_t(b)].rotation = clip.SampleRotation(track, t, bones_[std::size_t(b)].restRotation);
    if (const int b = binding.positionBone[i]; b >= 0)
      out[std::size_t(b)].position = clip.SamplePosition(track, t, bones_[std::size_t(b)].restPosition);
  }
}

// Adds one clip's share to the layer's curve values. For states with motions the shares add up to
// 1: a fade of 0.25 from an evenly blended state gives 0.375 + 0.375 from that state and 0.25 from
// the target.
void Animator::AccumulateCurves(int layer, int clipIndex, float normalizedTime, float weight) {
  if (weight <= 0.0f || drivenParameters_.empty()) return;
  const AnimationClip& clip = *controller->clips[std::size_t(clipIndex)];
  const ClipBinding& binding = clipBindings_[std::size_t(clipIndex)];
  const LayerPlayback& p = layers_[std::size_t(layer)];
  const float t = clip.LocalTime(normalizedTime * clip.length);
  for (std::size_t d = 0; d < drivenParameters_.size(); ++d) {
    if (!p.drives[d]) continue;
    const int curve = binding.curveForDriven[d];
    // A clip without the curve holds the parameter at its default.
    const float value = curve >= 0 ? clip.SampleCurve(clip.curves[std::size_t(curve)], t)
                                   : controller->parameters[std::size_t(drivenParameters_[d])].defaultFloat;
    drivenLayer_[d] += weight * value;
  }
}

// Writes the state's pose to out and adds its curves at the given weight. out must not be
// scratchA_, which holds the second motion while the two are mixed.
void Animator::SampleState(int layer, int stateIndex, float normalizedTime, float weight, std::vector<PoseEntry>& out) {
  const AnimatorState& state = controller->layers[std::size_t(layer)].states[std::size_t(stateIndex)];
  if (state.motions.empty()) {
    for (std::size_t b = 0; b < bones_.size(); ++b) out[b] = {bones_[b].restRotation, bones_[b].restPosition};
    return;
  }
  const MotionBlend blend = BlendOf(state);
  const int first = state.motions[std::size_t(blend.first)].clip;
  SampleClip(first, normalizedTime, out);
  AccumulateCurves(layer, first, normalizedTime, weight * (1.0f - blend.weight));
  // Skips the second sampling when it would not change the result.
  if (blend.weight > 0.0f && blend.second != blend.first) {
    const int second = state.motions[std::size_t(blend.second)].clip;
    SampleClip(second, normalizedTime, scratchA_);
    AccumulateCurves(layer, second, normalizedTime, weight * blend.weight);
    for (std::size_t b = 0; b < bones_.size(); ++b) {
      out[b].rotation = glm::slerp(out[b].rotation, scratchA_[b].rotation, blend.weight);
      out[b].position = glm::mix(out[b].position, scratchA_[b].position, blend.weight);
    }
  }
}

void Animator::ApplyPose() {
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    Transform* t = bones_[b].transform.get();
    // Skips a bone whose transform can no longer be reached.
    if (!t) continue;
    t->SetLocalRotation(result_[b].rotation);
    if (bones_[b].writesPosition) t->SetLocalPosition(result_[b].position);
  }
}

// ---------------------------------------------------------------------------------------------
// The update

void Animator::Evaluate(float deltaTime) {
  if (!EnsureBound()) return;
  // A bad or negative step becomes 0, so the pose is still evaluated but time stands still.
  if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
  // Layers run in order and share the parameters, so an upper layer's transitions already see the
  // curve values written and the triggers used up by the layers below in this update.
  for (int l = 0; l < int(layers_.size()); ++l) {
    StepLayer(l, deltaTime);
    const LayerPlayback& p = layers_[std::size_t(l)];
    // Cleared for each layer because AccumulateCurves only adds.
    std::fill(drivenLayer_.begin(), drivenLayer_.end(), 0.0f);
    const float fade = p.next >= 0 ? std::clamp(p.fadeElapsed / p.fadeDuration, 0.0f, 1.0f) : 0.0f;
    // The base layer writes straight into the result; an upper layer needs its own buffer so that
    // it can be mixed in by weight.
    std::vector<PoseEntry>& target = l == 0 ? result_ : layerPose_;
    SampleState(l, p.state, p.time, 1.0f - fade, target);
    if (p.next >= 0) {
      // The target state needs a third buffer: target holds the state being left, and SampleState
      // uses scratchA_ itself.
      SampleState(l, p.next, p.nextTime, fade, scratchB_);
      for (std::size_t b = 0; b < bones_.size(); ++b) {
        target[b].rotation = glm::slerp(target[b].rotation, scratchB_[b].rotation, fade);
        target[b].position = glm::mix(target[b].position, scratchB_[b].position, fade);
      }
    }
    // The base layer counts in full whatever its weight says, as there is nothing below to mix it
    // with.
    const float layerWeight = l == 0 ? 1.0f : std::clamp(controller->layers[std::size_t(l)].weight, 0.0f, 1.0f);
    if (l > 0) {
      for (std::size_t b = 0; b < bones_.size(); ++b) {
        if (!p.boneMask[b]) continue;
        result_[b].rotation = glm::slerp(result_[b].rotation, layerPose_[b].rotation, layerWeight);
        result_[b].position = glm::mix(result_[b].position, layerPose_[b].position, layerWeight);
      }
    }
    for (std::size_t d = 0; d < drivenParameters_.size(); ++d) {
      if (!p.drives[d]) continue;
      float& value = floats_[std::size_t(drivenParameters_[d])];
      // Upper layers pull the value towards their own: 0.8 from below and 0.2 from a layer of
      // weight 0.5 give 0.5.
      value = l == 0 ? drivenLayer_[d] : value + (drivenLayer_[d] - value) * layerWeight;
    }
  }
  ApplyPose();
  // Must follow ApplyPose, because IK measures the limbs from the transforms as they now stand.
  RunIK();
}

// ---------------------------------------------------------------------------------------------
// IK

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& p) { goals_[std::size_t(goal)].position = p; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
  // std::clamp lets NaN through, so a weight that is not finite is turned into 0. RunIK clears the
  // weights before its callbacks, so a weight has to be set again in each OnAnimatorIK.
  goals_[std::size_t(goal)].positionWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& q) { goals_[std::size_t(goal)].rotation = q; }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
  goals_[std::size_t(goal)].rotationWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const glm::vec3& p) { hints_[std::size_t(hint)].position = p; }
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float w) {
  hints_[std::size_t(hint)].weight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

namespace {
struct Limb {
  HumanBone upper, lower, end;
};
// Indexed by AvatarIKGoal, so the order must match that enum. The hints use the same four indices,
// one per limb.
constexpr Limb kLimbs[4] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};
}  // namespace

// Resets the goals, lets the other components set them, then solves the limbs. Does nothing unless
// at least one layer asks for an IK pass.
void Animator::RunIK() {
  bool anyPass = false;
  for (const AnimatorLayer& layer : controller->layers) anyPass = anyPass || layer.ikPass;
  if (!anyPass) return;
  // Goals start at the animated pose, so a goal nobody sets changes nothing.
  for (int g = 0; g < 4; ++g) {
    IKGoal& goal = goals_[std::size_t(g)];
    goal.positionWeight = goal.rotationWeight = 0.0f;
    // The old hint position may stay, since it is not used while its weight is 0.
    hints_[std::size_t(g)].weight = 0.0f;
    if (Transform* end = humanoid.Get(kLimbs[g].end)) {
      goal.position = end->position();
      goal.rotation = end->rotation();
    }
  }
  const auto& components = gameObject().components();
  // Callbacks run once per layer with an IK pass, but all write the same goals, so a later layer
  // can replace what an earlier one set. Solving waits until all of them have run.
  for (int l = 0; l < int(controller->layers.size()); ++l) {
    if (!controller->layers[std::size_t(l)].ikPass) continue;
    // By index: a callback may add components.
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (c && c != this && c->isActiveAndEnabled()) c->OnAnimatorIK(l);
    }
  }
  for (int g = 0; g < 4; ++g) SolveGoal(AvatarIKGoal(g));
}

void Animator::SolveGoal(AvatarIKGoal which) {
  const IKGoal& goal = goals_[std::size_t(which)];
  // Leaves the animated limb untouched when nobody has given its goal a weight.
  if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) return;
  const Limb& limb = kLimbs[int(which)];
  Transform* upper = humanoid.Get(limb.upper);
  Transform* lower = humanoid.Get(limb.lower);
  Transform* end = humanoid.Get(limb.end);
  // A humanoid without the whole limb is skipped, as the solver needs all three joints.
  if (!upper || !lower || !end) return;
  // The limb's world pose, measured once for everything below.
  LimbPose pose = MeasureLimb(*upper, *lower, *end);
  if (goal.positionWeight > 0.0f) {
    // The weight moves the target, not the solved result: at 0.5 the end aims halfway between its
    // animated place and the goal.
    const glm::vec3 target = glm::mix(pose.end, goal.position, goal.positionWeight);
    // Knees bend forwards, elbows backwards, unless the animation already bends them.
    const Transform* body = humanoid.Get(HumanBone::Hips);
    // The hips give the facing if they are mapped, otherwise the animator's own transform.
    const glm::vec3 forward = (body ? *body : transform()).forward();
    const bool leg = which == AvatarIKGoal::LeftFoot || which == AvatarIKGoal::RightFoot;
    const float limbLength = glm::length(pose.lower - pose.upper) + glm::length(pose.end - pose.lower);
    // The default hint lies a quarter of the limb's length from the middle joint: 0.2 in front of
    // the knee for a leg of two 0.4 bones. A weighted hint then pulls it towards its own position.
    glm::vec3 hint = pose.lower + (leg ? forward : -forward) * (0.25f * limbLength);
    const IKHint& h = hints_[std::size_t(which)];
    if (h.weight > 0.0f) hint = glm::mix(hint, h.position, h.weight);
    SolveTwoBoneIK(*upper, *lower, *end, target, hint, pose);
  }
  // Done after the position solve has moved the limb. The goal is normalised because SetIKRotation
  // stores any quaternion as given, and slerp expects unit length.
  if (goal.rotationWeight > 0.0f)
    SetEndRotation(*end, glm::slerp(pose.endRotation, glm::normalize(goal.rotation), goal.rotationWeight), pose);
}

}  // namespace engine

using engine::Animator;
BEDLAM_REGISTER_COMPONENT(Animator);
