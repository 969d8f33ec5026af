// The UI animation presets: values at key times, where each ends, and what their callbacks see.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/morvask_extensions.h"
#include "game/ui/morvask_ui_presets.h"
#include "support/test_world.h"

using namespace Morvask::Extensions;
using engine::Ease;
using engine::Tween;
using testing_support::TestWorld;

namespace {

// At divides by this step, so a time that is not a whole number of frames is rounded: 0.25 s is
// 12.5 frames and lands on frame 13, at 0.26 s.
constexpr float kFrame = 0.02f;

// The pointers are borrowed from the spawned object and hold only while the fixture's world keeps
// it. scale() reads x alone, so a test that cares about uniform scale has to check y and z itself.
struct Element {
  engine::GameObject* object;
  engine::RectTransform* rect;
  engine::Image* image;
  float scale() const { return rect->transform().localScale().x; }
  float alpha() const { return image->color.a; }
};

class PresetTest : public ::testing::Test {
 protected:
  // The alpha replaces the 1 in the JSON. The default of 0.8 lets a test tell a fade towards the
  // alpha found on the image from a fade towards a fixed 1.
  Element Make(float alpha = 0.8f) {
    engine::GameObject& o = world.Spawn(R"({ "name": "Element", "components": [
      { "type": "RectTransform" }, { "type": "Image", "color": [1, 0, 0, 1] } ] })");
    Element e{&o, o.GetComponent<engine::RectTransform>(), o.GetComponent<engine::Image>()};
    e.image->color.a = alpha;
    return e;
  }
  // Advances to `seconds` after the preset started, in frames of 20 ms (times are multiples of them).
  void At(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame. Only the difference to framesRun is
    // run, so calls must go forward in time; repeating a time runs no frames.
    const int target = int(seconds / kFrame + 0.5);
    world.Frames(target - framesRun, kFrame);
    framesRun = target;
  }
  TestWorld world;
  // Counts from the fixture's creation, so a preset has to be started before the first At for the
  // times to be relative to its start.
  int framesRun = 0;
};

enum class Property { Scale, Alpha };

struct Sample {
  double time;
  float value;
};

// One row of the timing table. The samples must be in ascending time, and the last one must lie at
// the preset's end, because the test expects the tween to be inactive right after it.
struct PresetCase {
  std::string name;
  std::function<Tween(Element&)> start;
  Property property;
  float startScale;  // the element's scale before the call
  std::vector<Sample> samples;
  bool activeAtEnd;
};

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the struct's raw bytes.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

// Expected values come from the engine's own curve, so the table checks which ease a preset uses
// and how long it runs, not the curve's formula.
float OutBack(float t) { return engine::ApplyEase(Ease::OutBack, t); }
float InBack(float t) { return engine::ApplyEase(Ease::InBack, t); }

class PresetTimingTest : public PresetTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTimingTest, TakesItsValuesAtTheKeyTimesAndEndsThere) {
  const PresetCase& c = GetParam();
  Element e = Make(0.8f);
  e.rect->transform().SetLocalScale(glm::vec3(c.startScale));
  const Tween tween = c.start(e);
  for (const Sample& s : c.samples) {
    // A sample at 0.0 runs no frames, so it sees what the preset set during the call itself.
    At(s.time);
    const float actual = c.property == Property::Scale ? e.scale() : e.alpha();
    EXPECT_NEAR(actual, s.value, 1e-4f) << "at " << s.time << " s";
    if (c.property == Property::Scale) {
      const glm::vec3 scale = e.rect->transform().localScale();
      EXPECT_FLOAT_EQ(scale.y, scale.x);
      EXPECT_FLOAT_EQ(scale.z, scale.x);
    }
  }
  EXPECT_FALSE(tween.IsActive()) << "done at the last sample";
  EXPECT_EQ(e.object->activeSelf(), c.activeAtEnd);
  EXPECT_FLOAT_EQ(e.image->color.r, 1.0f) << "alpha tweens keep the colour";
}

