/*
 * Shows and hides one menu offer, made of a background and a content object. Show fires the
 * animator's trigger and waits for a state exit before it makes both parts active and emits; Hide
 * switches them off at once. Both go through SetVisible.
 */
#include "src/flow/DeadMenuItem.h"

#include "engine/rx/Rx.h"

namespace tessvane::flow {

using engine::rx::ObserverPtr;
using engine::rx::Subscription;
using engine::rx::Unit;

engine::rx::Observable<Unit> DeadMenuItem::Show() {
    engine::Ref<DeadMenuItem> self = this;
    return engine::rx::Create<Unit>([self](ObserverPtr<Unit> o) -> Subscription {
        DeadMenuItem* item = self.get();
        engine::Animator* anim = item ? item->animator.get() : nullptr;
        ObservableStateMachineTrigger* trigger =
            anim ? anim->GetBehaviour<ObservableStateMachineTrigger>() : nullptr;
        if (!trigger) {
            o->OnNext(Unit{});
            o->OnCompleted();
            return {};
        }
        // Subscribe before the trigger so that a state left within this frame is heard.
        Subscription exit = trigger->OnStateExitAsObservable().Take(1).Subscribe([self, o] {
            // The parts are made visible before emitting, so a subscriber finds the item already
            // shown. If the item is gone, the sequence still emits and completes.
            if (DeadMenuItem* shown = self.get())
                shown->SetVisible(true);
            o->OnNext(Unit{});
            o->OnCompleted();
        });
        anim->SetTrigger(SHOW_TRIGGER);
        // Disposing this before the state is left keeps the item hidden, even though the animation
        // was triggered.
        return exit;
    });
}

void DeadMenuItem::Hide() {
    SetVisible(false);
}

bool DeadMenuItem::IsVisible() const {
    const bool backgroundShown = !background || background->activeSelf();
    const bool contentShown = !content || content->activeSelf();
    // A missing part counts as shown, but an item with neither part is never visible.
    return (background || content) && backgroundShown && contentShown;
}

void DeadMenuItem::SetVisible(bool visible) {
    for (engine::GameObject* go : {background.get(), content.get()})
        if (go && go->activeSelf() != visible)
            go->SetActive(visible);
}

}  // namespace tessvane::flow
