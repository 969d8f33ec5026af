/*
 * Gathers the places where the game's content may lie, puts them in order and picks the first that
 * holds a marker file. ThisProcessContentSearch reads the process's surroundings into plain
 * inputs, ContentCandidates turns those into a labelled list without touching the disk, and
 * FindContentFolder probes that list, using the labels for its error text.
 */
#include "app/content_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

namespace fs = std::filesystem;

std::vector<ContentCandidate> ContentCandidates(const ContentSearchInputs& in) {
  if (!in.option.empty()) return {{in.option, "--content"}};
  std::vector<ContentCandidate> out;
  if (!in.environment.empty()) out.push_back({in.environment, "BEDLAM_CONTENT"});
  if (!in.executableDir.empty())
    out.push_back({(fs::path(in.executableDir) / in.installedRelative).lexically_normal().string(), "beside the executable"});
  if (in.useConfiguredRoot && !in.configuredRoot.empty()) out.push_back({in.configuredRoot, "this build's content root"});
  return out;
}

std::string FindContentFolder(const std::vector<ContentCandidate>& candidates, const std::string& markerFile,
                              std::string& error) {
  // With an error code, a missing or unreadable folder counts as a miss instead of throwing, so
  // the later candidates still get their turn.
  std::error_code ec;
  for (const ContentCandidate& c : candidates)
    if (fs::is_regular_file(fs::path(c.folder) / markerFile, ec)) return c.folder;
  error = "no content folder holds \"" + markerFile + "\"; tried:";
  for (const ContentCandidate& c : candidates) error += "\n  " + c.folder + " (" + c.source + ")";
  if (candidates.empty()) error += " nothing";
  error += "\n(name the content folder with --content DIR or the environment variable BEDLAM_CONTENT)";
  return "";
}

ContentSearchInputs ThisProcessContentSearch(const std::string& contentOption) {
  ContentSearchInputs in;
  in.option = contentOption;
  if (const char* env = std::getenv("BEDLAM_CONTENT")) in.environment = env;
  // SDL hands over a buffer that the caller must free, hence the copy into a string first.
  if (char* base = SDL_GetBasePath()) {
    in.executableDir = base;
    SDL_free(base);
  }
  in.installedRelative = BEDLAM_INSTALLED_CONTENT;
  in.configuredRoot = BEDLAM_CONTENT_DIR;
  // A build reads its configured root when it runs from its build folder, or always when a
  // packager configured the root; an installed copy of a development build never reads the
  // source tree it came from.
  std::error_code ec;
  // Compares the folders on disk rather than their spelling, so a symbolic link or a trailing
  // slash makes no difference. If the build folder does not exist, the error code keeps this false
  // without a throw.
  const bool inBuildFolder =
      !in.executableDir.empty() &&
      fs::equivalent(fs::path(in.executableDir), fs::path(BEDLAM_BUILD_DIR), ec);
  in.useConfiguredRoot = inBuildFolder || BEDLAM_CONTENT_ROOT_CONFIGURED;
  return in;
}