// Each expected value is the ease at time divided by duration. PopIn lasts 0.3 s, so 0.1 s is a
// third of the way. The fades are linear: 0.8 * 0.06 / 0.3 = 0.16 going in, 0.8 * (1 - 0.12 / 0.3)
// = 0.48 going out. Shrinking lasts 0.25 s, so 0.06 s is progress 0.24. The bounce starts from
// scale 3 to show that the preset ignores it.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetTimingTest,
    ::testing::Values(
        PresetCase{"PopIn", [](Element& e) { return ShowObjectAnimation(*e.rect); }, Property::Scale, 0.6f,
                   {{0.0, 0.0f}, {0.1, OutBack(1 / 3.0f)}, {0.2, OutBack(2 / 3.0f)}, {0.3, 1.0f}}, true},
        PresetCase{"FadeInToTheAlphaFoundAtTheCall", [](Element& e) { return ShowObjectAnimation(*e.image); },
                   Property::Alpha, 1.0f, {{0.0, 0.0f}, {0.06, 0.16f}, {0.24, 0.64f}, {0.3, 0.8f}}, true},
        PresetCase{"OnceBounceFromOneWhateverTheScale", [](Element& e) { return OnceBounceObjectAnimation(*e.rect); },
                   Property::Scale, 3.0f, {{0.0, 1.0f}, {0.1, 1.05f}, {0.2, 1.1f}, {0.3, 1.05f}, {0.4, 1.0f}}, true},
        PresetCase{"ShrinkOutGrowsFirstThenHides", [](Element& e) { return HideObjectAnimation(*e.rect); },
                   Property::Scale, 1.0f, {{0.06, 1.0f - InBack(0.24f)}, {0.2, 1.0f - InBack(0.8f)}, {0.25, 0.0f}},
                   false},
        PresetCase{"FadeOutKeepsTheObjectActive",
                   [](Element& e) { return HideObjectAnimation(*e.image, nullptr); }, Property::Alpha, 1.0f,
                   {{0.0, 0.8f}, {0.12, 0.48f}, {0.3, 0.0f}}, true},
        PresetCase{"ShrinkOutWithANullCallbackOnlyHides",
                   [](Element& e) { return HideObjectAnimation(*e.rect, std::function<void()>()); }, Property::Scale,
                   1.0f, {{0.25, 0.0f}}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(PresetTest, ShrinkOutGrowsBeforeItCollapses) {
  Element e = Make();
  HideObjectAnimation(*e.rect);
  // Progress is 0.04 / 0.25 = 0.16, where InBack is still negative, so one minus it lies above 1.
  At(0.04);
  EXPECT_GT(e.scale(), 1.0f);
}

TEST_F(PresetTest, FadeInOfATransparentImageShowsNothing) {
  Element e = Make(0.0f);
  ShowObjectAnimation(*e.image);
  // The fade aims at the alpha found at the call, here 0. The sample at 0.4 looks past the 0.3 s
  // end, where a late jump to opaque would show.
  for (double t : {0.1, 0.2, 0.3, 0.4}) {
    At(t);
    EXPECT_EQ(e.alpha(), 0.0f) << t;
  }
}

TEST_F(PresetTest, HideCallbacksRunOnceAfterTheElementIsHidden) {
  Element rectElement = Make();
  Element imageElement = Make();
  std::vector<std::string> calls;
  HideObjectAnimation(*rectElement.rect, [&] {
    calls.push_back(rectElement.object->activeSelf() ? "rect: still active" : "rect: hidden");
  });
  HideObjectAnimation(*imageElement.image, [&] { calls.push_back("image: alpha " + std::to_string(imageElement.alpha())); });
  // The shrink ends after 0.25 s and the fade after 0.3 s. Frame 12 precedes both, frame 13 has
  // finished only the shrink, and by 0.5 s a repeated callback would have added an extra entry.
  At(0.24);
  EXPECT_TRUE(calls.empty());
  At(0.26);
  EXPECT_EQ(calls, std::vector<std::string>{"rect: hidden"});
  At(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"rect: hidden", "image: alpha 0.000000"}));
}

