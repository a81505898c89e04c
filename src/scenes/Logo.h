#pragma once

#include <string>

#include "engine/core/GameObject.h"

namespace tessvane::scenes {

// The game's name as the title card shows it, filling `title`: pale blue letters in a
// cyan glow over a halo, the glowing rule beneath. Other headings take the same glow
// without the rule.
void Logo(engine::GameObject& title, float fontSize, const std::string& key = "game_title",
          bool withRule = true);

}  // namespace tessvane::scenes
