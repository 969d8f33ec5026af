#pragma once
// Where the game's content is: --content, else $BEDLAM_CONTENT, else beside the executable
// (the installed layout, ../share/bedlam/content), else the content root this build was configured
// with (the source tree's content/ when the game runs from its build folder).
#include <string>
#include <vector>

struct ContentCandidate {
  std::string folder;
  std::string source;  // how it was named: "--content", "BEDLAM_CONTENT", ...
};

struct ContentSearchInputs {
  std::string option;         // --content, "" when not given
  std::string environment;    // $BEDLAM_CONTENT, "" when unset
  std::string executableDir;  // the folder of the running executable, "" when unknown
  std::string installedRelative = "../share/bedlam/content";
  std::string configuredRoot;  // the build's content root
  bool useConfiguredRoot = true;
};

// The folders to try, in order (only --content when it is given).
std::vector<ContentCandidate> ContentCandidates(const ContentSearchInputs& in);

// The first candidate holding `markerFile` (a content path, like "scenes/game.json"); "" and
// `error` naming every folder tried when none does.
std::string FindContentFolder(const std::vector<ContentCandidate>& candidates, const std::string& markerFile,
                              std::string& error);

// The inputs of this process: its command line's --content, its environment, its executable.
ContentSearchInputs ThisProcessContentSearch(const std::string& contentOption);
