#pragma once

namespace engine {
class GameObject;
}
namespace tessvane::player {
class AnimatorVfx;
class SimpleVfx;
}  // namespace tessvane::player

namespace tessvane::scenes {

// A small glow on a triple-shot shooter, shown while the extra shooters fire.
player::SimpleVfx& AddMuzzleGlow(engine::GameObject& shooter);

// The craft's new-best celebration: a golden plate that swells under the craft and
// vanishes, with sparkles around it while it plays; its animation sends "flip" at its
// height, when the craft does its acrobatic flip.
player::AnimatorVfx& AddNewHighScoreVfx(engine::GameObject& craft);

}  // namespace tessvane::scenes
