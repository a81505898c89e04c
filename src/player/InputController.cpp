/*
 * Measures how much ground one screen pixel covers, then turns pointer travel between frames into
 * values on a subject. A slide begins on the frame the pointer goes down and lasts while it is
 * held. The instance is kept in the engine's services, where the last one to wake replaces any
 * earlier one.
 */
#include "src/player/InputController.h"

#include "engine/input/Input.h"
#include "src/player/CameraUtils.h"

namespace tessvane::player {

namespace {
struct SharedInstance {
    engine::Ref<InputController> live;
};

engine::Ref<InputController>& Shared() {
    return engine::Engine::CurrentServices().Get<SharedInstance>().live;
}
}  // namespace

InputController* InputController::Instance() {
    return Shared().get();
}

void InputController::Awake() {
    Shared() = this;
    camera = engine::Camera::main();
    MeasureScreenToWorldRatio();
}

bool InputController::MeasureScreenToWorldRatio() {
    if (!camera)
        camera = engine::Camera::main();
    if (!camera)
        return false;
    const engine::Vector3 right = CameraUtils::ScreenToGroundWorldPosition({100, 0, 0}, *camera);
    const engine::Vector3 origin = CameraUtils::ScreenToGroundWorldPosition({0, 0, 0}, *camera);
    // Averaged over 100 pixels: ground points at x = 2 and x = 0 give 0.02 units per pixel. If
    // both rays miss the ground the result is 0, and the next press measures again.
    screenToWorldRatioX = (right.x - origin.x) / 100.0f;
    return true;
}

engine::Vector2 InputController::GetDeltaMove() const {
    const engine::Vector2 p = engine::Input::pointer().position;
    // The last position minus the current one: with a ratio of 0.02, a pointer going from 100 to
    // 150 gives x = -1. Subscribers have to expect this sign.
    return {(lastTouch.x - p.x) * screenToWorldRatioX, 0};
}

void InputController::LateUpdate() {
    const engine::Pointer& pointer = engine::Input::pointer();
    if (!sliding) {
        if (!pointer.down)
            return;
        // The camera may have come after this component.
        if (screenToWorldRatioX == 0)
            MeasureScreenToWorldRatio();
        sliding = true;
        // Starting from the current position makes the first step zero, so the craft does not jump
        // by the distance from where the previous slide ended.
        lastTouch = {pointer.position.x, pointer.position.y, 0};
    }
    if (!pointer.held) {
        sliding = false;
        return;
    }
    // Emitted before lastTouch is updated, because GetDeltaMove measures from it.
    movement.OnNext(GetDeltaMove());
    lastTouch = {pointer.position.x, pointer.position.y, 0};
}

void InputController::OnDestroy() {
    movement.OnCompleted();
    // A newer instance may hold the slot by now, and it must not be cleared then.
    if (Instance() == this)
        Shared().Reset();
}

}  // namespace tessvane::player
