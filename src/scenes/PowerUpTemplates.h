#pragma once

#include <string>

#include "engine/core/Template.h"

namespace tessvane::player {
class BoostChips;
}

namespace tessvane::scenes {

// The widest a power-up's label may be, in world units at its size on the track: three
// lanes, so it never hides more than the lanes around the pick-up.
inline constexpr float kPowerUpLabelMaxWidth = 4.5f;
inline constexpr float kPowerUpLabelSize = 0.5f;

// The three power-ups as the track places them, their aura and their pick-up burst.
const engine::Template& DamagePowerUpTemplate();
const engine::Template& SpeedShotPowerUpTemplate();
const engine::Template& MultiShotPowerUpTemplate();
const engine::Template& PowerUpAuraTemplate(const std::string& kind);
const engine::Template& PowerUpPickupBurstTemplate();

// The template of a kind named in the segment content ("DamagePowerUp",
// "SpeedShotPowerUp", "MultiShotPowerUp"), or null.
const engine::Template* PowerUpTemplateByKind(const std::string& kind);
// Gives the track's segment content the power-up templates (before each load of Main).
void InstallPowerUpTemplates();
// The chips on screen that show each running boost and its seconds left, in "Main".
player::BoostChips& AddBoostChips();

}  // namespace tessvane::scenes
