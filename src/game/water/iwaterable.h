#pragma once
// What an object does when it enters water. A component that reacts derives from both
// engine::Component and IWaterable; the water volume finds it on the entering collider's object
// or that object's parent. The call comes once per entering collider, so an object with several
// colliders hears it several times and must take repeated calls calmly.
class IWaterable {
 public:
  // waterTopLevel: the world height of the surface; buoyancyStrength: how strongly depth turns
  // into lift; bobbingDamp: a damping each implementation applies in its own way.
  virtual void OnWaterEnter(float waterTopLevel, float buoyancyStrength, float bobbingDamp) = 0;

 protected:
  ~IWaterable() = default;
};
