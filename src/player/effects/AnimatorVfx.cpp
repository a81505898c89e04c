/*
 * Plays a particle effect together with an animator trigger and reports the animation's events as
 * a stream of strings. Show sets things up on first use, then forwards events until the state
 * machine exits, which completes the stream and calls Hide.
 */
#include "src/player/effects/AnimatorVfx.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"
#include "engine/rx/Subjects.h"
#include "src/player/effects/AnimatorEventHandler.h"

namespace tessvane::player {

void AnimatorVfx::Initialize() {
    if (initialized)
        return;
    // Set before the lookups, so a failed setup is neither retried nor logged again.
    initialized = true;
    if (vfxPrefab) {
        engine::GameObject& made = engine::Instantiate(vfxPrefab, &transform());
        instance = made.GetComponentInChildren<engine::ParticleSystemComponent>(true);
    }
    // The first child is taken after the template is made, so the new object counts when there was
    // no child before.
    if (transform().childCount() > 0)
        animator = transform().GetChild(0)->gameObject().GetComponent<engine::Animator>();
    if (!animator)
        engine::Log::Error("Cannot find Animator in game object " + gameObject().name());
}

engine::rx::Observable<std::string> AnimatorVfx::Show(const std::string& triggerName) {
    Initialize();
    if (engine::ParticleSystemComponent* ps = instance.get())
        ps->Play();
    engine::rx::Subject<std::string> subject;
    engine::Animator* anim = animator.get();
    // Without an animator the caller gets a stream that never emits or completes.
    if (!anim)
        return subject;
    if (!triggerName.empty())
        anim->SetTrigger(triggerName);
    if (auto* handler = anim->gameObject().GetComponent<AnimatorEventHandler>()) {
        tasks.Add(
            handler->events().Subscribe([subject](const std::string& e) { subject.OnNext(e); }));
    }
    tasks.Add(engine::rx::FromEvent(anim->onStateMachineExit)
                  .Subscribe([this, subject](const engine::rx::Unit&) {
                      // The exit name goes out before completion, since nothing can follow it;
                      // Hide comes last because it drops these subscriptions.
                      subject.OnNext(ExitEvent);
                      subject.OnCompleted();
                      Hide();
                  }));
    return subject;
}

void AnimatorVfx::Hide() {
    // Before the first Show there is nothing to stop.
    if (engine::ParticleSystemComponent* ps = instance.get())
        ps->Stop();
    // Called from outside, this cuts the forwarding without completing the stream that Show
    // returned.
    tasks.Dispose();
}

}  // namespace tessvane::player
