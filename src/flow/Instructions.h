#pragma once

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

namespace tessvane::flow {

// The "Slide to Start" overlay: runs its action on the first finger on the background
// (not on a button) once it has been up a moment, then removes itself.
class Instructions final : public engine::Behaviour {
  public:
    static constexpr float DelayInSeconds = 0.4f;

    engine::Ref<engine::ui::Text> instructionsLabel;
    std::function<void()> onStart;

    void ExecuteOnTouch(std::function<void()> action) { onStart = std::move(action); }
    void SetLabel(const std::string& label);

    void Start() override { elapsedTime = 0; }
    void Update() override;

    // True when a finger is on the screen and none is ending or resting on the UI.
    bool IsTouchingBackground() const;

  private:
    float elapsedTime = 0;
    bool done = false;
};

}  // namespace tessvane::flow
