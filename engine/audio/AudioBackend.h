#pragma once

#include <memory>

namespace engine {

class AudioMixer;

// Where the mixer's output goes. The main loop calls Update() once per frame.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // True when the mix actually reaches an output device.
    virtual bool IsAudible() const = 0;
    // Real (unscaled) seconds since the last call.
    virtual void Update(double unscaledSeconds) = 0;
};

// The SDL device, or the null backend when `headless` or when no device can be opened
// (that failure is logged). The mixer must outlive the backend.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioMixer& mixer, bool headless);

}  // namespace engine
