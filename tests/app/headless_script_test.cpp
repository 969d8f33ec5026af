// Script numbers beyond what their command can hold are refused with the line named; a
// byte-order mark at the start of a script is not part of its first command.
#include <gtest/gtest.h>

#include "app/headless_script.h"

namespace {

struct BadNumber {
  const char* line;
  const char* says;
};

class ScriptNumbers : public ::testing::TestWithParam<BadNumber> {};

TEST_P(ScriptNumbers, BeyondTheirRangeAreRefusedNamingTheLine) {
  std::string error;
  const auto script = HeadlessScript::Parse(std::string("log fine\n") + GetParam().line + "\n", error);
  EXPECT_FALSE(script) << GetParam().line;
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lines, ScriptNumbers,
                         ::testing::Values(BadNumber{"wait 1e20 frames", "whole number"},
                                           BadNumber{"wait 2147483648 frames", "whole number"},
                                           BadNumber{"wait 2.5 frames", "whole number"},
                                           BadNumber{"wait nan seconds", "seconds"},
                                           BadNumber{"wait inf seconds", "seconds"},
                                           BadNumber{"wait 1e9 seconds", "seconds"},
                                           BadNumber{"wait 0x10 frames", "whole number"},
                                           BadNumber{"wait -1 seconds", "seconds"},
                                           BadNumber{"wait-for StartButton nan", "limit"},
                                           BadNumber{"wait-for-reload 1e400", "limit"},
                                           BadNumber{"expect-level \"Main 01\" 4294967297", "level number"}));

TEST(ScriptNumbersTest, TheLargestNumbersThatFitAreTaken) {
  std::string error;
  EXPECT_TRUE(HeadlessScript::Parse("wait 2147483647 frames\nwait 86400 seconds\nexpect-level L 2147483647\n", error))
      << error;
}

// Every form of every command word reads; a known word with too few or too many words, or a key
// or outcome it does not know, is an unknown command.
TEST(ScriptCommandsTest, EveryFormOfEveryCommandReadsAndOtherShapesAreUnknown) {
  const char* good =
      "wait 30 frames\nwait 30\nwait 1.5 seconds\npress\npress StartButton\nrelease\nrelease BigButton\n"
      "tap StartButton\nchoose LevelWidget 2\ntype CurrencyWidget \"120\"\nkey C\nkey F1\nwait-for StartButton\n"
      "wait-for StartButton 3\nwait-for-reload\nwait-for-reload 4\nfinish win\nfinish lose\nexpect-preset 3\n"
      "expect-text ResultText \"Level 1 Completed!\"\nexpect-level \"Main 02 Crossing\" 2\nwait-for-shown HoldToRun\n"
      "wait-for-shown HoldToRun 2\nexpect-fill BarFill 0 0.01\nexpect-phase Walk\nwait-for-phase VictimGotUp\n"
      "wait-for-phase VictimGotUp 15\nexpect-on-screen Carrier*\nscreenshot shots/a.png\nlog any text at all\n";
  std::string error;
  const auto script = HeadlessScript::Parse(good, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->commands().size(), 30u);
  for (const char* line : {"wait", "wait 1 2 3", "press A B", "tap", "choose LevelWidget", "type Field", "key c",
                           "key F2", "wait-for", "wait-for-reload 1 2", "finish draw", "expect-text Text",
                           "expect-fill BarFill 0", "expect-on-screen", "screenshot", "log", "jump 3"}) {
    EXPECT_FALSE(HeadlessScript::Parse(std::string(line) + "\n", error)) << line;
    EXPECT_NE(error.find("unknown command"), std::string::npos) << line << ": " << error;
  }
}

TEST(ScriptTextTest, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
  std::string error;
  const auto script = HeadlessScript::Parse("\xEF\xBB\xBFwait 3 frames\nlog done\n", error);
  ASSERT_TRUE(script) << error;
  EXPECT_FALSE(script->done());
  // A mark anywhere else is text, and an unknown command.
  EXPECT_FALSE(HeadlessScript::Parse("log a\n\xEF\xBB\xBFwait 3 frames\n", error));
}

}  // namespace
