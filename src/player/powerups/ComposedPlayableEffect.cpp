/*
 * Forwards play and stop to its parts in the order they were added. The finish signal is taken
 * from a part at the moment it is added as primary, so a later primary replaces an earlier one.
 */
#include "src/player/powerups/ComposedPlayableEffect.h"

namespace tessvane::player {

void ComposedPlayableEffect::AddEffect(IPlayableEffect* effect, bool primaryObservable) {
    if (!effect)
        return;
    effects.push_back(effect);
    if (primaryObservable)
        whenFinishedPlaying = effect->FinishedPlaying();
}

void ComposedPlayableEffect::AddEffect(std::shared_ptr<IPlayableEffect> effect,
                                       bool primaryObservable) {
    if (!effect)
        return;
    // Holding the shared pointer keeps the raw one in the play list valid; parts given raw must
    // outlive this object.
    owned.push_back(effect);
    AddEffect(effect.get(), primaryObservable);
}

void ComposedPlayableEffect::PlayEffect(engine::Vector3 worldPosition) {
    for (IPlayableEffect* e : effects)
        e->PlayEffect(worldPosition);
}

void ComposedPlayableEffect::StopEffect() {
    for (IPlayableEffect* e : effects)
        e->StopEffect();
}

}  // namespace tessvane::player
