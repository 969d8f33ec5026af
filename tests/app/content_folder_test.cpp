// Where the game finds its content, and what it says when no folder holds it; and the watch that
// notices a designer's edits.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/content_folder.h"
#include "app/content_watch.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// This is the least that makes a folder count as content here: the scene file has to exist, and an
// empty object will do. Missing parent folders are made too, and the temporary stream closes at
// the end of its statement, so the file is on disk before a search begins.
void MakeContent(const std::string& folder) {
  fs::create_directories(folder + "/scenes");
  std::ofstream(folder + "/scenes/game.json") << "{}";
}

// One line per candidate, in list order, so a single comparison checks the folders, their sources
// and their order.
std::string Folders(const std::vector<ContentCandidate>& candidates) {
  std::string all;
  for (const auto& c : candidates) all += c.folder + " (" + c.source + ")\n";
  return all;
}

}  // namespace

TEST(ContentFolder, TheOptionThenTheEnvironmentThenBesideTheExecutableThenTheBuildsRoot) {
  TempDir dir;
  ContentSearchInputs in;
  in.environment = dir.File("env");
  // The installed content is looked for one level above the executable's folder: prefix/bin leads
  // to prefix/share/bedlam/content.
  in.executableDir = dir.File("prefix/bin");
  in.configuredRoot = dir.File("source/content");
  const std::string installed = dir.File("prefix/share/bedlam/content");
  // None of these folders exists yet, so the list is built from the inputs alone; only
  // FindContentFolder asks what is on disk.
  EXPECT_EQ(Folders(ContentCandidates(in)),
            in.environment + " (BEDLAM_CONTENT)\n" + installed + " (beside the executable)\n" + in.configuredRoot +
                " (this build's content root)\n");
  // The first that holds the game scene wins, whatever comes after it.
  struct Case {
    std::vector<std::string> holding;
    std::string found;
  };
  // Each case adds a folder of higher rank: the build's root alone, then the installed one before
  // it, then the environment's before the installed one.
  for (const Case& c : {Case{{in.configuredRoot}, in.configuredRoot}, Case{{installed, in.configuredRoot}, installed},
                        Case{{in.environment, installed}, in.environment}}) {
    // Each case starts from an empty folder, so only the folders it lists hold the scene and the
    // cases may stand in any order.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    for (const auto& folder : c.holding) MakeContent(folder);
    std::string error;
    EXPECT_EQ(FindContentFolder(ContentCandidates(in), "scenes/game.json", error), c.found) << error;
  }
  // --content is the only folder when given; an installed game skips its build's source tree.
  in.option = dir.File("mine");
  EXPECT_EQ(Folders(ContentCandidates(in)), in.option + " (--content)\n");
  // An empty option no longer hides the other sources, and an empty environment adds no candidate
  // of its own, which leaves the installed folder alone.
  in.option.clear();
  in.useConfiguredRoot = false;
  in.environment.clear();
  EXPECT_EQ(Folders(ContentCandidates(in)), installed + " (beside the executable)\n");
}

TEST(ContentFolder, WithNoFolderHoldingTheSceneTheErrorNamesEveryFolderTried) {
  TempDir dir;
  ContentSearchInputs in;
  in.environment = dir.File("env");
  in.executableDir = dir.File("bin");
  in.configuredRoot = dir.File("root");
  fs::create_directories(in.environment);  // a folder, but without the scene
  std::string error;
  EXPECT_EQ(FindContentFolder(ContentCandidates(in), "scenes/game.json", error), "");
  EXPECT_NE(error.find("no content folder holds \"scenes/game.json\"; tried:"), std::string::npos) << error;
  // The pattern wants each folder at the start of its own indented line with its source after it,
  // so a path merely mentioned elsewhere does not pass.
  for (const std::string& folder : {in.environment, dir.File("share/bedlam/content"), in.configuredRoot})
    EXPECT_NE(error.find("\n  " + folder + " ("), std::string::npos) << folder << "\n" << error;
  EXPECT_NE(error.find("--content DIR"), std::string::npos) << error;
}

TEST(ContentWatch, SeesAnEditAnAddedAndARemovedFileOnceEach) {
  TempDir dir;
  fs::create_directories(dir.File("levels"));
  std::ofstream(dir.File("levels/a.json")) << "{}";
  // The watch takes its first picture of the folder here, so a.json has to be written before this
  // line for the first question to answer no.
  ContentWatch watch(dir.path());
  std::string changed;
  EXPECT_FALSE(watch.Changed(&changed));
  std::ofstream(dir.File("levels/a.json")) << R"({ "name": "A" })";
  EXPECT_TRUE(watch.Changed(&changed));
  EXPECT_EQ(changed, "levels/a.json");
  // A call that reports a change also accepts it as the new state, so asking again without another
  // edit gives false.
  EXPECT_FALSE(watch.Changed(&changed));
  std::ofstream(dir.File("b.json")) << "{}";
  fs::remove(dir.File("levels/a.json"));
  EXPECT_TRUE(watch.Changed(&changed));
  // One call gathers an added and a removed file into one text, with paths relative to the watched
  // folder; the order is part of what is checked.
  EXPECT_EQ(changed, "b.json, levels/a.json");
  EXPECT_FALSE(watch.Changed(&changed));
}
