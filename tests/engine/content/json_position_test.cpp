// The line and column of the value a JSON pointer names, as a content error reports them.
#include <string>

#include <gtest/gtest.h>

#include "engine/content/json_position.h"

namespace {

// Looks up JSON pointers in one small text and compares the line and column found, both counted
// from 1, with the expected ones. The text holds an escaped quote, an empty key, keys with a slash
// and a tilde, and a letter outside ASCII.
const char* kText =
    "{\n"
    "  \"name\": \"Level\",\n"
    "  \"components\": [ { \"type\": \"Car\", \"startDelay\": [4, 5] } ],\n"
    "  \"children\": [\n"
    "    { \"name\": \"Tr\\\"ack\", \"overrides\": { \"\": { \"a/b\": 1, \"c~d\": \"é\", \"x\": 2 } } }\n"
    "  ]\n"
    "}\n";

}  // namespace

TEST(JsonPosition, PointsAtTheValueAndForAMissingMemberAtTheObjectThatLacksIt) {
  struct Case {
    const char* pointer;
    int line, column;
  };
  // The value of "x" is expected at column 74 with é counted as one column; counting its two UTF-8
  // bytes would give 75.
  for (const Case& c : {Case{"", 1, 1}, Case{"/name", 2, 11}, Case{"/components/0/startDelay", 3, 50},
                        Case{"/components/0/startDelay/1", 3, 54}, Case{"/children/0/overrides//a~1b", 5, 54},
                        Case{"/children/0/overrides//x", 5, 74}, Case{"/components/0/speed", 3, 19},
                        Case{"/children/3", 4, 15}}) {
    const auto at = engine::FindJsonPosition(kText, c.pointer);
    ASSERT_TRUE(at) << c.pointer;
    EXPECT_EQ(at->line, c.line) << c.pointer;
    EXPECT_EQ(at->column, c.column) << c.pointer;
  }
  // A text without a JSON value gives no position.
  EXPECT_FALSE(engine::FindJsonPosition("", "/name"));
}
