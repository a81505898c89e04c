/*
 * Holds a sound's samples and length, built either whole or in two stages. Make() and FromMono()
 * return clips that are ready at once, while MakePending() fixes the length first and leaves one
 * Publish() call to bring the samples. The ready_ flag joins the two stages: it is set after
 * samples_ is in place, and readers check it before touching the data.
 */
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
    // Counted after the trim, so 7 floats become 6 and give 3 frames.
    frames_ = static_cast<std::int64_t>(samples_.size() / kChannels);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::int64_t frames)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      frames_(frames > 0 ? frames : 0),
      ready_(false) {}

std::shared_ptr<AudioClip> AudioClip::MakePending(std::string name, int sampleRate,
                                                  std::int64_t frames) {
    return std::make_shared<AudioClip>(std::move(name), sampleRate, frames);
}

void AudioClip::Publish(std::vector<float> interleavedStereo) {
    // A clip built with its samples is ready from the start, so it is refused here too. The size
    // must match because voices already playing took their length from frames_.
    if (Ready() || interleavedStereo.size() != static_cast<std::size_t>(frames_) * kChannels)
        return;
    samples_ = std::move(interleavedStereo);
    // This store must come after the move: its release pairs with the acquire in Ready(), so a
    // thread that sees true also sees the complete samples.
    ready_.store(true, std::memory_order_release);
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
