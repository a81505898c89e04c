#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"

namespace engine {

// Renders recipes into clips. Pure and deterministic: the same recipe and rate give the
// same samples, bit for bit (noise comes from each layer's seed).
class Synth {
  public:
    static AudioClipPtr Render(const ClipRecipe& recipe, int sampleRate);
    // How many frames Render() makes of `recipe`, without rendering anything.
    static std::int64_t FrameCount(const ClipRecipe& recipe, int sampleRate);

    // Amplitude of the envelope `t` seconds into a note whose gate lasts `gate` seconds.
    static float EnvelopeAt(const Envelope& envelope, float t, float gate);
    // Seconds a note sounds, release included.
    static float NoteDuration(const Envelope& envelope, float gate);
};

// Renders one recipe a few whole notes at a time, so a long clip can be spread over frames
// on the main thread; the result is the same, sample for sample, as Synth::Render().
class SynthJob {
  public:
    SynthJob(ClipRecipe recipe, int sampleRate);

    std::int64_t FrameCount() const { return static_cast<std::int64_t>(samples_.size() / 2); }
    // Note frames still to render: the measure of the work left.
    std::int64_t RemainingWork() const { return remainingWork_; }
    bool Done() const { return layer_ >= recipe_.layers.size(); }

    // Renders notes while `budget` (in note frames) lasts, at least one note, and takes what
    // it used from it. True when every note is done.
    bool Step(std::int64_t& budget);
    // The normalised samples, once Done(); the job is spent after it.
    std::vector<float> TakeSamples();

  private:
    ClipRecipe recipe_;
    int sampleRate_;
    std::vector<float> samples_;
    std::size_t layer_ = 0;
    std::size_t note_ = 0;
    std::int64_t remainingWork_ = 0;
};

}  // namespace engine
