#pragma once
// Templates: JSON object trees that become GameObjects.
//
//   { "name": "Cart", "tag": "Untagged", "layer": 0, "active": true,
//     "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "Rigidbody", "mass": 20 }, { "type": "FixedJoint", "connectedBody": "#Load/Lid" } ],
//     "children": [ { "template": "props/crate.json", "name": "Load",
//                     "overrides": { "Lid": { "components": { "Rigidbody": { "mass": 3 } } } } } ] }
//
// A child with "template" is a copy of another template; its own "name", "tag", "layer",
// "active" and "transform" replace the copy's, its "components" and "children" are added, and
// "overrides" changes objects inside the copy by their path ("" is the copy's root). Component
// overrides name the component by type ("Rigidbody", or "Rigidbody[1]" for the second).
// Every component may say "enabled": false to start switched off.
// "#path" strings refer to objects of the template they are written in ("#RRGGBB" and
// "#RRGGBBAA" are colours, never references).
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/assets.h"

namespace engine {

class GameObject;
class Transform;

class Template {
 public:
  // The tree with every nested template expanded; nodes carry "$file" and "$pointer".
  const json& root() const { return root_; }
  const std::string& path() const { return path_; }
  const std::string& name() const;
  // Whether the root carries a component of this registered type (level lists check it).
  bool RootHasComponent(std::string_view typeName) const;
  // Whether any object of the expanded tree carries a component of this type.
  bool HasComponentAnywhere(std::string_view typeName) const;
  // The number of object levels of the expanded tree (1 for a single object).
  int height() const { return height_; }
  // The objects and components of the expanded tree, copies included.
  int objects() const { return objects_; }
  int components() const { return components_; }
  // Whether the expansion stopped at one of the limits below (the tree is then incomplete).
  bool tooLarge() const { return tooLarge_; }

  // What one template may expand to: beyond these it is refused, counted as it expands, so a
  // file that copies two copies of the next (and so on) stops early rather than fill the memory.
  static constexpr int kMaxObjects = 5000;
  static constexpr int kMaxComponents = 10000;
  static constexpr std::size_t kMaxChildren = 1000;           // of one object
  static constexpr std::size_t kMaxComponentsPerObject = 100;

  static std::shared_ptr<Template> Load(const std::string& path, ReadContext& ctx);
  // A template made in code (tests, tools); "source" names it in messages.
  static std::shared_ptr<Template> FromJson(json tree, const std::string& source, ReadContext& ctx);

 private:
  std::string path_;
  json root_;
  int height_ = 1;
  int objects_ = 0;
  int components_ = 0;
  bool tooLarge_ = false;
};

// Makes the template's objects in the live scene: every object and component exists and every
// reference is resolved before the first Awake runs; every Awake and OnEnable has run on return.
// Throws ContentException if the template's content is bad.
GameObject& Instantiate(const Template& source, Transform* parent = nullptr);
GameObject& Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject& Instantiate(const AssetRef<Template>& source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

// Builds the objects without running anything and destroys them again, recording every error:
// what check-content does with each template.
void ValidateTemplate(const Template& source, ReadContext& ctx);
// The same, and when the objects were built without errors, `inspect` sees them (still unwoken)
// before they go: for the content checker's checks of meaning.
void ValidateTemplate(const Template& source, ReadContext& ctx, const std::function<void(GameObject& root)>& inspect);

}  // namespace engine
