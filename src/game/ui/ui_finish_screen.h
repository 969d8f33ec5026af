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
    t.Field("levelCompleteTMPro", &UI_FinishScreen::levelCompleteTMPro).Meaning("the text \"Level N Completed!\"");
    t.Field("finishBackgroundImage", &UI_FinishScreen::finishBackgroundImage)
        .Meaning("laid lightly over the level behind the screen");
    t.Field("tapToContinue", &UI_FinishScreen::tapToContinue).Meaning("the \"tap to continue\" text");
    t.Field("tryAgainRectTransform", &UI_FinishScreen::tryAgainRectTransform)
        .Meaning("shown instead of the result text when a standard level is lost");
    t.Field("reloadSceneButton", &UI_FinishScreen::reloadSceneButton)
        .Meaning("the button that goes on to the next level");
    t.Field("currencyAmountTMPro", &UI_FinishScreen::currencyAmountTMPro)
        .Meaning("the text of the player's total currency");
    t.Field("earnedCurrencyTMPro", &UI_FinishScreen::earnedCurrencyTMPro)
        .Meaning("the text of the currency this level earned");
    t.Field("currencyParticlesGM", &UI_FinishScreen::currencyParticlesGM)
        .Meaning("the object of the currency particles that fly to the total");
    t.Field("currencyParticleSystem", &UI_FinishScreen::currencyParticleSystem)
        .Meaning("the effect of the currency particles");
    t.Field("particlesMaterial", &UI_FinishScreen::particlesMaterial)
        .Meaning("the material of the currency particles, given the currency's icon");
    t.Field("particlesMaterialTextures", &UI_FinishScreen::particlesMaterialTextures)
        .Meaning("the particle icons in the order coin, gem, dollar");
  }

 private:
  void ShowResult();
  void ShowReward();
  void ActivateParticles();
  void ChooseParticleTexture();
  engine::Sequence _TapToContinue(std::string text, double delay);
  engine::Sequence _EarnedCurrency(std::string sprite, int amount);
};
