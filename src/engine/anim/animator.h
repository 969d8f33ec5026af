#pragma once
// The Animator component: plays a controller's state machines on the bone objects below it.
//
//   { "type": "Animator", "controller": "anim/walk_controller.json", "enabled": true,
//     "speed": 1, "humanoid": { "Hips": "#Hips", "LeftFoot": "#Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot" } }
//
// Every frame, in the animation pass (or, with "updateMode": "Fixed", at the end of every fixed
// step), an enabled animator runs its state machines, samples its
// clips onto the bones (found by name once, when it wakes), lets the float curves of the playing
// clips drive the parameters of the same name, then runs the IK pass: every component on its
// object gets OnAnimatorIK(layer) for each layer with an IK pass, may set hand and foot goals, and
// a two-bone solver applies them. A disabled animator leaves the bones alone and keeps its state;
// enabling it again resumes where it was. Per-frame work allocates nothing.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/humanoid.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class AnimationModule;

// When an animator is evaluated: in the frame's animation pass, or at the end of every fixed step
// (after physics), with the fixed step's length, for characters whose pose drives physics.
enum class AnimatorUpdateMode { Normal, Fixed };

template <>
struct EnumNames<AnimatorUpdateMode> {
  static constexpr std::array<std::pair<const char*, AnimatorUpdateMode>, 2> values{
      {{"Normal", AnimatorUpdateMode::Normal}, {"Fixed", AnimatorUpdateMode::Fixed}}};
};

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

struct AnimatorStateInfo {
  std::int32_t shortNameHash = 0;  // AnimatorHash of the state's name; 0 when there is no state
  float normalizedTime = 0.0f;     // 0 at the start of the clip, 1 at its end; counts on past 1
  float length = 0.0f;             // seconds of one play at speed 1
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class Animator : public Component {
 public:
  AssetRef<AnimatorController> controller;
  HumanoidBoneMap humanoid;
  float speed = 1.0f;  // multiplies every state's speed
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("controller", &Animator::controller)
        .Meaning("the animator controller (states, transitions, parameters) this animator plays");
    t.Field("humanoid", &Animator::humanoid)
        .Meaning("which child transform is which humanoid bone, for foot and hand lookups");
    t.Field("speed", &Animator::speed).Unit("×").Meaning("multiplies the playback speed of every state");
    t.Field("updateMode", &Animator::updateMode)
        .Meaning("Normal: advances with each update; Fixed: with each fixed physics step");
    t.Custom("enabled", [](Animator& a, const json& j, ReadContext& ctx) {
      bool on = true;
      if (!ReadValue(j, on, ctx)) return false;
      a.SetEnabled(on);
      return true;
    }).Meaning("false: the animator starts switched off");
    t.Writes("enabled", [](const Animator& a, WriteContext&) { return ordered_json(a.enabled()); });
  }

  // Parameters, by AnimatorHash(name). Unknown names and wrong types log a warning (once each).
  void SetBool(std::int32_t id, bool value);
  bool GetBool(std::int32_t id) const;
  void SetFloat(std::int32_t id, float value);
  float GetFloat(std::int32_t id) const;
  // Stays set until a transition that tests it fires.
  void SetTrigger(std::int32_t id);
  void ResetTrigger(std::int32_t id);
  bool IsTriggerSet(std::int32_t id) const;
  bool HasParameter(std::int32_t id) const;
  // By name: these hash on every call, so keep them out of per-step code.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);

  // Jumps straight into a state (no cross-fade) at a normalised time; the next animation pass
  // shows exactly that moment, and time runs on from there.
  void Play(std::int32_t stateHash, int layer = 0, float normalizedTime = 0.0f);
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being faded into; an empty info when no transition runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const;

  // Humanoid bone lookup through the bone map; null for a bone the map leaves out.
  Transform* GetBoneTransform(HumanBone bone) const { return humanoid.Get(bone); }

