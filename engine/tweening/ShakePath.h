#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/tweening/TweenCore.h"

namespace engine::tweening_detail {

// Waypoint offsets of a shake: `vibrato` shakes per second, each turned from the previous
// direction by 180 degrees give or take `randomness`, the last one back at zero. With
// `perAxis` every offset stays inside the box `strength`; otherwise inside a sphere of
// radius `strength.x`. `fadeOut` shrinks the shakes and lengthens them towards the end.
// Random numbers come from the engine's generator, so a seed repeats a shake.
void BuildShakePath(std::vector<Waypoint>& out, float duration, Vector3 strength, bool perAxis,
                    int vibrato, float randomness, bool fadeOut);

// Waypoint offsets of a punch: out along `direction`, back past the start by `elasticity`
// of the way, and so on, fading, back at zero at the end.
void BuildPunchPath(std::vector<Waypoint>& out, float duration, Vector3 direction, int vibrato,
                    float elasticity);

}  // namespace engine::tweening_detail
