#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A finished sound: interleaved stereo float samples at a fixed rate. Clips never change
// once made, so the mixer can read them from the audio thread while the game holds them.
class AudioClip {
  public:
    static constexpr int kChannels = 2;

    // `interleavedStereo` holds 2 * frames samples (left, right, left, ...).
    AudioClip(std::string name, int sampleRate, std::vector<float> interleavedStereo);

    static std::shared_ptr<const AudioClip> Make(std::string name, int sampleRate,
                                                 std::vector<float> interleavedStereo);
    // Same signal on both channels.
    static std::shared_ptr<const AudioClip> FromMono(std::string name, int sampleRate,
                                                     const std::vector<float>& mono);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    std::int64_t FrameCount() const { return frames_; }
    double LengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }
    const std::vector<float>& Samples() const { return samples_; }
    const float* Data() const { return samples_.data(); }

  private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
    std::int64_t frames_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
