/*
 * Forwards an animation event's string to subscribers when its function name matches
 * EventFunction; calling OnEvent directly skips that check.
 */
#include "src/player/effects/AnimatorEventHandler.h"

namespace tessvane::player {

void AnimatorEventHandler::OnEvent(const std::string& anEvent) {
    eventEmitter.OnNext(anEvent);
}

void AnimatorEventHandler::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.functionName == EventFunction)
        OnEvent(e.stringParameter);
}

}  // namespace tessvane::player
