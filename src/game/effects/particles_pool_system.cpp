/*
 * Hands out effect instances from one queue per template, keyed by the template's key. Requests
 * pass through Show, which makes a missing pool and lets ReuseObjectGM take the front instance or,
 * if that is still playing, create another. A reused or new instance goes to the back, so the
 * front is the one handed out longest ago and the only one examined. Instances hang under this
 * object, which is kept across scene loads.
 */
#include "game/effects/particles_pool_system.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/template_key.h"
#include "game/core/gameplay_settings.h"

namespace {

// The template's own world rotation, as its root transform gives it.
glm::quat TemplateRotation(const engine::Template& t) {
  const engine::json& root = t.root();
  if (root.contains("transform") && root["transform"].contains("rotation")) {
    // Only an array of exactly three numbers counts as Euler angles; other shapes give the
    // identity rotation.
    const auto& r = root["transform"]["rotation"];
    if (r.is_array() && r.size() == 3 && engine::IsFloat(r[0]) && engine::IsFloat(r[1]) && engine::IsFloat(r[2]))
      return engine::QuatFromEuler({r[0].get<float>(), r[1].get<float>(), r[2].get<float>()});
  }
  return glm::quat(1, 0, 0, 0);
}

// Whether the template's effect loops (its ParticleSystem's main module).
bool TemplateLoops(const engine::Template& t) {
  const engine::json& root = t.root();
  if (!root.contains("components") || !root["components"].is_array()) return false;
  for (const auto& c : root["components"]) {
    if (engine::TextMember(c, "type") != "ParticleSystem" || !c.contains("main") || !c["main"].is_object()) continue;
    const engine::json& main = c["main"];
    // A template that leaves the loop setting out gets the particle module's own default, not
    // false.
    return main.contains("loop") && main["loop"].is_boolean() ? main["loop"].get<bool>() : engine::ParticleMainModule{}.loop;
  }
  return false;
}

}  // namespace

void ParticlesPoolSystem::Awake() {
  if (GameContext* context = GameContext::Current()) context->particles = this;
  InitializePools();
  engine::DontDestroyOnLoad(gameObject());
}

void ParticlesPoolSystem::InitializePools() {
  loopedParticlesIDs.clear();
  if (!GameplaySettings::Instance) return;
  for (const auto& fx : GameplaySettings::Instance->GetParticlesPrefabs()) {
    if (!fx.ps) continue;
    if (TemplateLoops(*fx.ps)) loopedParticlesIDs.push_back(engine::TemplateKey(fx.ps));
    // Settings effects switch their object off when they end, so the pool can hand them out again.
    disableWhenStopped_.insert(engine::TemplateKey(fx.ps));
    CreatePool(fx.ps, fx.createOnStart);
  }
}

void ParticlesPoolSystem::CreatePool(const engine::AssetRef<engine::Template>& ps, int poolSize) {
  const std::int32_t key = engine::TemplateKey(ps);
  // An existing pool is left as it is, so listing a template twice neither refills nor enlarges
  // it. A size of 0 still registers an empty queue, and the first request then makes the instance.
  if (poolDictionary.count(key)) return;
  auto& queue = poolDictionary[key];
  for (int i = 0; i < poolSize; ++i) {
    engine::GameObject& object = engine::Instantiate(*ps, &transform());
    engine::ParticleSystem* system = object.GetComponent<engine::ParticleSystem>();
    if (!system) {
      engine::Log::Warning("PARTICLE TEMPLATE " + ps.path() + " HAS NO PARTICLE SYSTEM!");
      engine::Destroy(&object);
      // This ends the life of the queue that `queue` refers to, so the function has to return
      // without touching it again.
      poolDictionary.erase(key);
      return;
    }
    ApplyStopAction(*system, key);
    queue.emplace_back(system);
    object.SetActive(false);
  }
}

void ParticlesPoolSystem::ApplyStopAction(engine::ParticleSystem& system, std::int32_t poolKey) const {
  // Pools made on demand for templates outside the settings aren't in the set, so their instances
  // keep the stop action they came with.
  if (disableWhenStopped_.count(poolKey)) system.main.stopAction = engine::ParticleStopAction::Disable;
}

