/*
 * Counts frames until UpdateRate of real time has gathered, then turns the count into a rate and
 * starts again.
 */
#include "src/quality/FpsCounter.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tessvane::quality {

void FpsCounter::Start() {
    text = gameObject().GetComponent<engine::ui::Text>();
}

void FpsCounter::Update() {
    const float frameTime = engine::Time::unscaledDeltaTime();
    if (frameTime <= 0)
        return;
    ++frameCount;
    deltaTime += frameTime;
    if (deltaTime < UpdateRate)
        return;
    FramesPerSecond = static_cast<int>(static_cast<float>(frameCount) / deltaTime);
    frameCount = 0;
    // Ten frames of 0.031 s make 0.31 s: the rate reads 32 and 0.01 s carries over.
    deltaTime -= UpdateRate;
    if (text)
        text->text = std::to_string(FramesPerSecond);
}

}  // namespace tessvane::quality
