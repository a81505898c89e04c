#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace tessvane::audio {

// A clip of the game's sound library (content/audio/clips.json); none without an audio
// system (tests, silent runs). A name the library lacks is logged as an error.
engine::AudioClipPtr Clip(std::string_view name);

// The clip every button of the screens plays.
inline constexpr std::string_view kButtonClip = "Button";

}  // namespace tessvane::audio
