#pragma once
// The result screen shown when a level ends. Over a half-transparent background it announces
// the outcome, counts up the currency earned in the level, sends currency particles flying to
// the currency total, refreshes the totals, and finally offers a tap that reloads the scene for
// the next level (or the same one after a loss). It stays up until the scene transition resets it.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_screen.h"

class UI_FinishScreen : public UIScreen {
 public:
  // Switches a particle system's external-forces module on and off.
  struct ForcesModule {
    engine::Ref<engine::ParticleSystem> system;
    void SetEnabled(bool enabled) const {
      if (system) system->externalForces.enabled = enabled;
    }
    bool enabled() const { return system && system->externalForces.enabled; }
  };

  engine::Ref<engine::Text> levelCompleteTMPro;
  // Laid over the level behind the screen, lightly, so the level stays in sight.
  engine::Ref<engine::Image> finishBackgroundImage;
  engine::Ref<engine::Text> tapToContinue;
  // Shown instead of the result text when a standard level is lost.
  engine::Ref<engine::RectTransform> tryAgainRectTransform;
  // Offered together with the tap text; its click calls UIManager::ReloadSceneButton.
  engine::Ref<engine::GameObject> reloadSceneButton;
  engine::Ref<engine::Text> currencyAmountTMPro;
  engine::Ref<engine::Text> earnedCurrencyTMPro;
  engine::Ref<engine::GameObject> currencyParticlesGM;
  engine::Ref<engine::ParticleSystem> currencyParticleSystem;
  engine::AssetRef<engine::Material> particlesMaterial;
  // The particle icons in the order coin, gem, dollar.
  std::vector<engine::AssetRef<engine::Texture>> particlesMaterialTextures;
  engine::Tween levelResultAnimationTween;
  engine::Tween tapToContinueAnimationTween;
  engine::Tween currencyAmountAnimationTween;
  engine::Tween earnedCurrencyAnimationTween;
  // The shown currency's sprite tag (" <sprite=0>"); empty until the first reward display.
  std::string spriteText;
  ForcesModule currencyParticleSystemForcesModule;
  // The particle icon is chosen once per run of the game.
  bool particlesMaterialWasSetted = false;

  void Awake() override;
  void InitializeScreen() override;
  void ShowScreen() override;
  // The screen stays up until the scene transition resets it.
  void HideScreen() override {}
  void ResetScreen() override;
  void UpdateCurrencyAmountText(const std::string& text) override;

  // Before the fade starts: the button goes at once, so a second tap cannot start a second reload.
  void ReloadSceneButtonPressed();
  // The earned label while counting: "+" and the whole part of the value, then the sprite tag.
  void SetPlusMoneyText(float amount);

  template <class Table>
  static void Fields(Table& t) {
    t.Field("levelCompleteTMPro", &UI_FinishScreen::levelCompleteTMPro);
    t.Field("finishBackgroundImage", &UI_FinishScreen::finishBackgroundImage);
    t.Field("tapToContinue", &UI_FinishScreen::tapToContinue);
    t.Field("tryAgainRectTransform", &UI_FinishScreen::tryAgainRectTransform);
    t.Field("reloadSceneButton", &UI_FinishScreen::reloadSceneButton);
    t.Field("currencyAmountTMPro", &UI_FinishScreen::currencyAmountTMPro);
    t.Field("earnedCurrencyTMPro", &UI_FinishScreen::earnedCurrencyTMPro);
    t.Field("currencyParticlesGM", &UI_FinishScreen::currencyParticlesGM);
    t.Field("currencyParticleSystem", &UI_FinishScreen::currencyParticleSystem);
    t.Field("particlesMaterial", &UI_FinishScreen::particlesMaterial);
    t.Field("particlesMaterialTextures", &UI_FinishScreen::particlesMaterialTextures);
  }

 private:
  void ShowResult();
  void ShowReward();
  void ActivateParticles();
  void ChooseParticleTexture();
  engine::Sequence _TapToContinue(std::string text, double delay);
  engine::Sequence _EarnedCurrency(std::string sprite, int amount);
};
