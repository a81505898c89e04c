#include "src/flow/ScreenExit.h"

#include "engine/anim/Animator.h"

namespace tessvane::flow {

void ScreenExit::Play(engine::Animator& animator, std::function<void()> then) {
    link = animator.onStateMachineExit.Add([this, then = std::move(then)] {
        // Once: the handler stays alive until the raise that runs it ends.
        link.Disconnect();
        then();
    });
    animator.SetTrigger("exit");
}

}  // namespace tessvane::flow
