#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: interleaved stereo float samples at a fixed rate. A clip's length is fixed
// when it is made; its samples either come with it or arrive once, later (Publish), while
// it already plays: until then it is silent but keeps time, so a voice started on it
// advances and ends as it would when heard. Published samples never change, so the mixer
// reads them from the audio thread while the game holds the clip.
class AudioClip {
  public:
    static constexpr int kChannels = 2;

    // `interleavedStereo` holds 2 * frames samples (left, right, left, ...).
    AudioClip(std::string name, int sampleRate, std::vector<float> interleavedStereo);
    // `frames` long, samples to come.
    AudioClip(std::string name, int sampleRate, std::int64_t frames);

    static std::shared_ptr<const AudioClip> Make(std::string name, int sampleRate,
                                                 std::vector<float> interleavedStereo);
    // Same signal on both channels.
    static std::shared_ptr<const AudioClip> FromMono(std::string name, int sampleRate,
                                                     const std::vector<float>& mono);

    // A clip of `frames` whose samples come later through Publish(), or never (no device).
    static std::shared_ptr<AudioClip> MakePending(std::string name, int sampleRate,
                                                  std::int64_t frames);
    // Hands over the samples of a pending clip, once; 2 * FrameCount() of them, or nothing
    // happens. Main thread.
    void Publish(std::vector<float> interleavedStereo);
    // True once the samples are there; until then Data() is not to be read.
    bool Ready() const { return ready_.load(std::memory_order_acquire); }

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
    std::atomic<bool> ready_{true};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
