#pragma once

#include "src/scenes/TrackAssets.h"

namespace tessvane::scenes {

// content/track as the program was built with it, compiled in: what the game plays when
// the files beside it are refused, so a run always has a track to end on.
TrackAssets::Texts BuiltInTrack();

}  // namespace tessvane::scenes
