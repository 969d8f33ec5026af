#pragma once
// Ready-made instances of particle-effect templates, so effects show without creating objects
// during play. One pool for the whole run: made once by the game manager, it survives scene loads.
// Templates of the settings get their instances at start; any other template gets a pool of one
// the first time it is asked for. Pools grow when every instance is busy and never shrink.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/game_context.h"

namespace engine {
class ParticleSystem;
}

class ParticlesPoolSystem : public engine::Component {
 public:
  using Instance_ = engine::Ref<engine::ParticleSystem>;

  // Per template (by its key): every instance made for it, least recently shown first.
  std::map<std::int32_t, std::deque<Instance_>> poolDictionary;
  // The one pool; each scene's context takes it over from the scene before.
  static constexpr ContextSlot<&GameContext::particles> Instance{};
  // Keys of the settings' templates whose effect loops.
  std::vector<std::int32_t> loopedParticlesIDs;

  static void CreateParticles(const engine::AssetRef<engine::Template>& ps, const glm::vec3& position,
                              const glm::quat& rotation);
  static engine::GameObject* CreateParticlesGM(const engine::AssetRef<engine::Template>& ps,
                                               const glm::vec3& position, const glm::quat& rotation);
  // With the template's own rotation.
  static void CreateParticles(const engine::AssetRef<engine::Template>& ps, const glm::vec3& position);
  static engine::GameObject* CreateParticlesGM(const engine::AssetRef<engine::Template>& ps,
                                               const glm::vec3& position);

  // Switches off every instance of the looping settings effects (before a scene reload).
  void DisableLoopedParticles();

  void Awake() override;

 private:
  void InitializePools();
  void CreatePool(const engine::AssetRef<engine::Template>& ps, int poolSize);
  void ReuseObject(const engine::AssetRef<engine::Template>& ps, std::int32_t poolKey, const glm::vec3& position,
                   const glm::quat& rotation);
  engine::GameObject* ReuseObjectGM(const engine::AssetRef<engine::Template>& ps, std::int32_t poolKey,
                                    const glm::vec3& position, const glm::quat& rotation);
  // Instances of the settings' templates switch their object off when their effect ends.
  void ApplyStopAction(engine::ParticleSystem& system, std::int32_t poolKey) const;
  std::set<std::int32_t> disableWhenStopped_;

  static engine::GameObject* Show(const engine::AssetRef<engine::Template>& ps, const glm::vec3& position,
                                  const glm::quat& rotation);
};