  // IK goals, for OnAnimatorIK. Each pass they start at the animated pose with weight 0.
  void SetIKPosition(AvatarIKGoal goal, const glm::vec3& worldPosition);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, const glm::quat& worldRotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  glm::vec3 GetIKPosition(AvatarIKGoal goal) const { return goals_[std::size_t(goal)].position; }
  glm::quat GetIKRotation(AvatarIKGoal goal) const { return goals_[std::size_t(goal)].rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[std::size_t(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[std::size_t(goal)].rotationWeight; }
  // Where the knee or elbow should point; without a hint it keeps the animated bend, or bends
  // knees forwards and elbows backwards from a straight limb.
  void SetIKHintPosition(AvatarIKHint hint, const glm::vec3& worldPosition);
  void SetIKHintPositionWeight(AvatarIKHint hint, float weight);

  // One animation update: state machines, pose, curves, IK pass. The animation pass of the frame
  // calls it for every enabled animator; tools and tests may call it directly.
  void Evaluate(float deltaTime);

  // Binds the controller to the bones below this object (done on waking; call again after
  // changing `controller` or the bone objects).
  void Rebind();
  // The bones the controller animates, in binding order (for tools and tests).
  int boundBoneCount() const { return int(bones_.size()); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Bone {
    Ref<Transform> transform;
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restPosition{0.0f};
    bool writesPosition = false;
  };
  struct PoseEntry {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
  };
  struct ClipBinding {
    std::vector<int> rotationBone;  // per track: bone slot, or -1
    std::vector<int> positionBone;
    std::vector<int> curveForDriven;  // per driven parameter: curve index in the clip, or -1
  };
  struct LayerPlayback {
    int state = 0;
    float time = 0.0f;  // normalised
    float previousTime = 0.0f;
    bool hold = true;  // the next pass shows `time` as it is
    int next = -1;
    float nextTime = 0.0f;
    float nextPreviousTime = 0.0f;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    std::vector<char> boneMask;  // bones this layer's clips animate
    std::vector<char> drives;    // per driven parameter: whether this layer's clips carry its curve
  };
  struct IKGoal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  struct IKHint {
    glm::vec3 position{0.0f};
    float weight = 0.0f;
  };
  struct MotionBlend {
    int first = 0;
    int second = 0;
    float weight = 0.0f;  // of `second`
  };

  bool EnsureBound() const;
  int ParameterIndex(std::int32_t id, AnimatorParameterType type, const char* operation) const;
  void WarnOnce(std::int32_t key, std::string_view message) const;

  MotionBlend BlendOf(const AnimatorState& state) const;
  float StateLength(const AnimatorState& state) const;
  float StateSpeed(const AnimatorState& state) const;
  void Advance(float& time, float& previousTime, const AnimatorState& state, float deltaTime) const;
  void StepLayer(int layer, float deltaTime);
  bool TryTransition(int layer);
  bool Passes(const AnimatorTransition& transition, const LayerPlayback& playback) const;
  void StartTransition(int layer, const AnimatorTransition& transition);
  void SampleClip(int clip, float normalizedTime, std::vector<PoseEntry>& out) const;
  void SampleState(int layer, int state, float normalizedTime, float weight, std::vector<PoseEntry>& out);
  void AccumulateCurves(int layer, int clip, float normalizedTime, float weight);
  void ApplyPose();
  void RunIK();
  void SolveGoal(AvatarIKGoal goal);

  // Bound state (built once by Rebind; sized so that Evaluate never allocates).
  mutable bool bound_ = false;
  std::vector<Bone> bones_;
  std::vector<ClipBinding> clipBindings_;
  std::vector<LayerPlayback> layers_;
  std::vector<float> floats_;  // per parameter
  std::vector<char> flags_;    // per parameter: bool value or trigger set
  std::vector<int> drivenParameters_;
  std::vector<float> drivenLayer_;
  std::vector<PoseEntry> result_, layerPose_, scratchA_, scratchB_;
  std::array<IKGoal, 4> goals_{};
  std::array<IKHint, 4> hints_{};
  mutable std::vector<std::int32_t> warned_;
  AnimationModule* module_ = nullptr;
};

}  // namespace engine
