// Clips: sampling between keys, looping and clamping, both key forms, and clear load errors.
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/hash.h"

using namespace engine;
using anim_testing::AngleBetween;
using anim_testing::EulerX;

namespace {

class ClipTest : public anim_testing::AnimFixture {
 protected:
  // Loads twice: the first pass turns each load error into a test failure with its message, the
  // second returns the clip, or throws if it cannot be loaded. Every call writes the same
  // clip.json, so the assets are cleared in between to have the new text read.
  std::shared_ptr<AnimationClip> Load(const std::string& text) {
    Write("clip.json", text);
    Assets::Clear();
    auto errors = LoadErrors<AnimationClip>("clip.json");
    for (const auto& e : errors) ADD_FAILURE() << e.Message();
    return Assets::LoadOrThrow<AnimationClip>("clip.json");
  }
};

// The time may lie before or after the clip; degrees is the expected turn about x.
struct SampleCase {
  bool loop;
  float time;
  float degrees;
};

TEST_F(ClipTest, LinearKeysInterpolateAndLoopOrClampOutsideTheClip) {
  // 0 deg at 0 s, 90 at 1 s, and (when looping) back to 0 at the end, 2 s.
  const SampleCase cases[] = {
      {true, 0.5f, 45.0f},  {true, 1.0f, 90.0f},   {true, 1.5f, 45.0f}, {true, 2.5f, 45.0f},
      {true, 4.0f, 0.0f},   {true, -0.5f, 45.0f},  {false, 0.5f, 45.0f}, {false, 1.5f, 90.0f},
      {false, 7.0f, 90.0f}, {false, -1.0f, 0.0f},
  };
  // When looping, 2.5 s becomes 0.5 s, and -0.5 s becomes 1.5 s, on the way back down, so both
  // give 45. Without a loop, -1 s stays at the start with 0, and 7 s stays at the end with the 90
  // of the last key.
  for (const auto& c : cases) {
    auto clip = Load(anim_testing::TurnClip(2.0f, c.loop, c.loop ? "[[0, [0,0,0]], [1, [90,0,0]], [2, [0,0,0]]]"
                                                                 : "[[0, [0,0,0]], [1, [90,0,0]]]"));
    const float t = clip->LocalTime(c.time);
    // The glm constructor takes w first, so the last argument is the identity rotation.
    const glm::quat q = clip->SampleRotation(clip->bones[0], t, glm::quat(1, 0, 0, 0));
    // AngleBetween takes the absolute dot product, so q and -q, which are the same rotation, count
    // as equal.
    EXPECT_LT(AngleBetween(q, EulerX(c.degrees)), 0.1f) << "loop " << c.loop << " at " << c.time << " s";
  }
}

TEST_F(ClipTest, LoopingTracksWrapAcrossTheEndEvenWithoutAKeyThere) {
  // Keys at 0.5 and 1.5 of a 2 s loop: from 1.5 the track runs on to the 0.5 key of the next loop.
  auto clip = Load(anim_testing::TurnClip(2.0f, true, "[[0.5, [0,0,0]], [1.5, [60,0,0]]]"));
  // The stretch from 1.5 to the next loop's key at 2.5 lasts 1 s and falls from 60 to 0. Time 0 is
  // 0.5 s into it, which gives 30; 1.75 is 0.25 s into it, which gives 45.
  const glm::quat atZero = clip->SampleRotation(clip->bones[0], clip->LocalTime(0.0f), glm::quat(1, 0, 0, 0));
  EXPECT_LT(AngleBetween(atZero, EulerX(30.0f)), 0.1f);
  const glm::quat atEnd = clip->SampleRotation(clip->bones[0], clip->LocalTime(1.75f), glm::quat(1, 0, 0, 0));
  EXPECT_LT(AngleBetween(atEnd, EulerX(45.0f)), 0.1f);
}

TEST_F(ClipTest, SmoothKeysPassThroughEveryKeyAndStayBetweenThem) {
  // No interpolation is named, so this clip gets the smooth default, unlike those from TurnClip,
  // which ask for Linear.
  auto clip = Load(R"({ "asset": "AnimationClip", "length": 1, "loop": true, "bones": { "Bone": {
      "rotation": [[0, [0,0,0]], [0.25, [40,0,0]], [0.5, [0,0,0]], [0.75, [-40,0,0]]],
      "position": [[0, [0,1,0]], [0.5, [0,0.8,0]]] } } })");
  const BoneTrack& track = clip->bones[0];
  const float keyDegrees[] = {0, 40, 0, -40};
  for (int k = 0; k < 4; ++k)
    EXPECT_LT(AngleBetween(clip->SampleRotation(track, 0.25f * k, glm::quat(1, 0, 0, 0)), EulerX(keyDegrees[k])), 0.05f);
  // A symmetric wave: the smooth value at 1/8 lies strictly between the keys, above the linear one.
  const glm::vec3 e = EulerFromQuat(clip->SampleRotation(track, 0.125f, glm::quat(1, 0, 0, 0)));
  // Linear keys would give 20 at this time, so the lower bound is what tells the two forms apart.
  EXPECT_GT(e.x, 20.0f);
  EXPECT_LT(e.x, 40.0f);
  EXPECT_NEAR(clip->SamplePosition(track, 0.5f, {}).y, 0.8f, 1e-5f);
  // The track goes from 1 to 0.8 and back, alike on both sides of each key, so even the smooth
  // form passes through 0.9 halfway.
  EXPECT_NEAR(clip->SamplePosition(track, 0.25f, {}).y, 0.9f, 1e-4f) << "symmetric segment midpoint";
}

