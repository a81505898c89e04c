/*
 * Builds a new object for each fade, copies the settings onto its component and hands back the
 * fader already flagged to start.
 */
#include "src/flow/Initiate.h"

#include "engine/core/Engine.h"
#include "src/flow/Fader.h"

namespace tessvane::flow {

Fader& Initiate::Fade(const std::string& scene, engine::Color col, float damp,
                      std::function<void()> onFadeFinished) {
    engine::GameObject& go = engine::GameObject::Create("Fader");
    Fader& fader = go.AddComponent<Fader>();
    fader.FadeDamp = damp;
    fader.FadeScene = scene;
    if (onFadeFinished)
        fader.OnFadeFinished = std::move(onFadeFinished);
    fader.FadeColor = col;
    // Set last, when the fader's other settings are in place.
    fader.Start = true;
    return fader;
}

}  // namespace tessvane::flow
