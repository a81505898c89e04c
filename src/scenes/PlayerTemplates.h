#pragma once

#include "engine/core/Template.h"

namespace engine {
class GameObject;
}
namespace tessvane::player {
class InputController;
class PlayerCharacter;
class PlayerController;
}  // namespace tessvane::player

namespace tessvane::scenes {

// The craft: what the player variable spawns. Main shooter on the root, the two
// triple-shot shooters on children beside it.
const engine::Template& PlayerCraftTemplate();
// The pooled projectile.
const engine::Template& ShotTemplate();
// Sparks where a shot hits.
const engine::Template& ShotHitFxTemplate();
// The craft's explosion.
const engine::Template& PlayerDestroyedFxTemplate();
// The cyan flash where the craft comes back after a second chance; gone when it ends.
const engine::Template& PlayerRespawnFxTemplate();
// The orthographic camera looking down the track from behind and above, on a rig that
// follows the craft, with the shots destroyer at the top of its view.
const engine::Template& CameraRigTemplate();

// Layers the player side adds, and which of them meet: the shots destroyer meets only
// shots; shots meet neither each other, the craft, the ground nor power-ups.
int ShotsDestroyerLayer();
void ConfigurePlayerLayers();

// The player side of "Main": the camera rig, the input and the movement controller, and
// a first craft.
struct PlayerObjects {
    engine::GameObject* cameraRig = nullptr;
    player::InputController* input = nullptr;
    player::PlayerController* controller = nullptr;
    player::PlayerCharacter* craft = nullptr;
};
PlayerObjects AddPlayerObjects();

}  // namespace tessvane::scenes
