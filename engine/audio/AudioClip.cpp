#include "engine/audio/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> interleavedStereo)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      samples_(std::move(interleavedStereo)) {
    // An odd trailing sample cannot form a frame; drop it rather than read past it.
    if (samples_.size() % kChannels != 0)
        samples_.pop_back();
    frames_ = static_cast<std::int64_t>(samples_.size() / kChannels);
}

std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, int sampleRate,
                                                 std::vector<float> interleavedStereo) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate,
                                             std::move(interleavedStereo));
}

std::shared_ptr<const AudioClip> AudioClip::FromMono(std::string name, int sampleRate,
                                                     const std::vector<float>& mono) {
    std::vector<float> stereo(mono.size() * kChannels);
    for (size_t i = 0; i < mono.size(); ++i) {
        stereo[2 * i] = mono[i];
        stereo[2 * i + 1] = mono[i];
    }
    return Make(std::move(name), sampleRate, std::move(stereo));
}

}  // namespace engine
