#pragma once

#include <functional>

#include "engine/core/Connection.h"

namespace engine {
class Animator;
}

namespace tessvane::flow {

// A screen's way out: the animator's "exit" trigger, then `then` once its state machine
// reports the exit. A newer Play replaces one still waiting; the wait ends with the holder.
class ScreenExit {
  public:
    void Play(engine::Animator& animator, std::function<void()> then);
    bool Waiting() const { return link.Connected(); }

  private:
    engine::ScopedConnection link;
};

}  // namespace tessvane::flow
