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

TEST(ScriptTextTest, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
  std::string error;
  const auto script = HeadlessScript::Parse("\xEF\xBB\xBFwait 3 frames\nlog done\n", error);
  ASSERT_TRUE(script) << error;
  EXPECT_FALSE(script->done());
  // A mark anywhere else is text, and an unknown command.
  EXPECT_FALSE(HeadlessScript::Parse("log a\n\xEF\xBB\xBFwait 3 frames\n", error));
}

}  // namespace
