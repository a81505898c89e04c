#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// 16-bit PCM stereo .wav files, for listening to what the synthesiser or the mixer made.
class WavWriter {
  public:
    static std::vector<std::uint8_t> Encode(const float* interleavedStereo, std::int64_t frames,
                                            int sampleRate);
    static std::vector<std::uint8_t> Encode(const AudioClip& clip);
    // Through the engine's file system; false (and logged) when it cannot be written.
    static bool Write(const std::string& path, const AudioClip& clip);
    static bool Write(const std::string& path, const float* interleavedStereo, std::int64_t frames,
                      int sampleRate);
};

}  // namespace engine
