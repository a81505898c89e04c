#pragma once

#include <cstdint>

#include "engine/audio/AudioBackend.h"

namespace engine {

// No device: moves the voices on at the pace the game's clock gives it, so sounds still
// advance, finish and free their voices as they would when heard, without mixing a sample.
class NullAudioBackend final : public AudioBackend {
  public:
    // A single update never advances more than this, as a device would not catch up either.
    static constexpr double kMaxPumpSeconds = 1.0;

    // With no mixer nothing happens at all.
    explicit NullAudioBackend(AudioMixer* mixer);

    const char* Name() const override { return "null"; }
    bool IsAudible() const override { return false; }
    void Update(double unscaledSeconds) override { Pump(unscaledSeconds); }

    // Advances `seconds` of audio; fractions of a frame carry over to the next call.
    void Pump(double seconds);
    void PumpFrames(std::int64_t frames);
    std::int64_t RenderedFrames() const { return rendered_; }

  private:
    AudioMixer* mixer_;
    double carry_ = 0.0;
    std::int64_t rendered_ = 0;
};

}  // namespace engine