void ParticlesPoolSystem::ReuseObject(const engine::AssetRef<engine::Template>& ps, std::int32_t poolKey,
                                      const glm::vec3& position, const glm::quat& rotation) {
  ReuseObjectGM(ps, poolKey, position, rotation);
}

engine::GameObject* ParticlesPoolSystem::ReuseObjectGM(const engine::AssetRef<engine::Template>& ps,
                                                       std::int32_t poolKey, const glm::vec3& position,
                                                       const glm::quat& rotation) {
  auto& queue = poolDictionary[poolKey];
  // Instances destroyed behind the pool's back are forgotten.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  engine::ParticleSystem* head = queue.empty() ? nullptr : queue.front().get();
  // An inactive instance is free whatever IsAlive says, which covers those just made by CreatePool
  // and those switched off by DisableLoopedParticles.
  const bool busy = head && head->gameObject().activeInHierarchy() && head->IsAlive();
  // With A playing at the front and B idle behind it, a request makes C and the queue becomes A,
  // B, C; B is reached once A has finished and been reused.
  if (!head || busy) {
    engine::GameObject& object = engine::Instantiate(*ps, position, rotation, &transform());
    engine::ParticleSystem* system = object.GetComponent<engine::ParticleSystem>();
    if (system) {
      ApplyStopAction(*system, poolKey);
      queue.emplace_back(system);
    }
    return &object;
  }
  // To the back, in place: popping and pushing would make the queue take a new block now and then.
  std::rotate(queue.begin(), queue.begin() + 1, queue.end());
  // `head` points to the particle system and not to a queue slot, so it still names the right
  // instance after the rotation.
  engine::GameObject& object = head->gameObject();
  object.SetActive(true);
  object.transform().SetPosition(position);
  object.transform().SetRotation(rotation);
  return &object;
}

engine::GameObject* ParticlesPoolSystem::Show(const engine::AssetRef<engine::Template>& ps,
                                              const glm::vec3& position, const glm::quat& rotation) {
  if (!ps || !Instance) return nullptr;
  const std::int32_t key = engine::TemplateKey(ps);
  // The single instance made here is inactive, so the call below hands it out and doesn't create a
  // second.
  if (!Instance->poolDictionary.count(key)) Instance->CreatePool(ps, 1);
  return Instance->ReuseObjectGM(ps, key, position, rotation);
}

void ParticlesPoolSystem::CreateParticles(const engine::AssetRef<engine::Template>& ps, const glm::vec3& position,
                                          const glm::quat& rotation) {
  Show(ps, position, rotation);
}

engine::GameObject* ParticlesPoolSystem::CreateParticlesGM(const engine::AssetRef<engine::Template>& ps,
                                                           const glm::vec3& position, const glm::quat& rotation) {
  return Show(ps, position, rotation);
}

void ParticlesPoolSystem::CreateParticles(const engine::AssetRef<engine::Template>& ps, const glm::vec3& position) {
  // The template is dereferenced for its rotation before Show can test it, hence the check here as
  // well.
  if (ps) Show(ps, position, TemplateRotation(*ps));
}

engine::GameObject* ParticlesPoolSystem::CreateParticlesGM(const engine::AssetRef<engine::Template>& ps,
                                                           const glm::vec3& position) {
  return ps ? Show(ps, position, TemplateRotation(*ps)) : nullptr;
}

void ParticlesPoolSystem::DisableLoopedParticles() {
  // Covers only looping templates listed in the settings. Their instances stay queued, and a later
  // request can switch them on again.
  for (std::int32_t id : loopedParticlesIDs) {
    auto it = poolDictionary.find(id);
    if (it == poolDictionary.end()) continue;
    for (auto& instance : it->second)
      if (instance) instance->gameObject().SetActive(false);
  }
}

BEDLAM_REGISTER_COMPONENT(ParticlesPoolSystem);
