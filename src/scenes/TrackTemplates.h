#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/render/Gradient.h"

namespace tessvane::flow {
class Loader;
}
namespace tessvane::track {
class ObstacleSpawner;
class TrackManager;
}  // namespace tessvane::track

namespace tessvane::scenes {

// How cubes look: one colour per hit-point band, weakest first, and the label's colour.
struct CubeLooks {
    std::vector<engine::Color> bands;
    engine::Color labelColor = engine::Color::White();
};

// What a segment template is made of (authored in content/track/segments.json).
struct SegmentDesign {
    std::string name;
    std::string code;
    int lanes = 6;
    // A floor that narrows: `entryLanes` wide where it starts, `lanes` wide once
    // `taperLength` along. 0: as wide as its lanes all along.
    int entryLanes = 0;
    float taperLength = 0;
    float length = 36;
    track::ObstacleSpawner* firstObstacle = nullptr;
    std::vector<track::ObstacleSpawner*> main;
    std::vector<track::ObstacleSpawner*> middle;
    // Power-up kinds by name, and their templates once the power-ups exist.
    std::vector<std::string> powerUpNames;
    std::vector<const engine::Template*> powerUps;
};

// The cube: a kinematic body with a solid box (so stacks rest on each other), a trigger
// for shots and a slightly smaller one for the craft, one mesh per hit-point band, the
// hit-point label and its destruction effect.
engine::Template MakeTargetCubeTemplate(const CubeLooks& looks);
// The scenery blocks' colours, each block one point of it, before its stage's tint: neon,
// deep violet through magenta to electric blue and cyan.
engine::Gradient SceneryColours();
// The burst a cube leaves when destroyed.
const engine::Template& CubeDestroyEffectTemplate();
// A segment: the path from z 0 to `length`, the floor on the "Ground" layer, lane marks.
// A narrowing floor tapers, its edges marked along the taper, and leads the craft in.
engine::Template MakeTrackSegmentTemplate(const SegmentDesign& design);

// The track of "Main": the track manager on the shared provider and craft, and what the
// loader needs to start it (the provider, the cube template).
track::TrackManager& AddTrackObjects(flow::Loader& loader);

// Cube sizes: one unit high, a little narrower than a lane and a row.
inline constexpr float kCubeWidth = 1.3f;

}  // namespace tessvane::scenes
