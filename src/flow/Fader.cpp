#include "src/flow/Fader.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Gui.h"

namespace tessvane::flow {

namespace {
struct Active {
    int count = 0;
};

int& activeCount() {
    return engine::Engine::CurrentServices().Get<Active>().count;
}
}  // namespace

int Fader::ActiveCount() {
    return activeCount();
}

void Fader::OnEnable() {
    ++activeCount();
    // Only its own scene uncovers: another that finishes loading meanwhile is not the one
    // this fade is waiting for.
    sceneLoadedHandler = engine::SceneManager::sceneLoaded().Add(
        [this](engine::Scene& scene, engine::LoadSceneMode) {
            if (!sceeneNotLoaded && scene.name() == FadeScene)
                IsFadeIn = true;
        });
}

void Fader::OnDisable() {
    --activeCount();
    sceneLoadedHandler.Disconnect();
}

void Fader::OnGUI() {
    if (!Start)
        return;
    engine::Color c = FadeColor;
    c.a = Alpha;
    engine::Gui::DrawTexture({0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())},
                             c);
    // Aim past the ends so that 1 and 0 are actually reached.
    const float target = IsFadeIn ? -0.1f : 1.1f;
    Alpha = engine::math::Lerp(Alpha, target, FadeDamp * engine::Time::deltaTime());
    if (!IsFadeIn && Alpha >= 1.0f) {
        if (sceeneNotLoaded) {
            engine::SceneManager::LoadScene(FadeScene, engine::LoadSceneMode::Single);
            engine::DontDestroyOnLoad(gameObject());
            sceeneNotLoaded = false;
        }
    } else if (IsFadeIn && Alpha <= 0.0f) {
        if (OnFadeFinished)
            OnFadeFinished();
        // Once: the object goes at the end of the frame, but more GUI passes may come first.
        Start = false;
        engine::Destroy(gameObject());
    }
}

}  // namespace tessvane::flow
