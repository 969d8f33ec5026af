#pragma once
// A headless engine for tests: a runtime with its scene, templates made from JSON text, and
// deterministic stepping of frames and fixed steps.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"

namespace testing_support {

class TestWorld {
 public:
  TestWorld();
  ~TestWorld();

  engine::Runtime& runtime() { return *runtime_; }
  engine::Scene& scene() { return runtime_->scene(); }

  // A template from JSON text; fails the test on content errors.
  std::shared_ptr<engine::Template> MakeTemplate(const std::string& jsonText, const std::string& name = "test.json");
  // Instantiates JSON text at once (all Awake/OnEnable done on return).
  engine::GameObject& Spawn(const std::string& jsonText);

  // Frames of the given length; by default one fixed step per frame.
  void Frames(int count, float seconds = 0.02f);
  void FixedSteps(int count);
  void Seconds(double seconds, float frame = 1.0f / 60.0f);

 private:
  std::unique_ptr<engine::Runtime> runtime_;
  std::string previousContentRoot_;
};

// Path of a folder below tests/data.
std::string TestDataPath(const std::string& relative);

// A fresh empty folder below the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testing_support
