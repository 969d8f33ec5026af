#pragma once
// Moves its object along authored waypoints:
//
//   { "type": "PathTween", "waypoints": [[0, 0.2, 0.1], [0, 0.1, 0.3]], "duration": 0.4,
//     "ease": "Linear", "pathType": "CatmullRom", "relative": true, "autoPlay": false,
//     "onComplete": [ { "target": "#Next:PathTween", "method": "DOPlay" } ] }
//
// The path runs from the object's local position when it is created through every waypoint in
// order. Waypoints are local positions in the parent's space (world positions for a root
// object), so a path under a moving character moves with it; with "relative" they are offsets
// from that starting position instead. The whole path takes "duration" seconds, at an even
// speed eased by "ease" over the whole length (eases that overshoot are held at the ends).
// "loops" and "loopType" repeat it as tweens do; onComplete is raised once the last run ends.
// The path keeps running while its object is inactive, and ends when the component is destroyed.
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/tween/path_shape.h"
#include "engine/tween/tween.h"

namespace engine {

class PathTween : public Component {
 public:
  std::vector<glm::vec3> waypoints;
  float duration = 1.0f;
  Ease ease = kDefaultEase;
  PathType pathType = PathType::Linear;
  bool relative = false;
  bool autoPlay = true;  // plays once, before the object's first update
  int loops = 1;         // -1 loops forever
  LoopType loopType = LoopType::Restart;
  TweenStep update = TweenStep::Frame;
  Event<> onComplete;

  // Back to the start of the path and plays it from there, whether it was playing or not.
  void DORestart();
  // Resumes a paused path, or plays it from the start when it is not running.
  void DOPlay();
  void DOPause();
  bool IsPlaying() const { return tween_.IsPlaying(); }
  // The running tween (inactive when the path is not running).
  const Tween& tween() const { return tween_; }
  // Where the path starts, in the parent's space.
  const glm::vec3& startPosition() const { return start_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  template <class Table>
  static void Fields(Table& t);  // below

 private:
  void PlayFromStart();
  void BuildShape();

  glm::vec3 start_{0.0f};
  bool hasStart_ = false;
  std::vector<glm::vec3> points_;
  PathShape shape_;
  Tween tween_;
};

template <class Table>
inline void PathTween::Fields(Table& t) {
  t.Custom("waypoints", [](PathTween& p, const json& j, ReadContext& ctx) {
    if (!ReadValue(j, p.waypoints, ctx)) return false;
    if (p.waypoints.empty()) {
      ctx.Error("at least one waypoint", j);
      return false;
    }
    return true;
  }).Unit("m").Meaning("the points the object moves through, in order");
  t.Custom("duration", [](PathTween& p, const json& j, ReadContext& ctx) {
    float seconds = 0.0f;
    if (!ReadValue(j, seconds, ctx)) return false;
    if (seconds < 0.0f) {
      ctx.Error("a duration of 0 seconds or more", j);
      return false;
    }
    p.duration = seconds;
    return true;
  }).Unit("s").Meaning("how long one pass along the path takes");
  t.Field("ease", &PathTween::ease).Meaning("how the motion speeds up and slows down along the path");
  t.Field("pathType", &PathTween::pathType)
      .Meaning("Linear: straight lines between points; CatmullRom: a smooth curve through them");
  t.Field("relative", &PathTween::relative).Meaning("true: the points are offsets from where the object starts");
  t.Field("autoPlay", &PathTween::autoPlay).Meaning("true: plays once by itself before the object's first update");
  t.Custom("loops", [](PathTween& p, const json& j, ReadContext& ctx) {
    int count = 1;
    if (!ReadValue(j, count, ctx)) return false;
    if (count != -1 && count < 1) {
      ctx.Error("a number of runs of 1 or more, or -1 for forever", j);
      return false;
    }
    p.loops = count;
    return true;
  }).Meaning("how many passes to play; -1: for ever");
  t.Writes("waypoints", [](const PathTween& p, WriteContext& ctx) {
    // No waypoints yet: nothing to write (an empty list does not read).
    return p.waypoints.empty() ? ordered_json(ordered_json::value_t::discarded) : WriteValue(p.waypoints, ctx);
  });
  t.Writes("duration", &PathTween::duration);
  t.Writes("loops", &PathTween::loops);
  t.Field("loopType", &PathTween::loopType)
      .Meaning("Restart: each pass starts again at the first point; Yoyo: passes go back and forth");
  t.Field("update", &PathTween::update).Meaning("Frame: moves with each update; Fixed: with each fixed physics step");
  t.Field("onComplete", &PathTween::onComplete).Meaning("operations called when the last pass ends");
  t.Method("DORestart", &PathTween::DORestart);
  t.Method("DOPlay", &PathTween::DOPlay);
  t.Method("DOPause", &PathTween::DOPause);
}

}  // namespace engine
