#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The default output device through SDL2. SDL's audio thread pulls each block straight
// from the mixer; the main thread only sends the mixer commands.
class SdlAudioBackend final : public AudioBackend {
  public:
    // Block size asked of SDL: about 10 ms at 48 kHz.
    static constexpr int kBufferFrames = 512;

    // Opens and starts the device, or returns nothing and says why in `problem`.
    static std::unique_ptr<SdlAudioBackend> Open(AudioMixer& mixer, std::string* problem = nullptr);
    // Closes the device (waiting out a running callback) before the mixer can go away.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* Name() const override { return "sdl"; }
    bool IsAudible() const override { return true; }
    void Update(double) override {}

  private:
    explicit SdlAudioBackend(std::uint32_t device) : device_(device) {}

    std::uint32_t device_;
};

}  // namespace engine
