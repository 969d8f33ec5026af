#pragma once
// Headless UI: widgets from JSON on a 540 x 960 screen (a 1080 x 1920 canvas at half scale),
// tapped through the same pointer path as the mouse and touch.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "support/test_world.h"

namespace testing_support {

// Records the events widgets send to it, bound by name in templates.
class UiEventLog : public engine::Component {
 public:
  std::vector<std::string> events;
  void Pressed() { events.push_back("press"); }
  void Released() { events.push_back("release"); }
  void Clicked() { events.push_back("click"); }
  void IntChanged(int v) { events.push_back("value " + std::to_string(v)); }
  void TextChanged(std::string t) { events.push_back("text " + t); }
  void EditEnded(std::string t) { events.push_back("end " + t); }

  template <class Table>
  static void Fields(Table& t) {
    t.Method("Pressed", &UiEventLog::Pressed);
    t.Method("Released", &UiEventLog::Released);
    t.Method("Clicked", &UiEventLog::Clicked);
    t.Method("IntChanged", &UiEventLog::IntChanged);
    t.Method("TextChanged", &UiEventLog::TextChanged);
    t.Method("EditEnded", &UiEventLog::EditEnded);
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Screen::SetSize(540, 960); }
  void TearDown() override { engine::Input::Reset(); }

  // A canvas holding the given children, with an event log on the root.
  engine::GameObject& SpawnCanvas(const std::string& children, int sortOrder = 0) {
    return world.Spawn(R"({ "name": "UI", "components": [ { "type": "Canvas", "sortOrder": )" +
                       std::to_string(sortOrder) + R"( }, { "type": "UiEventLog" } ], "children": [ )" + children +
                       " ] }");
  }
  static std::vector<std::string>& Log(engine::GameObject& root) { return root.GetComponent<UiEventLog>()->events; }
  // A frame that owes exactly one step: the input queued before it takes effect in that step.
  void Frame() { world.FixedSteps(1); }
  void Down(glm::vec2 p, int id = 0) { engine::Input::QueuePointer({engine::PointerEvent::Type::Down, id, p}); }
  void Up(glm::vec2 p, int id = 0) { engine::Input::QueuePointer({engine::PointerEvent::Type::Up, id, p}); }
  // Lays out so that widgets know where they are before the first frame.
  void Layout() { engine::Canvas::LayoutAll(); }

  TestWorld world;
};

}  // namespace testing_support