TEST_F(PresetTest, AKilledShrinkOutLeavesTheElementActiveAndSkipsItsCallback) {
  Element e = Make();
  bool called = false;
  const Tween t = HideObjectAnimation(*e.rect, [&] { called = true; });
  // Progress is 0.64 here. The kill must come late enough for the scale to have dropped below 1
  // again after the initial growth, or the last check fails.
  At(0.16);
  t.Kill();
  const float partly = e.scale();
  At(1.0);
  EXPECT_TRUE(e.object->activeSelf());
  EXPECT_FALSE(called);
  EXPECT_EQ(e.scale(), partly);
  EXPECT_GT(partly, 0.0f);
  EXPECT_LT(partly, 1.0f);
}

TEST_F(PresetTest, LoopBouncePopsInThenBreathesAndAlwaysHandsBackTheRunningTween) {
  Element e = Make();
  std::vector<Tween> returned;
  // The callback is the only way to reach the tweens: it gets the intro during the call and the
  // loop later, so a caller must keep the latest one to be able to stop the animation.
  ShowObjectWithLoopBounceAnimation(*e.rect, [&](Tween t) { returned.push_back(t); });
  ASSERT_EQ(returned.size(), 1u) << "the intro at once";
  EXPECT_EQ(e.scale(), 0.0f);
  At(0.1);
  EXPECT_NEAR(e.scale(), 1.05f * OutBack(1 / 3.0f), 1e-4f);
  At(0.3);
  EXPECT_NEAR(e.scale(), 1.05f, 1e-4f);
  ASSERT_EQ(returned.size(), 2u) << "the loop when the intro completes";
  EXPECT_FALSE(returned[0].IsActive());
  EXPECT_TRUE(returned[1].IsActive());
  // 0.5 s each way, forever.
  const std::vector<std::pair<double, float>> breath{{0.8, 0.95f}, {1.3, 1.05f}, {1.8, 0.95f}, {5.3, 1.05f}};
  // The loop starts at 0.3 s from 1.05, so 0.8 s is its first low point. At 5.3 s ten half cycles
  // have passed, an even number, which puts it back at 1.05.
  for (const auto& [time, scale] : breath) {
    At(time);
    EXPECT_NEAR(e.scale(), scale, 1e-4f) << time;
  }
  At(5.55);
  EXPECT_LT(e.scale(), 1.05f);
  EXPECT_GT(e.scale(), 0.95f);
  returned[1].Kill();
  const float stopped = e.scale();
  At(6.5);
  EXPECT_EQ(e.scale(), stopped) << "killing the held tween stops the breathing where it is";
  EXPECT_EQ(returned.size(), 2u);
}

TEST_F(PresetTest, LoopBounceKilledDuringTheIntroNeverStartsTheLoop) {
  Element e = Make();
  std::vector<Tween> returned;
  ShowObjectWithLoopBounceAnimation(*e.rect, [&](Tween t) { returned.push_back(t); });
  // The intro lasts 0.3 s, so this kill prevents the completion that would start the loop. The
  // active count then shows that no tween was left behind unreturned.
  At(0.2);
  returned.back().Kill();
  At(2.0);
  EXPECT_EQ(returned.size(), 1u);
  EXPECT_EQ(engine::Tweens::activeCount(), 0u);
}

TEST(SetAlphaTest, ReplacesOnlyTheAlpha) {
  TestWorld world;
  engine::GameObject& o = world.Spawn(R"({ "name": "Red", "components": [
    { "type": "RectTransform" }, { "type": "Image", "color": [1, 0, 0, 1] } ] })");
  engine::Image& image = *o.GetComponent<engine::Image>();
  SetAlpha(image, 0.0f);
  EXPECT_EQ(image.color, glm::vec4(1, 0, 0, 0));
  SetAlpha(image, 0.25f);
  EXPECT_EQ(image.color, glm::vec4(1, 0, 0, 0.25f));
}

}  // namespace
