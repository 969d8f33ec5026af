// Buttons through the pointer path: press, release and click, as a player's finger makes them.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui_fixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

// A 400 x 200 button in the middle of the canvas: 200 x 100 pixels around (270, 480).
const char* kButton = R"({ "name": "Button", "components": [
    { "type": "RectTransform", "sizeDelta": [400, 200] },
    { "type": "Image" },
    { "type": "Button", "onPress": [ { "target": "#:UiEventLog", "method": "Pressed" } ],
      "onRelease": [ { "target": "#:UiEventLog", "method": "Released" } ],
      "onClick": [ { "target": "#:UiEventLog", "method": "Clicked" } ] } ] })";

// The button covers x 170 to 370 and y 430 to 530 in pixels, so kOff keeps the same x but lies
// well outside in y.
const glm::vec2 kOn(270, 480), kOff(270, 700);

class ButtonTest : public UiTest {
 protected:
  // The base SetUp runs first, as the spawning relies on its world. Layout() comes last so that
  // the button has its place on screen before a test sends a pointer event or asks for
  // ScreenCenter().
  void SetUp() override {
    UiTest::SetUp();
    root = &SpawnCanvas(kButton);
    button = root->transform().Find("Button")->gameObject().GetComponent<Button>();
    Layout();
  }
  // The scene owns the object and its components; these pointers only refer to them. The root also
  // carries the event log that the button's bindings write to.
  GameObject* root = nullptr;
  Button* button = nullptr;
};

