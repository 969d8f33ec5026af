// The colour rule of the presets: whatever sky (fog) and ground (world) colour a preset gives,
// the characters' clothes and the title keep a contrast ratio of at least 3:1 against both, so
// they always stand out. The ratio is the usual one for legibility: (L1 + 0.05) / (L2 + 0.05) of
// the relative luminances of the two sRGB colours, lighter over darker.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/assets.h"
#include "engine/content/content_error.h"
#include "engine/render/material.h"
#include "game/core/gameplay_settings.h"

namespace {

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const glm::vec4& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float ContrastRatio(const glm::vec4& a, const glm::vec4& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(ContrastRatio, MatchesTheKnownFigures) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0f, 1e-3f);
  EXPECT_NEAR(ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1.0f, 1e-6f);
  // #777777 on white is the classic borderline case, 4.48:1.
  EXPECT_NEAR(ContrastRatio({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, {1, 1, 1, 1}), 4.48f, 0.01f);
}

glm::vec4 HexColour(const std::string& hex) {
  const auto byte = [&](int i) { return float(std::stoi(hex.substr(std::size_t(1 + 2 * i), 2), nullptr, 16)) / 255.0f; };
  return {byte(0), byte(1), byte(2), 1.0f};
}

// The title's colour, as the UI template writes it.
glm::vec4 TitleColour() {
  std::ifstream in(std::string(BEDLAM_CONTENT_DIR) + "/ui/ui.json");
  const auto ui = nlohmann::json::parse(in);
  for (const auto& screen : ui["children"])
    for (const auto& child : screen.value("children", nlohmann::json::array()))
      if (child.value("name", "") == "Title")
        for (const auto& c : child["components"])
          if (c["type"] == "Text") return HexColour(c["color"].get<std::string>());
  ADD_FAILURE() << "no Title text in ui/ui.json";
  return {};
}

TEST(PresetContrast, CharactersAndTheTitleStandOutFromEveryPresetsSkyAndGround) {
  engine::Content::SetRoot(BEDLAM_CONTENT_DIR);
  const auto settings = engine::Assets::LoadOrThrow<GameplaySettings>("settings/gameplay_settings.json");
  ASSERT_GE(settings->sceneColors.size(), 2u);
  struct Subject {
    std::string name;
    glm::vec4 colour;
  };
  std::vector<Subject> subjects{{"the title", TitleColour()}};
  // What covers most of a character: shirts, pyjamas, trousers.
  for (const char* material :
       {"characters/materials/carrier_shirt.json", "characters/materials/carrier_trousers.json",
        "characters/materials/pyjama_top.json", "characters/materials/pyjama_bottom.json",
        "characters/materials/shirt_green.json", "characters/materials/shirt_purple.json",
        "characters/materials/shirt_red.json", "characters/materials/trousers_denim.json",
        "materials/carrier_shirt.json", "materials/spectator_shirt.json", "materials/victim_pyjamas.json"})
    subjects.push_back({material, engine::Assets::LoadOrThrow<engine::Material>(material)->color()});
  for (std::size_t i = 0; i < settings->sceneColors.size(); ++i) {
    const SceneColors& preset = settings->sceneColors[i];
    for (const Subject& s : subjects) {
      EXPECT_GE(ContrastRatio(s.colour, preset.fog), 3.0f) << s.name << " against the sky of preset " << i;
      EXPECT_GE(ContrastRatio(s.colour, preset.world), 3.0f) << s.name << " against the ground of preset " << i;
    }
  }
}

}  // namespace
