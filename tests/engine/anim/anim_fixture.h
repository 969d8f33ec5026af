#pragma once
// A test world whose content folder is a fresh temporary folder: tests write small clips and
// controllers into it, then spawn rigs that use them.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "support/test_world.h"

namespace anim_testing {

class AnimFixture : public ::testing::Test {
 protected:
  AnimFixture() { engine::Content::SetRoot(dir.path()); }

  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(dir.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  // Errors of loading one asset of type T from the temporary folder.
  template <class T>
  std::vector<engine::ContentError> LoadErrors(const std::string& relative) {
    std::vector<engine::ContentError> errors;
    engine::ReadContext ctx(errors, relative);
    engine::Assets::Load<T>(relative, ctx);
    return errors;
  }

  testing_support::TempDir dir;
  testing_support::TestWorld world;
};

// Angle between two rotations, in degrees.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0f * std::acos(d));
}

inline glm::quat EulerX(float degrees) { return engine::QuatFromEuler({degrees, 0.0f, 0.0f}); }

// A one-bone clip turning "Bone" about x through the given (time, degrees) keys.
inline std::string TurnClip(float length, bool loop, const std::string& keys, const std::string& extra = "") {
  return R"({ "asset": "AnimationClip", "length": )" + std::to_string(length) + R"(, "loop": )" +
         (loop ? "true" : "false") + R"(, "interpolation": "Linear", "bones": { "Bone": { "rotation": )" + keys +
         " } }" + extra + " }";
}

// A rig: an animator on "Rig" with one child "Bone".
inline std::string RigTemplate(const std::string& controllerPath, const std::string& animatorExtra = "") {
  return R"({ "name": "Rig", "components": [ { "type": "Animator", "controller": ")" + controllerPath + "\"" +
         animatorExtra + R"( } ], "children": [ { "name": "Bone", "children": [ { "name": "Bone2" } ] } ] })";
}

}  // namespace anim_testing
