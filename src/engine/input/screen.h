#pragma once
// The size of what the game draws on, in pixels. The window keeps it up to date; headless runs
// and tests keep the portrait default unless they set another.
namespace engine {

class Screen {
 public:
  static int width() { return state().width; }
  static int height() { return state().height; }
  static void SetSize(int width, int height) {
    state().width = width > 0 ? width : 1;
    state().height = height > 0 ? height : 1;
  }
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

 private:
  struct State {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
