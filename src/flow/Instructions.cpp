/*
 * Lets a short delay pass, then checks the touches each frame until they pass the background test,
 * runs the action once and destroys its own object.
 */
#include "src/flow/Instructions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace tessvane::flow {

void Instructions::SetLabel(const std::string& label) {
    if (instructionsLabel)
        instructionsLabel->text = label;
}

bool Instructions::IsTouchingBackground() const {
    const int count = engine::Input::touchCount();
    if (count == 0)
        return false;
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        // One lifting or cancelled finger rejects the whole frame, even if another is held down.
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            return false;
        // Without an event system this test is skipped, so such touches count as background.
        if (events && events->IsPointerOverGameObject(touch.fingerId) &&
            events->firstSelectedGameObject() != &gameObject())
            return false;
    }
    return true;
}

void Instructions::Update() {
    if (done)
        return;
    elapsedTime += engine::Time::deltaTime();
    if (elapsedTime < DelayInSeconds || !IsTouchingBackground())
        return;
    // Set before the callback, so a further Update cannot run the action twice.
    done = true;
    if (onStart)
        onStart();
    engine::Destroy(gameObject());
}

}  // namespace tessvane::flow
