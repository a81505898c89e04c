#pragma once

#include "engine/render/Bloom.h"

namespace tessvane::quality {

// The medium tier's glow: a bright pass into a quarter-size target, `blurIterations`
// levels of blur down and back up, added over the picture. The engine's FastBloom is that
// chain with these fields and defaults (threshold 0.25, intensity 1, blurSize 1, two
// levels), and its material holds the four passes.
using FastMobileBloom = engine::FastBloom;

// The high tier's glow, whose radius the configurer fits to the screen.
using PackageBloom = engine::Bloom;

}  // namespace tessvane::quality
