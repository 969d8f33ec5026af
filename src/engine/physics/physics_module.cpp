// The physics module: steps the scene's physics world inside every fixed step, after FixedUpdate,
// the fixed-step sequences and the fixed-step tweens, and gives each loaded scene a fresh world.
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

class PhysicsModule : public EngineModule {
 public:
  void FixedStep() override { world_.Step(Time::fixedDeltaTime()); }
  void SceneUnloading() override { world_.ForgetContacts(); }
  void SceneLoaded() override { world_.Reset(); }

 private:
  PhysicsWorld world_;
};

[[maybe_unused]] const bool registered = [] {
  Runtime::RegisterModule(PhysicsWorld::kModulePriority, [] { return std::make_unique<PhysicsModule>(); });
  return true;
}();

}  // namespace
}  // namespace engine
