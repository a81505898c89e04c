#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SourceState.h"
#include "engine/core/Component.h"

namespace engine {

// A sound source on a scene object: a clip with volume, pitch and loop, plus one-shots
// that overlap it. It plays through the current AudioSystem (bound when the component is
// made; without one it keeps its settings and stays silent). Clips can be named: the name
// is looked up in the audio system's library.
//
// Enabling it (or activating its object) plays the clip when `playOnAwake`; disabling or
// destroying it stops everything it is playing, one-shots included. The audio system must
// outlive its sources (the runner ends the engine before the audio).
class AudioSource final : public Behaviour {
  public:
    AudioSource();

    bool playOnAwake = true;

    const AudioClipPtr& clip() const { return state_.Clip(); }
    // Changing the clip stops the one playing.
    void setClip(AudioClipPtr clip) { state_.SetClip(std::move(clip)); }
    // False (and logged) when the library has no clip of that name; the clip is then unset.
    bool setClip(std::string_view name);

    float volume() const { return state_.Volume(); }
    void setVolume(float v) { state_.SetVolume(v); }
    float pitch() const { return state_.Pitch(); }
    void setPitch(float p) { state_.SetPitch(p); }
    bool loop() const { return state_.Loop(); }
    void setLoop(bool l) { state_.SetLoop(l); }

    // From the start; does nothing while the component is disabled or without a clip.
    void Play();
    void Stop() { state_.Stop(); }
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    bool PlayOneShot(std::string_view clipName, float volumeScale = 1.0f);
    bool isPlaying() const { return state_.IsPlaying(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    AudioClipPtr Find(std::string_view name) const;

    SourceState state_;
};

}  // namespace engine
