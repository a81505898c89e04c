#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

// Plays one clip on its object (the legacy single-clip player). Advanced by the animation
// system with the Animators (see Animator.h), by scaled time unless useUnscaledTime. A
// non-looping clip stops at its end, leaving its last pose; a looping one plays until
// Stop().
class Animation final : public Behaviour {
  public:
    ~Animation() override;

    AnimationClipPtr clip;
    // Play from the start each time the component becomes enabled.
    bool playAutomatically = true;
    bool useUnscaledTime = false;

    // Restarts the clip from 0; it is sampled at the next evaluation. False without a clip.
    bool Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // The clip's length in seconds (0 without a clip).
    float length() const { return clip ? clip->length() : 0.0f; }
    // Seconds played (unwrapped).
    float time() const { return time_; }

    // Also delivered to AnimatorEventHandler components on this object.
    Event<const AnimationEvent&> onAnimationEvent;

    void Advance(float deltaTime);
    static void AdvanceAll(float scaledDelta, float unscaledDelta);

    void OnEnable() override;
    void OnDisable() override;

  private:
    ClipBinding binding_;
    const AnimationClip* boundClip_ = nullptr;
    float time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;
};

}  // namespace engine
