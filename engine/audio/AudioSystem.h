#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// The audio the application owns: the mixer, the library of clips and the device (or the
// null backend). The runner makes one, makes it current and updates it every frame;
// components find it through Current().
class AudioSystem {
  public:
    // `headless` opens no device; a device that fails to open also falls back to silence.
    // With no device the library is silent: nothing is synthesised for nobody to hear.
    explicit AudioSystem(bool headless, int sampleRate = AudioMixer::kDefaultSampleRate,
                         int voiceCount = AudioMixer::kDefaultVoiceCount);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioMixer& Mixer() { return mixer_; }
    AudioLibrary& Library() { return library_; }
    AudioBackend& Backend() { return *backend_; }
    // Why the device asked for is silent (no sound card, no server); empty when headless
    // or when it plays.
    const std::string& deviceProblem() const { return deviceProblem_; }

    // Real seconds since the last frame; drives the null backend's clock and renders the
    // next slice of the clips still to come.
    void Update(double unscaledSeconds);

    static AudioSystem* Current();
    // Also binds the listener volume to this system's mixer.
    static void SetCurrent(AudioSystem* system);

  private:
    AudioMixer mixer_;
    AudioLibrary library_;
    std::string deviceProblem_;
    std::unique_ptr<AudioBackend> backend_;  // declared last: stops pulling first
};

}  // namespace engine
