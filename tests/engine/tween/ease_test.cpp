// The easing set: exact ends, the textbook values at the middle, and the shapes each family has.
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/fields.h"
#include "engine/tween/ease.h"

using engine::ApplyEase;
using engine::Ease;
using engine::EnumNames;

namespace {

// One row per ease: the enum value and the result expected halfway through. The first test
// compares the row count with the ease name table, so an ease added to those names needs a row
// here too.
struct Midpoint {
  Ease ease;
  float atHalf;
};

// Values at t = 0.5 from the closed forms (Back with overshoot 1.70158).
const Midpoint kMidpoints[] = {
    {Ease::Linear, 0.5f},         {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},      {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},     {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},     {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},     {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},      {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},      {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f},   {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},      {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

// The loops that use this run to i = kSamples inclusive, so they hit both ends exactly and take
// steps of 0.001 between them.
constexpr int kSamples = 1000;

// Lowest value among 1001 evenly spaced samples. The start value of 1e9 lies far above any ease
// value, so the first sample replaces it. A true extreme may fall between two samples, so the
// bounds tested against it leave some room.
float MinOver(Ease e) {
  float m = 1e9f;
  for (int i = 0; i <= kSamples; ++i) m = std::min(m, ApplyEase(e, float(i) / kSamples));
  return m;
}
float MaxOver(Ease e) {
  float m = -1e9f;
  for (int i = 0; i <= kSamples; ++i) m = std::max(m, ApplyEase(e, float(i) / kSamples));
  return m;
}

}  // namespace

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndHasItsTextbookMiddle) {
  // Stops the test at once if the table and the names differ in length, since the loop below
  // visits only eases that have a row.
  ASSERT_EQ(std::size(kMidpoints), EnumNames<Ease>::values.size()) << "the table covers every ease";
  for (const Midpoint& m : kMidpoints) {
    SCOPED_TRACE(engine::EnumName(m.ease));
    // The ends are compared exactly, because a finished tween has to land on its target. The
    // middle gets a tolerance, since the table holds rounded decimals.
    EXPECT_EQ(ApplyEase(m.ease, 0.0f), 0.0f);
    EXPECT_EQ(ApplyEase(m.ease, 1.0f), 1.0f);
    EXPECT_NEAR(ApplyEase(m.ease, 0.5f), m.atHalf, 1e-5f);
  }
}

TEST(EaseTest, TimeOutsideTheTweenIsClampedToItsEnds) {
  for (const auto& [name, e] : EnumNames<Ease>::values) {
    SCOPED_TRACE(name);
    // Without the clamp a quadratic ease-in would give 0.25 at t = -0.5 and 4 at t = 2.
    EXPECT_EQ(ApplyEase(e, -0.5f), 0.0f);
    EXPECT_EQ(ApplyEase(e, 2.0f), 1.0f);
  }
}

TEST(EaseTest, PlainEasesRiseSteadilyWithinTheRange) {
  // Back, Elastic and Bounce are left out because they turn back on their way, which the rising
  // check below would reject.
  const Ease plain[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,  Ease::InOutSine, Ease::InQuad,
                        Ease::OutQuad,   Ease::InOutQuad,  Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,
                        Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart, Ease::InQuint, Ease::OutQuint,
                        Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,  Ease::InOutExpo, Ease::InCirc,
                        Ease::OutCirc,   Ease::InOutCirc};
  for (Ease e : plain) {
    SCOPED_TRACE(engine::EnumName(e));
    // Zero is the value at t = 0, as the first test checks, so the loop can begin at sample 1.
    float previous = 0.0f;
    for (int i = 1; i <= kSamples; ++i) {
      const float v = ApplyEase(e, float(i) / kSamples);
      // Each sample is compared with the one just before it; the 1e-6 slack lets rounding in float
      // arithmetic pass on nearly flat stretches.
      ASSERT_GE(v, previous - 1e-6f) << "at t = " << float(i) / kSamples;
      previous = v;
    }
    EXPECT_GE(MinOver(e), 0.0f);
    EXPECT_LE(MaxOver(e), 1.0f);
  }
}

TEST(EaseTest, BackAndElasticOvershootWhileBounceStaysInRange) {
  EXPECT_GT(MaxOver(Ease::OutBack), 1.09f);  // about 10 % beyond the end
  EXPECT_LT(MaxOver(Ease::OutBack), 1.11f);
  EXPECT_LT(MinOver(Ease::InBack), -0.09f);  // backs away first
  EXPECT_LT(MinOver(Ease::InOutBack), 0.0f);
  EXPECT_GT(MaxOver(Ease::InOutBack), 1.0f);
  EXPECT_GT(MaxOver(Ease::OutElastic), 1.0f);
  EXPECT_LT(MinOver(Ease::InElastic), 0.0f);
  for (Ease e : {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce}) {
    SCOPED_TRACE(engine::EnumName(e));
    EXPECT_GE(MinOver(e), 0.0f);
    EXPECT_LE(MaxOver(e), 1.0f);
  }
  // OutBounce touches the end at each bounce before settling on it.
  EXPECT_NEAR(ApplyEase(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
  // At t = 2 / 2.75 the second arc gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
  EXPECT_NEAR(ApplyEase(Ease::OutBounce, 2.0f / 2.75f), 1.0f, 1e-5f);
}

TEST(EaseTest, InAndOutEasesMirrorEachOther) {
  const std::pair<Ease, Ease> pairs[] = {{Ease::InQuad, Ease::OutQuad},     {Ease::InCubic, Ease::OutCubic},
                                         {Ease::InSine, Ease::OutSine},     {Ease::InExpo, Ease::OutExpo},
                                         {Ease::InCirc, Ease::OutCirc},     {Ease::InBack, Ease::OutBack},
                                         {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
  for (const auto& [in, out] : pairs) {
    SCOPED_TRACE(engine::EnumName(in));
    // An ease-in is its ease-out turned by half a turn: in(t) = 1 - out(1 - t). For the quadratic
    // pair at t = 0.3, in gives 0.09 and out(0.7) gives 0.91, so both sides are 0.09.
    for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) EXPECT_NEAR(ApplyEase(in, t), 1.0f - ApplyEase(out, 1.0f - t), 1e-5f);
  }
}

TEST(EaseTest, ContentNamesEveryEaseOnce) {
  std::set<std::string> names;
  // Walks the enum by number, so it relies on the values running from 0 without gaps and on
  // InOutBounce being the last.
  for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
    const std::string name = engine::EnumName(Ease(i));
    EXPECT_FALSE(name.empty()) << "ease " << i << " has no content name";
    names.insert(name);
  }
  // The set drops duplicates, so equal sizes mean that no two eases share a name and that the name
  // table has as many entries as the enum range.
  EXPECT_EQ(names.size(), EnumNames<Ease>::values.size());
}
