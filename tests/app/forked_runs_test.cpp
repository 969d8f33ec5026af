// Runs forked from the test: each reports how its process ended, whatever the order they end in,
// and never more run at once than asked.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/forked_runs.h"
#include "support/test_world.h"

namespace {

TEST(ForkedRunsTest, EveryRunEndsOnceWithHowItsProcessEnded) {
  // The first run blocks on a pipe that only the last run writes to: no clock, no polling (a last
  // run that never writes leaves the first waiting: the test then fails at ctest's timeout).
  int lastDone[2];
  ASSERT_EQ(pipe(lastDone), 0);
  // Index: what the run does. The first waits for the last, which starts only once another ended.
  const std::vector<std::string> expected = {"", "the run failed (exit status 1)", "the run failed (exit status 7)",
                                             "the run crashed (signal 9)", "the run failed (exit status 1)", ""};
  std::vector<int> ends(expected.size(), 0);
  std::vector<std::string> why(expected.size());
  std::vector<std::size_t> order;
  RunForked(expected.size(), 3, [&](std::size_t i) -> int {
    switch (i) {
      case 0:
      {
        char c = 0;
        return read(lastDone[0], &c, 1) == 1 ? 0 : 9;
      }
      case 1: return 1;
      case 2: return 7;
      case 3: raise(SIGKILL); return 0;
      case 4: throw std::runtime_error("no level");
      default: return write(lastDone[1], "x", 1) == 1 ? 0 : 9;
    }
  }, [&](std::size_t i, const ForkedEnd& end) {
    ++ends[i];
    why[i] = end.Why();
    EXPECT_EQ(end.Clean(), why[i].empty()) << i;
    order.push_back(i);
  });
  close(lastDone[0]);
  close(lastDone[1]);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ends[i], 1) << i;
    EXPECT_EQ(why[i], expected[i]) << i;
  }
  ASSERT_EQ(order.size(), expected.size());
  // The last run starts only once three others have ended (three at once), and the first ends
  // after it starts: each is reported as it ends, not in the order they started.
  EXPECT_GE(std::find(order.begin(), order.end(), 0u) - order.begin(), 3);
}

TEST(ForkedRunsTest, NoMoreRunAtOnceThanAsked) {
  testing_support::TempDir dir;
  // Each run leaves a file while it runs and counts the others' files. Runs 2k and 2k + 1 meet
  // through pipes (no clock): the even one waits, running, until the odd one has counted, so the
  // odd one always sees two at once, and a third at once would show.
  auto running = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) n += entry.path().extension() == ".run";
    return n;
  };
  constexpr std::size_t kRuns = 6;
  int ready[kRuns / 2][2], counted[kRuns / 2][2];
  for (std::size_t k = 0; k < kRuns / 2; ++k) ASSERT_TRUE(pipe(ready[k]) == 0 && pipe(counted[k]) == 0);
  std::vector<int> most(kRuns, 0);
  RunForked(kRuns, 2, [&](std::size_t i) {
    const std::size_t k = i / 2;
    char c = 0;
    const std::string mine = dir.path() + "/" + std::to_string(i) + ".run";
    if (i % 2 == 1 && read(ready[k][0], &c, 1) != 1) return 9;
    std::ofstream(mine).put('x');
    if (i % 2 == 0 && (write(ready[k][1], "x", 1) != 1 || read(counted[k][0], &c, 1) != 1)) return 9;
    const int seen = running();
    if (i % 2 == 1 && write(counted[k][1], "x", 1) != 1) return 9;
    std::filesystem::remove(mine);
    return seen;
  }, [&](std::size_t i, const ForkedEnd& end) {
    ASSERT_TRUE(end.started && end.exited);
    most[i] = end.status;
  });
  for (std::size_t k = 0; k < kRuns / 2; ++k)
    for (int fd : {ready[k][0], ready[k][1], counted[k][0], counted[k][1]}) close(fd);
  for (std::size_t i = 0; i < most.size(); ++i) {
    EXPECT_GE(most[i], 1) << i;
    EXPECT_LE(most[i], 2) << i;
    if (i % 2 == 1) EXPECT_EQ(most[i], 2) << i;
  }
}

}  // namespace