TEST_F(ButtonTest, PressReleaseAndClickComeInThatOrder) {
  Down(kOn);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press"}));
  EXPECT_TRUE(button->isPressed());
  // The button reaches 100 pixels to each side and 50 up and down, so an offset of (40, 20) stays
  // inside and the click still counts.
  Up(kOn + glm::vec2(40, 20));  // moved a little, still on the button
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, ATapWithinOneStepStillGivesAllThreeInOrder) {
  // Press and release are both queued before the frame, so one input pass must handle the pair
  // without losing either.
  Input::QueueTap(button->ScreenCenter());
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(ButtonTest, ATapInAFrameTooShortForAStepWaitsForTheNextStep) {
  Input::QueueTap(kOn);
  world.Frames(1, 0.01f);  // half a step
  EXPECT_TRUE(Log(*root).empty());
  // The two half steps add up to one whole step, and only then does the waiting tap arrive,
  // complete and once.
  world.Frames(1, 0.01f);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(ButtonTest, AFrameOfSeveralStepsHandlesEachPointerEventOnce) {
  Down(kOn);
  // If each step read the same queued event again, the log would show three presses.
  world.Frames(1, 0.06f);  // three steps
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press"}));
  EXPECT_TRUE(button->isPressed());
  Up(kOn);
  world.Frames(1, 0.06f);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(ButtonTest, WhilePausedEveryFrameStillTakesTaps) {
  // The pause overlay's resume button: no step runs, the input pass does.
  world.runtime().SetPaused(true);
  Input::QueueTap(kOn);
  world.Frames(1, 0.01f);
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
  // The count of 0 proves that the tap came through without a step having run.
  EXPECT_EQ(Time::stepCount(), 0);
}

TEST_F(ButtonTest, AReleaseOutsideTheButtonGivesNoClick) {
  Down(kOn);
  Frame();
  Up(kOff);
  Frame();
  // A press is always paired with a release here, wherever the finger goes up. Only the click
  // depends on the position.
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release"}));
}

TEST_F(ButtonTest, APressOutsideThatEndsOnTheButtonDoesNothing) {
  Down(kOff);
  Frame();
  // The release alone is not enough: a button that was not pressed reports neither release nor
  // click.
  Up(kOn);
  Frame();
  EXPECT_TRUE(Log(*root).empty());
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresThePointer) {
  button->interactable = false;
  Input::QueueTap(kOn);
  Frame();
  EXPECT_TRUE(Log(*root).empty());
  // The first tap is dropped, not kept for later. Otherwise the log would hold two sets of events
  // after this.
  button->interactable = true;
  Input::QueueTap(kOn);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(ButtonTest, AButtonMadeNonInteractableWhileHeldIsReleasedButNotClicked) {
  Down(kOn);
  Frame();
  // The change comes between press and release. The release is still reported, so listeners that
  // began something on the press can end it, but the click is withheld.
  button->interactable = false;
  Up(kOn);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release"}));
}

TEST_F(ButtonTest, AButtonSwitchedOffWhileHeldGetsNeitherReleaseNorClick) {
  Down(kOn);
  Frame();
  // Unlike a button that only stops being interactable, an inactive one gets no further events, so
  // its listeners see a press without a release.
  button->gameObject().SetActive(false);
  Up(kOn);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press"}));
}

TEST_F(ButtonTest, ADisabledCanvasTakesNoPointer) {
  root->GetComponent<Canvas>()->SetEnabled(false);
  Input::QueueTap(kOn);
  Frame();
  EXPECT_TRUE(Log(*root).empty());
}

TEST_F(ButtonTest, AnImageOnAHigherCanvasBlocksTheButtonBelow) {
  // The anchors stretch the image over its whole canvas, and sort order 5 puts that canvas above
  // the button's. Its alpha of 0 shows that blocking goes by the image, not by what is visible.
  world.Spawn(R"({ "name": "Cover", "components": [ { "type": "Canvas", "sortOrder": 5 } ],
      "children": [ { "name": "Full", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image", "color": [0, 0, 0, 0] } ] } ] })");
  Input::QueueTap(kOn);
  Frame();
  EXPECT_TRUE(Log(*root).empty()) << "a transparent cover still takes the tap";
}

TEST_F(ButtonTest, ALabelOverTheButtonDoesNotBlockIt) {
  GameObject& label = world.scene().CreateObject("Label", &button->transform());
  // The text fills the button, so the tap at its centre goes through the label first.
  label.AddComponent<RectTransform>().Fill();
  label.AddComponent<Text>().text = "GO";
  Input::QueueTap(kOn);
  Frame();
  EXPECT_EQ(Log(*root).size(), 3u);
}

TEST_F(ButtonTest, TwoFingersPressAndReleaseIndependently) {
  // The second finger lands on nothing; the first one's release still clicks.
  Down(kOn, 1);
  // The last argument tells the fingers apart. The second finger's release must not end the press
  // that belongs to the first.
  Down(kOff, 2);
  Frame();
  Up(kOff, 2);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press"}));
  Up(kOn, 1);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(ButtonTest, AButtonStaysHeldWhileAnyFingerThatPressedItIsDown) {
  // Finger 1 holds, finger 2 joins, finger 1 lets go: still held, one press and no release yet.
  Down(kOn, 1);
  Frame();
  // The second finger lands 60 pixels to the side, still on the button, so it joins the press
  // without a second press event.
  Down(kOn + glm::vec2(-60, 10), 2);
  Frame();
  Up(kOn, 1);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press"}));
  EXPECT_TRUE(button->isPressed());
  // The last finger's release releases and clicks, once.
  Up(kOn, 2);
  Frame();
  EXPECT_EQ(Log(*root), (std::vector<std::string>{"press", "release", "click"}));
  EXPECT_FALSE(button->isPressed());
  // A new press afterwards is a press again.
  Input::QueueTap(kOn, 3);
  Frame();
  // Three events from the two-finger press and three from this tap. A finger still counted as down
  // would have swallowed the new press.
  EXPECT_EQ(Log(*root).size(), 6u);
}

TEST_F(ButtonTest, PressedAndDisabledStatesTintTheButtonsImage) {
  Image* image = button->gameObject().GetComponent<Image>();
  Down(kOn);
  Frame();
  EXPECT_EQ(image->tint, button->pressedColor);
  Up(kOn);
  Frame();
  EXPECT_EQ(image->tint, button->normalColor);
  button->interactable = false;
  // No pointer event is needed: a frame alone brings the tint in line with the disabled state.
  Frame();
  EXPECT_EQ(image->tint, button->disabledColor);
}

TEST_F(ButtonTest, CodeCanAddAndRemoveListenersBesideTheTemplatesBindings) {
  int clicks = 0;
  const auto id = button->onClick.AddListener([&] { ++clicks; });
  Input::QueueTap(kOn);
  Frame();
  // The id from AddListener removes just this listener, so the second tap no longer counts here
  // but still reaches the log.
  button->onClick.RemoveListener(id);
  Input::QueueTap(kOn);
  Frame();
  EXPECT_EQ(clicks, 1);
  // Begin and end come from two calls, which works because Log() refers to the same vector both
  // times.
  EXPECT_EQ(std::count(Log(*root).begin(), Log(*root).end(), "click"), 2) << "the template binding stays";
}

}  // namespace
