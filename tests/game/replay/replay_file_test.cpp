// The replay file: what is written reads back the same, a bad file is refused with a reason that
// names what is wrong, and recording keeps the newest replays only.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/platform/data_folder.h"
#include "game/core/save_system.h"
#include "game/replay/replay_file.h"
#include "game/replay/replay_session.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// The refusal cases below replace pieces of this replay's JSON text, so a value changed here must
// be changed in their search strings too.
Replay Sample() {
  Replay r;
  r.content = "0123456789abcdef";
  // Above 2147483647, the largest signed 32-bit number, so reading it through a signed int would
  // not give it back.
  r.seed = 4000000000u;
  // Needs nearly all the digits a double can hold, so a writer that rounds is caught.
  r.startTime = 24.200001262128353;
  r.startStep = 1210;
  r.level = "Main 02 Crossing";
  r.levelNumber = 2;
  // JSON inside a JSON string: its quotes must be escaped on writing and restored on reading.
  r.save = "{\"Current_Level_Index\":1}";
  r.screenWidth = 600;
  r.screenHeight = 900;
  r.steps = 900;
  r.outcome = "lost";
  r.outcomeStep = 800;
  r.phases = {{"Walk", 0}, {"PlayersReachedFinish", 700}};
  r.hash = "fedcba9876543210";
  // Both coordinates are exact in binary, so they are written as plain 270.5 and 480.25, the text
  // one of the refusal cases looks for.
  ReplayEvent down{3, ReplayEvent::Kind::PointerDown, 1, 0, 270.5f, 480.25f, ""};
  ReplayEvent up{40, ReplayEvent::Kind::PointerUp, 1, 0, 270.5f, 480.25f, ""};
  ReplayEvent key{41, ReplayEvent::Kind::Key, 44, 1, 0, 0, ""};
  // Ends in a two-byte UTF-8 letter, so text beyond ASCII is covered as well.
  ReplayEvent text{50, ReplayEvent::Kind::Text, 0, 0, 0, 0, "12\xC3\xA9"};
  ReplayEvent screen{60, ReplayEvent::Kind::Screen, 700, 1000, 0, 0, ""};
  // The steps rise, 3, 40, 41, 50, 60, because the parser refuses an event that comes before the
  // one ahead of it.
  r.events = {down, up, key, text, screen};
  return r;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
  const Replay r = Sample();
  std::string error;
  auto back = ParseReplay(ReplayToJson(r), error);
  ASSERT_TRUE(back) << error;
  // Comparing the two texts covers every written field at once. A field the writer left out would
  // be missing from both, so the checks below compare some fields directly.
  EXPECT_EQ(ReplayToJson(*back), ReplayToJson(r));
  EXPECT_EQ(back->startTime, r.startTime) << "the clock comes back to the last bit";
  EXPECT_EQ(back->seed, r.seed);
  // Stops the test before events 3 and 4 are indexed in a list that may be too short.
  ASSERT_EQ(back->events.size(), r.events.size());
  EXPECT_EQ(back->events[3].text, "12\xC3\xA9");
  EXPECT_EQ(back->events[4].b, 1000);
  EXPECT_EQ(back->phases, r.phases);
}

