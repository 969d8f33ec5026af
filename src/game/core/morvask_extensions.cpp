/*
 * Each function here copies a whole vector out of its object, overwrites one component of the copy
 * and hands the whole vector back through the setter or field, so the other components are written
 * again exactly as they were read.
 */
#include "game/core/morvask_extensions.h"

#include "engine/physics/rigidbody.h"

#include "engine/ui/graphic.h"

namespace Morvask::Extensions {

void SetYPosition(engine::Transform& t, float y) {
  glm::vec3 p = t.position();
  p.y = y;
  t.SetPosition(p);
}

void SetZLocalEulerAngles(engine::Transform& t, float z) {
  glm::vec3 e = t.localEulerAngles();
  e.z = z;
  t.SetLocalEulerAngles(e);
}

void SetXEulerAngles(engine::Transform& t, float x) {
  glm::vec3 e = t.eulerAngles();
  e.x = x;
  t.SetEulerAngles(e);
}

void SetZEulerAngles(engine::Transform& t, float z) {
  glm::vec3 e = t.eulerAngles();
  e.z = z;
  t.SetEulerAngles(e);
}

void SetXVelocity(engine::Rigidbody& r, float x) {
  glm::vec3 v = r.velocity();
  v.x = x;
  r.SetVelocity(v);
}

void SetAlpha(engine::Image& i, float a) {
  glm::vec4 c = i.color;
  c.a = a;
  i.color = c;
}

}  // namespace Morvask::Extensions
