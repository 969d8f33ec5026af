// The bedlam executable: the game in a window, headless runs, and the content checker.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/level_generator.h"
#include "app/options.h"
#include "engine/content/check_content.h"
#include "engine/content/content_error.h"
#include "engine/content/registry.h"
#include "game/tools/tool_command.h"

int main(int argc, char** argv) {
  try {
    engine::ComponentRegistry::CheckUniqueNames();
    engine::Assets::CheckUniqueNames();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bedlam: %s\n", e.what());
    return 1;
  }
  if (argc >= 2 && std::string(argv[1]) == "tool") return RunToolCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (argc >= 2 && std::string(argv[1]) == "generate")
    return RunGenerateCommand(std::vector<std::string>(argv + 2, argv + argc));
  std::string error;
  auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "bedlam: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (!options->contentDir.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options->contentDir, ec)) {
      std::fprintf(stderr, "bedlam: --content: \"%s\" is %s\n", options->contentDir.c_str(),
                   std::filesystem::exists(options->contentDir, ec) ? "a file, not a folder" : "no such folder");
      return 2;
    }
    engine::Content::SetRoot(options->contentDir);
  }
  if (options->checkContent) {
    const auto errors = engine::CheckAllContent();
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Message().c_str());
    if (errors.empty()) std::printf("content OK: %s\n", engine::Content::Root().c_str());
    return errors.empty() ? 0 : 1;
  }
  try {
    return RunApp(*options);
  } catch (const engine::ContentException& e) {
    std::fprintf(stderr, "bedlam: bad content:\n%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bedlam: %s\n", e.what());
    return 1;
  }
}
