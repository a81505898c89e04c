#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace tessvane::quality {

// Frames per second over the last 0.3 s, shown on a text of its object if it has one.
//
// It counts real seconds (the frame time the runner measured), not game time: slow
// motion must not read as a fast device. Frames that took no time at all (a window out
// of focus) are not frames of play and are not counted.
class FpsCounter final : public engine::Behaviour {
  public:
    static constexpr float UpdateRate = 0.3f;

    int FramesPerSecond = 0;

    void Start() override;
    void Update() override;

  private:
    int frameCount = 0;
    float deltaTime = 0;
    engine::Ref<engine::ui::Text> text;
};

}  // namespace tessvane::quality
