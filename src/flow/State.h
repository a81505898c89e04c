#pragma once

#include "engine/core/Engine.h"
#include "src/flow/GameState.h"

namespace tessvane::flow {

class Navigator;

// A full-screen state. The navigator enters, exits and steps it; each screen shows
// and hides its own object in Enter and Exit.
class State : public engine::Behaviour {
  public:
    // The navigator calls Update on the top state only; the engine must not call it too.
    static constexpr unsigned kExternallyDrivenHooks = kUpdate;

    virtual void Enter(State* from) = 0;
    virtual void Exit(State* to) = 0;
    void Update() override = 0;
    virtual GameState GetName() const = 0;

    Navigator* manager = nullptr;
};

}  // namespace tessvane::flow
