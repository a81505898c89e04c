#pragma once

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace tessvane::flow {

// Covers the screen with a colour, loads a scene while covered, uncovers it and then
// calls back. Lives on its own object, which survives the load it causes.
class Fader final : public engine::Behaviour {
  public:
    bool Start = false;  // the fade runs (hides the Start hook, which a fader does not need)
    float FadeDamp = 0;
    std::string FadeScene;
    float Alpha = 0;
    engine::Color FadeColor{0, 0, 0, 0};
    bool IsFadeIn = false;
    std::function<void()> OnFadeFinished = [] {};

    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

    bool sceneRequested() const { return !sceeneNotLoaded; }
    // The engine's faders covering or uncovering the screen right now.
    static int ActiveCount();

  private:
    bool sceeneNotLoaded = true;
    engine::ScopedConnection sceneLoadedHandler;
};

}  // namespace tessvane::flow
