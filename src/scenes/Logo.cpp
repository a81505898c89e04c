/*
 * Builds a glowing heading as layers of children under the given title, from back to front: a
 * halo, two outline-only copies of the text, the readable text, and optionally a rule with its own
 * glow. The text layers use the same key and font size, so glow and letters keep the same shape.
 */
#include "src/scenes/Logo.h"

#include <utility>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/scenes/MenuSprites.h"
#include "src/scenes/ProceduralSprites.h"
#include "src/scenes/UiLayout.h"

namespace tessvane::scenes {

void Logo(engine::GameObject& title, float fontSize, const std::string& key, bool withRule) {
    using engine::Color;
    using engine::GameObject;
    using namespace ui_layout;
    GameObject& halo = Child("Halo", title);
    // Sized from the font so the halo grows with the heading: at 72 it is about 590 by 245.
    Rect(halo, {0.5f, 0.5f}, {0.5f, 0.5f}, {fontSize * 8.2f, fontSize * 3.4f}, {0, -4});
    Picture(halo, HaloSprite(), Color{kGlow.r, kGlow.g, kGlow.b, 0.2f});
    // The glow: the name's outline alone, wide and faint, then close and brighter.
    for (const auto& [distance, alpha] : {std::pair{5.0f, 0.14f}, std::pair{2.5f, 0.3f}}) {
        GameObject& glow = Child("Glow", title);
        FullScreen(glow);
        auto& text = Translated(TextOn(glow, "", fontSize, true), key);
        text.color = Color{kGlow.r, kGlow.g, kGlow.b, 0.01f};
        text.outline = true;
        text.outlineColor = Color{kGlow.r, kGlow.g, kGlow.b, alpha};
        text.outlineDistance = {distance, -distance};
    }
    GameObject& name = Child("Name", title);
    FullScreen(name);
    auto& text = Translated(TextOn(name, "", fontSize, true), key);
    text.color = Color{0.86f, 0.98f, 1.0f, 1};
    text.outline = true;
    text.outlineColor = Color{0.45f, 0.88f, 1.0f, 0.55f};
    text.outlineDistance = {1.2f, -1.2f};
    if (!withRule)
        return;

    // Only the length follows the font, about 302 at size 72; the thickness stays 4.
    const engine::Vector2 rule{fontSize * 4.2f, 4};
    GameObject& glow = Child("RuleGlow", title);
    Rect(glow, {0.5f, 0}, {0.5f, 0}, {rule.x + 36, 26}, {0, -10});
    // The blur of 11 takes 22 off the height of 26, leaving a core of 4, as thick as the rule.
    Picture(glow, SoftPlateSprite(rule.x + 36, 26, 13, 11),
            Color{kGlow.r, kGlow.g, kGlow.b, 0.45f});
    GameObject& line = Child("Rule", title);
    Rect(line, {0.5f, 0}, {0.5f, 0}, rule, {0, -10});
    Picture(line, RoundedRectSprite(rule.x, rule.y, 2), Color{0.62f, 0.95f, 1.0f, 1});
}

}  // namespace tessvane::scenes
