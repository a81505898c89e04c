#pragma once

#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/rx/Subjects.h"

namespace tessvane::player {

// Turns the animation events of the animator on its object into a stream of their names:
// an event calling "OnEvent" passes its string on.
class AnimatorEventHandler final : public engine::Behaviour, public engine::AnimatorEventHandler {
  public:
    static inline const std::string EventFunction = "OnEvent";

    engine::rx::Observable<std::string> events() const { return eventEmitter; }
    void OnEvent(const std::string& anEvent);

    void OnAnimationEvent(const engine::AnimationEvent& e) override;

  private:
    engine::rx::Subject<std::string> eventEmitter;
};

}  // namespace tessvane::player
