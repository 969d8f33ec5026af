// The bedlam executable: the game in a window, headless runs, and the content checker.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/content_folder.h"
#include "app/level_generator.h"
#include "app/options.h"
#include "engine/content/content_error.h"
#include "engine/content/registry.h"
#include "engine/render/render_settings.h"
#include "engine/runtime/check_content.h"
#include "game/debug/development_start.h"
#include "game/tools/tool_command.h"

// Returns 2 for a bad command line or content folder and 1 for failures after that. The name
// checks come first, so they also guard the two subcommands.
int main(int argc, char** argv) {
  // The log reaches a file or a pipe a line at a time, as it does a terminal: a tool or a test
  // watching it sees each line when it happens.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    engine::ComponentRegistry::CheckUniqueNames();
    engine::Assets::CheckUniqueNames();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bedlam: %s\n", e.what());
    return 1;
  }
  // Subcommands are taken before the options are parsed, as they read their own arguments. They
  // get what follows their name, which may be nothing.
  if (argc >= 2 && std::string(argv[1]) == "tool") return RunToolCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (argc >= 2 && std::string(argv[1]) == "generate")
    return RunGenerateCommand(std::vector<std::string>(argv + 2, argv + argc));
  std::string error;
  auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "bedlam: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  // Help and version answer before the content is looked for, so they work without any.
  if (options->help) {
    std::fputs(HelpText(), stdout);
    return 0;
  }
  if (options->version) {
    std::fputs(VersionText(), stdout);
    return 0;
  }
  DevelopmentStart::enabled = options->dev;
  if (options->multisample) engine::RenderSettings::multisampleCount = *options->multisample;
  if (!options->contentDir.empty()) {
    // With an error code these calls report trouble as false instead of throwing, which matters as
    // no handler surrounds them.
    std::error_code ec;
    if (!std::filesystem::is_directory(options->contentDir, ec)) {
      std::fprintf(stderr, "bedlam: --content: \"%s\" is %s\n", options->contentDir.c_str(),
                   std::filesystem::exists(options->contentDir, ec) ? "a file, not a folder" : "no such folder");
      return 2;
    }
    engine::Content::SetRoot(options->contentDir);
  }
#ifndef __EMSCRIPTEN__
  // The search runs only when no folder was named, so a named one is never replaced by a found
  // one.
  if (options->contentDir.empty()) {
    const std::string folder = FindContentFolder(ContentCandidates(ThisProcessContentSearch("")), "scenes/game.json", error);
    if (folder.empty()) {
      std::fprintf(stderr, "bedlam: %s\n", error.c_str());
      return 2;
    }
    engine::Content::SetRoot(folder);
  }
#endif
  if (options->checkContent) {
    const auto errors = engine::CheckAllContent({options->scene});
    std::size_t warnings = 0;
    for (const auto& e : errors) {
      warnings += e.warning ? 1 : 0;
      std::fprintf(stderr, "%s%s\n", e.warning ? "warning: " : "", e.Message().c_str());
    }
    // Warnings do not fail the check: 3 entries with 3 warnings return 0, while 3 entries with 2
    // warnings hold one error and return 1.
    const bool clean = warnings == errors.size();
    if (clean && warnings == 0) std::printf("content OK: %s\n", engine::Content::Root().c_str());
    if (clean && warnings > 0) std::printf("content OK: %s (%zu warnings)\n", engine::Content::Root().c_str(), warnings);
    return clean ? 0 : 1;
  }
  // Handlers are tried in order, so the one for bad content stands before the general one to keep
  // its own heading.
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
