// The bounds a field table puts on numbers: one row refuses what lies outside with an error that
// names every bound, and the content reference shows the same bounds, unit and meaning.
#include <gtest/gtest.h>

#include "engine/content/fields.h"

using namespace engine;

namespace {

// Feeds one probe struct's field table to both of its consumers. ReadObject parses small JSON
// objects against it and collects ContentErrors, and DescribeFields turns the same rows into range
// text, unit and schema. Fields is a template over the table type, so each row is written once for
// both. The order of the rows matters: the second test matches them by index with its list of
// expected texts.
struct BoundsProbe {
  float mass = 1;
  float drag = 0;
  int iterations = 4;
  float angle = 0;
  glm::vec3 size{1};
  std::vector<float> weights;
  template <class Table>
  static void Fields(Table& t) {
    t.Field("mass", &BoundsProbe::mass).Above(0).AtMost(1e5).Unit("kg").Meaning("how heavy it is");
    t.Field("drag", &BoundsProbe::drag).AtLeast(0).Unit("1/s");
    t.Field("iterations", &BoundsProbe::iterations).AtLeast(1);
    t.Field("angle", &BoundsProbe::angle).AtMost(90).Unit("degrees");
    t.Field("size", &BoundsProbe::size).Range(0, 100).Unit("m");
    t.Field("weights", &BoundsProbe::weights).Range(0, 1);
  }
};

struct Case {
  const char* json;
  const char* expected;  // "" when the value is read
};

TEST(FieldBoundsTest, OutsideTheBoundsIsOneErrorNamingThemAndTheValueIsKept) {
  // The limits themselves show which ends are inclusive: 1e5 passes AtMost(1e5), while 0 fails
  // Above(0) but passes AtLeast(0). Vector and list fields are checked element by element, so the
  // single 101 in size refuses the whole field.
  const Case cases[] = {
      {R"({"mass": 2})", ""},
      {R"({"mass": 1e5})", ""},
      {R"({"mass": 0})", "a number above 0 and at most 100000"},
      {R"({"mass": 100001})", "a number above 0 and at most 100000"},
      {R"({"drag": 0})", ""},
      {R"({"drag": -0.5})", "a number of 0 or more"},
      {R"({"iterations": 0})", "an integer of 1 or more"},
      {R"({"iterations": 1})", ""},
      {R"({"angle": 91})", "a number of at most 90"},
      {R"({"angle": -1000})", ""},
      {R"({"size": [1, 101, 1]})", "numbers from 0 to 100"},
      {R"({"weights": [0, 0.5, -0.1]})", "numbers from 0 to 1"},
      {R"({"weights": []})", ""},
      {R"({"mass": "heavy"})", "a number"},  // not a number at all: the reader's own error
  };
  for (const Case& c : cases) {
    BoundsProbe probe, untouched;
    std::vector<ContentError> errors;
    ReadContext ctx(errors, "probe.json");
    const bool ok = FieldsOf<BoundsProbe>().ReadObject(probe, json::parse(c.json), ctx);
    if (*c.expected == 0) {
      // The ternary keeps a failed read that recorded no error from indexing an empty vector.
      EXPECT_TRUE(ok && errors.empty()) << c.json << ": " << (errors.empty() ? "" : errors[0].Message());
      continue;
    }
    // Has to be an ASSERT, since the checks below index errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_FALSE(ok) << c.json;
    EXPECT_EQ(errors[0].expected, c.expected) << c.json;
    EXPECT_EQ(errors[0].file, "probe.json");
    // Each case holds a single key, so the pointer is that key after a slash, as in "/mass". A bad
    // element is reported at its field: "/size", not "/size/1".
    EXPECT_EQ(errors[0].pointer, "/" + json::parse(c.json).begin().key()) << c.json;
    EXPECT_EQ(probe.mass, untouched.mass) << c.json << ": a refused value is not written";
    EXPECT_EQ(probe.drag, untouched.drag) << c.json;
  }
}

TEST(FieldBoundsTest, TheReferenceShowsTheBoundsTheReaderChecks) {
  const TypeInfo info = DescribeFields<BoundsProbe>("BoundsProbe", true);
  ASSERT_EQ(info.fields.size(), 6u);
  struct Shown {
    const char* range;
    const char* unit;
    const char* schemaBounds;  // the bound keywords of the value's (or its items') schema
  };
  const Shown shown[] = {
      {"above 0, at most 100000", "kg", R"({"exclusiveMinimum":0.0,"maximum":100000.0})"},
      {"0 or more", "1/s", R"({"minimum":0.0})"},
      {"1 or more", "", R"({"minimum":1.0})"},
      {"at most 90", "degrees", R"({"maximum":90.0})"},
      {"0 to 100", "m", R"({"maximum":100.0,"minimum":0.0})"},
      {"0 to 1", "", R"({"maximum":1.0,"minimum":0.0})"},
  };
  for (std::size_t i = 0; i < info.fields.size(); ++i) {
    const FieldInfo& f = info.fields[i];
    EXPECT_EQ(f.range, shown[i].range) << f.name;
    EXPECT_EQ(f.unit, shown[i].unit) << f.name;
    // size and weights are arrays, so their bounds sit under "items"; a plain number carries them
    // itself.
    const json& value = f.schema.contains("items") ? f.schema["items"] : f.schema;
    json bounds = json::object();
    for (const char* key : {"minimum", "exclusiveMinimum", "maximum"})
      if (value.contains(key)) bounds[key] = value[key].get<double>();
    // Comparing whole objects also catches a bound that should be absent, such as a maximum on
    // drag.
    EXPECT_EQ(bounds, json::parse(shown[i].schemaBounds)) << f.name;
  }
  EXPECT_EQ(info.fields[0].meaning, "how heavy it is");
}

}  // namespace
