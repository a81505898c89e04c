#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"

namespace engine {

// Renders recipes into clips. Pure and deterministic: the same recipe and rate give the
// same samples, bit for bit (noise comes from each layer's seed).
class Synth {
  public:
    static AudioClipPtr Render(const ClipRecipe& recipe, int sampleRate);

    // Amplitude of the envelope `t` seconds into a note whose gate lasts `gate` seconds.
    static float EnvelopeAt(const Envelope& envelope, float t, float gate);
    // Seconds a note sounds, release included.
    static float NoteDuration(const Envelope& envelope, float gate);
};

}  // namespace engine
