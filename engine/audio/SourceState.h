#pragma once

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// What an audio source in the scene is: a clip with volume, pitch and loop that plays and
// stops, plus fire-and-forget one-shots that overlap it. The scene component wraps this.
//
// Volume and pitch changes reach everything the source is playing, one-shots included
// (each one-shot keeps its own volume scale). Stop() silences the one-shots too, and
// IsPlaying() counts them. With no mixer (no audio at all) the state is kept but nothing
// sounds and IsPlaying() stays false.
class SourceState {
  public:
    static constexpr int kMaxOneShots = 16;

    explicit SourceState(AudioMixer* mixer = nullptr);
    ~SourceState();
    SourceState(const SourceState&) = delete;
    SourceState& operator=(const SourceState&) = delete;

    AudioMixer* Mixer() const { return mixer_; }

    // Changing the clip stops the one playing.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& Clip() const { return clip_; }

    // 0..1.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    // 1 is normal speed; the mixer's range applies.
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }

    // Plays the clip from the start, cutting the previous play of the clip (not one-shots).
    void Play();
    void Stop();
    // Plays `clip` once at volume * volumeScale without touching the current clip.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    bool IsPlaying() const;

  private:
    struct OneShot {
        VoiceId voice;
        float scale = 1.0f;
    };

    AudioMixer* mixer_;
    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    VoiceId voice_;
    std::array<OneShot, kMaxOneShots> oneShots_{};
    int nextOneShot_ = 0;
};

}  // namespace engine
