/*
 * Gives each test its own engine runtime and puts the process-wide asset cache and content root
 * back afterwards. Spawning goes through template parsing, and all stepping ends in Frames.
 * Temporary folders live and die with their object.
 */
#include "support/test_world.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"

namespace testing_support {

TestWorld::TestWorld() : previousContentRoot_(engine::Content::Root()) {
  engine::Assets::Clear();
  runtime_ = std::make_unique<engine::Runtime>();
}

TestWorld::~TestWorld() {
  // Reset by hand, since members are destroyed only after this body, which would be after the
  // cache is cleared.
  runtime_.reset();
  engine::Assets::Clear();
  engine::Content::SetRoot(previousContentRoot_);
}

std::shared_ptr<engine::Template> TestWorld::MakeTemplate(const std::string& jsonText, const std::string& name) {
  std::vector<engine::ContentError> errors;
  engine::ReadContext ctx(errors, name);
  auto t = engine::Template::FromJson(engine::json::parse(jsonText), name, ctx);
  // Records a failure without stopping, so every content error is reported.
  for (const auto& e : errors) ADD_FAILURE() << e.Message();
  return t;
}

engine::GameObject& TestWorld::Spawn(const std::string& jsonText) {
  auto t = MakeTemplate(jsonText);
  return engine::Instantiate(*t);
}

void TestWorld::Frames(int count, float seconds) {
  for (int i = 0; i < count; ++i) runtime_->RunFrame(seconds);
}

void TestWorld::FixedSteps(int count) {
  const float step = engine::Time::fixedDeltaTime();
  Frames(count, step);
}

void TestWorld::Seconds(double seconds, float frame) {
  // Rounds to the nearest frame: 1.0 / (1.0f / 60.0f) falls just below 60, and plain truncation
  // would run 59.
  const int frames = int(seconds / frame + 0.5);
  Frames(frames, frame);
}

std::string TestDataPath(const std::string& relative) { return std::string(BEDLAM_TEST_DATA_DIR) + "/" + relative; }

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = (std::filesystem::temp_directory_path() /
           ("bedlam-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
              .string();
  // A process id can recur, so a leftover folder may have this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
