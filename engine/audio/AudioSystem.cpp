/*
 * Owns the mixer, library and output backend, and drives them from Update(). The current system is
 * a process-wide pointer, and setting it also binds its mixer to the listener.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"

namespace engine {

namespace {
AudioSystem* g_current = nullptr;
}  // namespace

AudioSystem::AudioSystem(bool headless, int sampleRate, int voiceCount)
    : mixer_(sampleRate, voiceCount),
      library_(mixer_.SampleRate()),
      backend_(CreateAudioBackend(mixer_, headless, &deviceProblem_)) {
    library_.SetSilent(!backend_->IsAudible());
}

void AudioSystem::Update(double unscaledSeconds) {
    backend_->Update(unscaledSeconds);
    library_.Step();
}

AudioSystem::~AudioSystem() {
    // Unbinds the listener too, which would otherwise keep a pointer to the destroyed mixer.
    if (g_current == this)
        SetCurrent(nullptr);
    // The backend was given mixer_, so it goes first, while the mixer still exists.
    backend_.reset();
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

void AudioSystem::SetCurrent(AudioSystem* system) {
    g_current = system;
    AudioListener::Bind(system ? &system->mixer_ : nullptr);
}

}  // namespace engine
