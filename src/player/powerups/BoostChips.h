#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tessvane::player {

// A small chip on screen per running boost kind: its name, the seconds left and a bar
// that runs down; it blinks through the boost's last seconds, as the aura does. The chips
// of the kinds running stack down from the first one's place, in the order given.
class BoostChips : public engine::Behaviour {
  public:
    struct Chip {
        // The kind's power-up name (GetPowerUpName).
        std::string kind;
        float duration = 1;
        float blinkSeconds = 3;
        // The plate and bar, and the words over them: kept in two layers so all the
        // chips' plates draw in one call and all their words in another.
        engine::GameObject* root = nullptr;
        engine::GameObject* words = nullptr;
        engine::ui::RectTransform* rect = nullptr;
        engine::ui::RectTransform* wordsRect = nullptr;
        engine::ui::CanvasGroup* group = nullptr;
        engine::ui::CanvasGroup* wordsGroup = nullptr;
        engine::ui::Image* bar = nullptr;
        engine::ui::Text* seconds = nullptr;
    };

    // Set by the template.
    std::vector<Chip> chips;
    engine::Vector2 firstPosition{0, 0};
    float spacing = 56;

    void Start() override;
    void Update() override;

    // "6.4" for 6.4 seconds left: tenths, rounded up so 0.0 never shows while running.
    static void FormatSeconds(float seconds, char (&out)[8]);
};

}  // namespace tessvane::player
