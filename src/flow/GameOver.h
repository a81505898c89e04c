#pragma once

#include "src/flow/State.h"

namespace tessvane::flow {

// The GameOver screen. Shows its object while it is the navigator's top state.
class GameOver : public State {
  public:
    void Enter(State* from) override;
    void Exit(State* to) override;
    void Update() override {}
    GameState GetName() const override { return GameState::GameOver; }

    State* enteredFrom = nullptr;
    int enterCount = 0;
};

}  // namespace tessvane::flow