TEST_F(ClipTest, QuaternionKeysEqualTheirEulerForm) {
  const glm::quat q = QuatFromEuler({30, 50, 10});
  // The count of numbers in a key picks its form: three are Euler degrees, four are a quaternion
  // as x, y, z, w. The text carries six decimals, so B is slightly rounded and the comparison
  // needs a small tolerance.
  auto clip = Load(R"({ "asset": "AnimationClip", "length": 1, "bones": {
      "A": { "rotation": [[0, [30, 50, 10]]] },
      "B": { "rotation": [[0, [)" + std::to_string(q.x) + "," + std::to_string(q.y) + "," + std::to_string(q.z) + "," +
                   std::to_string(q.w) + "]]] } } }");
  // A track with a single key holds that key's value at other times too, here at 0.3 s.
  EXPECT_LT(AngleBetween(clip->SampleRotation(*clip->FindBone("A"), 0.3f, {}), q), 0.01f);
  EXPECT_LT(AngleBetween(clip->SampleRotation(*clip->FindBone("B"), 0.3f, {}), q), 0.01f);
}

TEST_F(ClipTest, CurvesAreLinearAndNeverOvershoot) {
  // The curve names no interpolation and is still linear, where a rotation track would be smooth.
  auto clip = Load(R"({ "asset": "AnimationClip", "length": 1, "loop": true, "bones": {},
      "curves": { "FootDown": [[0, 1], [0.4, 1], [0.5, 0], [0.9, 0]] } })");
  const ClipCurve& curve = *clip->FindCurve("FootDown");
  EXPECT_EQ(curve.hash, AnimatorHash("FootDown"));
  EXPECT_FLOAT_EQ(clip->SampleCurve(curve, 0.2f), 1.0f);
  // 0.45 is halfway between the key at 0.4 with value 1 and the key at 0.5 with value 0.
  EXPECT_FLOAT_EQ(clip->SampleCurve(curve, 0.45f), 0.5f);
  EXPECT_FLOAT_EQ(clip->SampleCurve(curve, 0.7f), 0.0f);
  EXPECT_NEAR(clip->SampleCurve(curve, 0.95f), 0.5f, 1e-5f) << "wraps from the 0.9 key to the 1.0 (= 0) key";
  // A smooth curve through 1, 1, 0, 0 could swing above 1 or below 0 near the steps; fine sampling
  // over the whole loop would show it.
  for (float t = 0; t < 1; t += 0.01f) {
    EXPECT_LE(clip->SampleCurve(curve, t), 1.0f);
    EXPECT_GE(clip->SampleCurve(curve, t), 0.0f);
  }
}

// The pointer is the path inside the JSON to the faulty value, with list indexes counted from 0.
struct BadClip {
  const char* json;
  const char* pointer;
};

TEST_F(ClipTest, BadClipsFailWithThePlaceOfTheFault) {
  // In /bones/Leg/rotation/1/0 the fault is the time of the second key, as 0.2 comes after 0.5; in
  // /bones/Leg/position/0/0 it is a time of 1.5 in a clip of length 1. A rotation of two numbers
  // is blamed on the whole key. The unknown names spin and looping are errors at their own place,
  // not ignored.
  const BadClip cases[] = {
      {R"({ "asset": "AnimationClip", "length": 0 })", "/length"},
      {R"({ "asset": "AnimationClip", "length": 1, "bones": { "Leg": { "rotation": [[0.5, [0,0,0]], [0.2, [1,0,0]]] } } })",
       "/bones/Leg/rotation/1/0"},
      {R"({ "asset": "AnimationClip", "length": 1, "bones": { "Leg": { "position": [[1.5, [0,0,0]]] } } })",
       "/bones/Leg/position/0/0"},
      {R"({ "asset": "AnimationClip", "length": 1, "bones": { "Leg": { "rotation": [[0, [0,0]]] } } })",
       "/bones/Leg/rotation/0"},
      {R"({ "asset": "AnimationClip", "length": 1, "bones": { "Leg": { "spin": [] } } })", "/bones/Leg/spin"},
      {R"({ "asset": "AnimationClip", "length": 1, "curves": { "C": [[0, "high"]] } })", "/curves/C/0"},
      {R"({ "asset": "AnimationClip", "length": 1, "looping": true })", "/looping"},
  };
  for (const auto& c : cases) {
    Write("bad.json", c.json);
    Assets::Clear();
    const auto errors = LoadErrors<AnimationClip>("bad.json");
    // This must stop the test when it fails, because the first error is read right after; any
    // further errors are not checked.
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_EQ(errors[0].pointer, c.pointer) << errors[0].Message();
    EXPECT_EQ(errors[0].file, "bad.json");
  }
}

}  // namespace
