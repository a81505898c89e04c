#pragma once

#include <memory>
#include <string>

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
// (why it could not goes to `problem`; telling the player is the program's business).
// The mixer must outlive the backend.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioMixer& mixer, bool headless,
                                                 std::string* problem = nullptr);

}  // namespace engine
