/*
 * Plays one clip by keeping unwrapped play time, which poses the object through a ClipBinding and
 * selects the events to fire. Enabled players sit in one shared registry that AdvanceAll walks;
 * disabling or destroying a player takes it out.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimatedRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
anim_detail::AnimatedRegistry<Animation>& Registry() {
    static anim_detail::AnimatedRegistry<Animation> r;
    return r;
}
}  // namespace

Animation::~Animation() {
    Registry().Remove(this);
}

bool Animation::Play() {
    if (!clip)
        return false;
    time_ = 0;
    playing_ = true;
    fresh_ = true;
    return true;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0;
}

void Animation::OnEnable() {
    Registry().Add(this);
    if (playAutomatically)
        Play();
}

void Animation::OnDisable() {
    Registry().Remove(this);
    playing_ = false;
}

void Animation::AdvanceAll(float scaledDelta, float unscaledDelta) {
    Registry().ForEach(
        [&](Animation& a) { a.Advance(a.useUnscaledTime ? unscaledDelta : scaledDelta); });
}

void Animation::Advance(float dt) {
    if (!playing_ || !clip || !isActiveAndEnabled())
        return;
    // Keep the clip alive through its own callbacks.
    const AnimationClipPtr playingClip = clip;
    // Resolving paths is done only for the first evaluation or after `clip` was swapped.
    if (boundClip_ != playingClip.get() || !binding_.bound()) {
        binding_.Bind(*playingClip, gameObject());
        boundClip_ = playingClip.get();
    }
    // The first step after Play() also fires events at time 0, which the range (from, to] would
    // leave out.
    const bool first = fresh_;
    fresh_ = false;
    const float from = time_;
    time_ += std::max(dt, 0.0f);
    binding_.Apply(ClipLocalTime(*playingClip, time_));
    const float len = playingClip->length();
    // Cleared before the events go out, so a handler that calls Play() on the last event keeps its
    // restart.
    if (!playingClip->loop && time_ >= len)
        playing_ = false;
    ForEachEventBetween(*playingClip, from, time_, first, [&](const AnimationEvent& e) {
        onAnimationEvent.Raise(e);
        if (isActiveAndEnabled())
            SendAnimationEvent(gameObject(), e);
        return isActiveAndEnabled();
    });
}

}  // namespace engine