// Each bad file is refused, and the reason names the fault.
TEST(ReplayFileTest, ABadFileIsRefusedWithItsReason) {
  const std::string good = ReplayToJson(Sample());
  // Swaps the first occurrence only. A search text that is not found fails the test, so a case
  // cannot go stale unnoticed when the sample or the JSON layout changes.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string reason;
  };
  // Each reason is a fragment of the expected message. Paths count from zero: events/0/3 is the
  // fourth element of the first event. Limits follow the sample: outcomeStep 901 is one past its
  // 900 steps, and moving the second event from step 40 to 2 puts it before the first, at 3. The
  // last case is only spaces, yet must be refused for its size rather than as bad JSON.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"format\": \"bedlam-replay\"", "not JSON"},
      {"[1, 2, 3]", "not a replay"},
      {"{\"format\": \"a-save\"}", "not a replay"},
      {with("\"version\":1", "\"version\":2"), "version 2 is not this game's replay version 1"},
      {with("\"seed\":4000000000", "\"seed\":-1"), "seed is out of range"},
      {with("\"seed\":4000000000", "\"seed\":\"4\""), "seed is not a whole number"},
      {with("\"screen\":[600,900]", "\"screen\":[600]"), "screen is not [width, height]"},
      {with("\"screen\":[600,900]", "\"screen\":[600,1e9]"), "screen/1 is not a whole number"},
      {with("\"steps\":900", "\"steps\":9e99"), "steps is not a whole number"},
      {with("\"outcome\":\"lost\"", "\"outcome\":\"draw\""), "outcome is \"won\", \"lost\" or \"none\""},
      {with("\"outcomeStep\":800", "\"outcomeStep\":901"), "outcomeStep is out of range -1..900"},
      {with("[3,\"down\"", "[3000,\"down\""), "events/0/0 (its step) is out of range 0..900"},
      {with("[40,\"up\"", "[2,\"up\""), "events/1 comes before the event ahead of it"},
      {with("[41,\"key\",44,true]", "[41,\"key\",44]"), "events/2 is not [step, \"key\", key, down]"},
      {with("[41,\"key\",44,true]", "[41,\"key\",999,true]"), "events/2/2 (the key) is out of range"},
      {with("[41,\"key\"", "[41,\"jump\""), "no kind of event is called \"jump\""},
      {with("270.5,480.25]", "\"x\",480.25]"), "events/0/3 (x) is not a number"},
      {with("\"hash\":\"fedcba9876543210\"", "\"hashes\":1"), "\"hash\" is missing"},
      {with("\"phases\":[[\"Walk\",0]", "\"phases\":[[\"Walk\"]"), "phases/0 is not [phase, step]"},
      {with("\"events\":[", "\"events\":{},\"x\":["), "events is not a list"},
      {std::string(Replay::kMostBytes + 1, ' '), "a replay is at most"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a reason left by the case before cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(ParseReplay(c.text, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "expected \"" << c.reason << "\", got \"" << error << "\"";
  }
}

TEST(ReplayFileTest, AReplayFileMustBeARegularFileOfBoundedSize) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_FALSE(LoadReplay(dir.File("none.json"), error));
  EXPECT_NE(error.find("no replay"), std::string::npos) << error;
  EXPECT_FALSE(LoadReplay(dir.path(), error));
  EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // LoadReplay looks at it.
  std::ofstream(dir.File("big.json")) << std::string(Replay::kMostBytes + 10, ' ');
  EXPECT_FALSE(LoadReplay(dir.File("big.json"), error));
  EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
  std::ofstream(dir.File("good.json")) << ReplayToJson(Sample());
  EXPECT_TRUE(LoadReplay(dir.File("good.json"), error)) << error;
}

// Every level played leaves a replay; only the newest ones are kept.
TEST(ReplaySessionTest, RecordingKeepsTheNewestReplaysOnly) {
  testing_support::TempDir content, data;
  fs::create_directories(content.path() + "/scenes");
  std::ofstream(content.path() + "/scenes/level.json") << R"({"name": "Level", "components": [{"type": "LevelLogic"}]})";
  // The content root is global, so it is remembered here and put back at the end.
  const std::string previousRoot = engine::Content::Root();
  engine::Content::SetRoot(content.path());
  engine::DataFolder::SetPath(data.path());
  SaveSystem::RefreshPath();
  {
    testing_support::TestWorld world;
    // The levels' scene has no game manager: the test keeps the context the levels publish in.
    testing_support::TestGameContext game(world);
    auto session = ReplaySession::Recording(data.File("replays"));
    // Taken before the pointer is moved into the runtime, which then owns the session. The
    // reference must not be used once the world is gone.
    ReplaySession& recorder = *session;
    world.runtime().AddModule(ReplaySession::kPriority, std::move(session));
    // Loading a scene ends the level before it, and that leaves a replay. The last level is still
    // running, so kKept + 3 levels leave kKept + 2 replays, two more than may stay.
    const int levels = int(ReplaySession::kKept) + 3;
    for (int i = 0; i < levels; ++i) {
      world.runtime().LoadSceneNow("scenes/level.json");
      // These two steps are the step count expected of the replay read back below.
      world.FixedSteps(2);
    }
    std::string error;
    const std::string kept = recorder.KeepCurrent(error);
    ASSERT_FALSE(kept.empty()) << error;
    int replays = 0, keptFiles = 0;
    for (const auto& entry : fs::directory_iterator(data.File("replays"))) {
      const std::string name = entry.path().filename().string();
      // Adds 1 or 0 for each name. Counting by prefix needs no order, and a directory listing
      // promises none.
      replays += name.starts_with("replay-");
      keptFiles += name.starts_with("kept-");
    }
    EXPECT_EQ(replays, int(ReplaySession::kKept)) << "the newest are kept, of " << levels - 1 << " levels left";
    EXPECT_EQ(keptFiles, 1);
    auto last = LoadReplay(recorder.lastWritten(), error);
    ASSERT_TRUE(last) << error;
    EXPECT_EQ(last->steps, 2);
    // No level here is won or lost; each is simply replaced by the next.
    EXPECT_EQ(last->outcome, "none");
    ASSERT_FALSE(last->phases.empty());
    EXPECT_EQ(last->phases.front(), (ReplayPhase{"Walk", 0}));
  }
  engine::Content::SetRoot(previousRoot);
  // Drops assets cached from the temporary content, so later tests load theirs from the restored
  // root.
  engine::Assets::Clear();
}

}  // namespace
