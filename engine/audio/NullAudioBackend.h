#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// No device: renders into a discard buffer at the pace the game's clock gives it, so
// sounds still advance, finish and free their voices exactly as they would when heard.
class NullAudioBackend final : public AudioBackend {
  public:
    static constexpr int kChunkFrames = 1024;
    // A single update never renders more than this, so a long stall cannot freeze a frame.
    static constexpr double kMaxPumpSeconds = 1.0;

    // With no mixer nothing is rendered at all.
    explicit NullAudioBackend(AudioMixer* mixer);

    const char* Name() const override { return "null"; }
    bool IsAudible() const override { return false; }
    void Update(double unscaledSeconds) override { Pump(unscaledSeconds); }

    // Renders `seconds` of audio; fractions of a frame carry over to the next call.
    void Pump(double seconds);
    void PumpFrames(std::int64_t frames);
    std::int64_t RenderedFrames() const { return rendered_; }

  private:
    AudioMixer* mixer_;
    std::vector<float> discard_;
    double carry_ = 0.0;
    std::int64_t rendered_ = 0;
};

}  // namespace engine
