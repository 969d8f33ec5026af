#pragma once
// The game's UI template on its own, in a game context of the rig's own: no game manager and no
// level. The level the screens describe, the currency type and the saved total are set by the
// test; the save file goes to a folder of its own.
#include <memory>
#include <string>

#include "engine/content/assets.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/save_system.h"
#include "game/ui/screen_level.h"
#include "game/ui/ui_creatives_hand.h"
#include "game/ui/ui_finish_screen.h"
#include "game/ui/ui_gameplay_screen.h"
#include "game/ui/ui_launch_screen.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_scenes_transition.h"
#include "support/test_game_context.h"
#include "support/test_world.h"

namespace ui_test {

inline LoadedLevelProperties Level(int number, LoadedLevelProperties::LevelType type = LoadedLevelProperties::LevelType::Standard,
                                   bool won = false) {
  LoadedLevelProperties level;
  level.currentLevelNumber = number;
  level.nextLevelNumber = number + 1;
  level.Type = type;
  level.Player_Won = won;
  return level;
}

constexpr float kFrame = 0.02f;

class UiRig {
 public:
  explicit UiRig(UIManager::CurrencyType currency = UIManager::CurrencyType::Coins, int total = 100,
                 const LoadedLevelProperties& level = Level(1)) {
    engine::DataFolder::SetPath(data.path());
    SaveSystem::RefreshPath();
    game.saves = std::make_shared<PlayerSavesData>();
    game.saves->Currency_Amount = total;
    game.standaloneLevel = level;
    engine::GameObject& root = engine::Instantiate(*engine::Assets::LoadOrThrow<engine::Template>("ui/ui.json"));
    ui = root.GetComponent<UIManager>();
    game.ui = ui;
    ui->currencyType = currency;
    launch = ui->ui_LaunchScreen.get();
    gameplay = ui->ui_GameplayScreen.get();
    finish = ui->ui_FinishScreen.get();
    transition = ui->ui_ScenesTransition.get();
    hand = ui->ui_CreativesHand.get();
  }

  // Scene start, as the game manager runs it.
  void StartScene() {
    ui->Initialize();
    ui->LaunchSceneUI();
  }

  engine::GameObject& Object(const std::string& path) const {
    engine::Transform* t = ui->transform().Find(path);
    if (!t) throw std::runtime_error("no UI object " + path);
    return t->gameObject();
  }
  bool Active(const std::string& path) const { return Object(path).activeInHierarchy(); }
  const std::string& Text(const std::string& path) const { return Object(path).GetComponent<engine::Text>()->text; }
  float Scale(const std::string& path) const { return Object(path).transform().localScale().x; }
  engine::Button& Button(const std::string& path) const { return *Object(path).GetComponent<engine::Button>(); }
  bool CanvasOn(const UIScreen& screen) const { return screen.gameObject().GetComponent<engine::Canvas>()->enabled(); }
  int total() const { return GameManager::playerSavesData->Currency_Amount; }

  // Runs frames of 20 ms until `seconds` have passed since the clock was last reset.
  void At(double seconds) {
    const int target = int(seconds / kFrame + 0.5);
    world.Frames(target - frames_, kFrame);
    frames_ = target;
  }
  void ResetClock() { frames_ = 0; }

  testing_support::TestWorld world;
  testing_support::TestGameContext game{world};
  testing_support::TempDir data;
  UIManager* ui = nullptr;
  UI_LaunchScreen* launch = nullptr;
  UI_GameplayScreen* gameplay = nullptr;
  UI_FinishScreen* finish = nullptr;
  UI_ScenesTransition* transition = nullptr;
  UI_CreativesHand* hand = nullptr;

 private:
  int frames_ = 0;
};

}  // namespace ui_test
