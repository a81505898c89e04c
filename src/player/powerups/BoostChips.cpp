/*
 * Redraws the chips every frame from the time RunningBoosts reports for their kinds, keeping no
 * countdown of its own. Update switches each chip on or off, then places and fills only those
 * running. Apart from the chip's root, each widget pointer may be null and is then skipped.
 */
#include "src/player/powerups/BoostChips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "src/player/powerups/RunningBoosts.h"

namespace tessvane::player {

void BoostChips::Start() {
    for (Chip& chip : chips) {
        if (chip.seconds)
            chip.seconds->text.reserve(8);
        for (engine::GameObject* go : {chip.root, chip.words}) {
            if (go)
                go->SetActive(false);
        }
    }
}

// Rounds up to tenths: 6.35 gives 63.5, then 64, shown as 6.4. The small subtraction keeps float
// error from lifting an exact 6.4 to 6.5. The clamp bounds the text to "999.0", which fits the
// buffer with its terminator.
void BoostChips::FormatSeconds(float seconds, char (&out)[8]) {
    const float tenths = std::ceil(std::clamp(seconds, 0.0f, 999.0f) * 10.0f - 1e-3f);
    std::snprintf(out, sizeof out, "%.1f", static_cast<double>(std::max(tenths, 1.0f)) / 10.0);
}

void BoostChips::Update() {
    const float now = engine::Time::time();
    int shown = 0;
    for (Chip& chip : chips) {
        if (!chip.root)
            continue;
        const float left = RunningBoosts::Remaining(chip.kind, now);
        const bool running = left > 0;
        for (engine::GameObject* go : {chip.root, chip.words}) {
            if (go && go->activeSelf() != running)
                go->SetActive(running);
        }
        if (!running)
            continue;
        // Only chips already shown count, so an idle kind leaves no gap: with the default spacing
        // the second running chip sits 56 below the first.
        const engine::Vector2 at{firstPosition.x,
                                 firstPosition.y - spacing * static_cast<float>(shown)};
        for (engine::ui::RectTransform* rect : {chip.rect, chip.wordsRect}) {
            if (rect)
                rect->setAnchoredPosition(at);
        }
        ++shown;
        if (chip.bar)
            chip.bar->fillAmount =
                chip.duration > 0 ? std::clamp(left / chip.duration, 0.0f, 1.0f) : 0.0f;
        if (chip.seconds) {
            char text[8];
            FormatSeconds(left, text);
            chip.seconds->text = text;
        }
        // Dim every other fifth of a second through the last seconds.
        const bool dim = left < chip.blinkSeconds && std::fmod(left, 0.4f) < 0.2f;
        for (engine::ui::CanvasGroup* group : {chip.group, chip.wordsGroup}) {
            if (group)
                group->alpha = dim ? 0.35f : 1.0f;
        }
    }
}

}  // namespace tessvane::player
