#pragma once
// The view the renderer draws: the enabled camera on the object tagged "MainCamera". The camera
// looks along its transform's +z with +y up; an object to its +x appears on the right.
//
//   { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0.5, 0.7, 0.9, 1] }
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // What the frame is cleared to before anything is drawn.
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // 0: the background is one flat colour; up to 1: it deepens from the horizon to overhead.
  float skyGradient = 0.0f;

  // The enabled camera whose object is tagged "MainCamera"; null if there is none.
  static Camera* main();

  // World to GL eye space (which looks along -z): our +z becomes eye -z.
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // Screen pixels from the lower-left corner for the current screen size; z is the distance in
  // front of the camera (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;

  template <class Table>
  static void Fields(Table& t) {
    t.Field("fieldOfView", &Camera::fieldOfView).Unit("degrees").Meaning("the vertical view angle");
    t.Field("nearClipPlane", &Camera::nearClipPlane).Unit("m").Meaning("nothing nearer than this is drawn");
    t.Field("farClipPlane", &Camera::farClipPlane).Unit("m").Meaning("nothing farther than this is drawn");
    t.Field("backgroundColor", &Camera::backgroundColor)
        .Meaning("what the frame is cleared to before anything is drawn");
    t.Field("skyGradient", &Camera::skyGradient)
        .Meaning("0: a flat background; up to 1: it deepens from the horizon to overhead");
  }
};

}  // namespace engine
