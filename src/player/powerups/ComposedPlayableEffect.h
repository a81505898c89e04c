#pragma once

#include <memory>
#include <vector>

#include "src/player/IPlayableEffect.h"

namespace tessvane::player {

// Several effects played and stopped together; one of them (the primary) tells when the
// whole has finished.
class ComposedPlayableEffect : public IPlayableEffect {
  public:
    // Parts are not owned unless given as shared pointers.
    void AddEffect(IPlayableEffect* effect, bool primaryObservable = false);
    void AddEffect(std::shared_ptr<IPlayableEffect> effect, bool primaryObservable = false);

    void PlayEffect(engine::Vector3 worldPosition) override;
    void StopEffect() override;
    // None (a false observable) until a primary part is added.
    engine::rx::Observable<bool> FinishedPlaying() override { return whenFinishedPlaying; }

  private:
    std::vector<IPlayableEffect*> effects;
    std::vector<std::shared_ptr<IPlayableEffect>> owned;
    engine::rx::Observable<bool> whenFinishedPlaying;
};

}  // namespace tessvane::player
