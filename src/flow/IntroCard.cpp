/*
 * Builds a small scene of camera, glowing title and underline in code, then counts time until it
 * loads the next scene. Each frame a tap is checked first, then whether a fade is still active,
 * and only then does the clock advance. Both ways out go through the same method, which also ends
 * later updates.
 */
#include "src/flow/IntroCard.h"

#include "src/flow/Fader.h"
#include "src/localization/ApplicationLanguage.h"
#include "src/localization/LocalizedRichText.h"
#include "src/localization/TranslatorProvider.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Bloom.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace tessvane::flow {

void IntroCard::Awake() {
    // The first text on screen: the translator is made here rather than at the loader.
    localization::TranslatorProvider::InitializeTranslator(
        localization::ApplicationLanguage::GetCurrent());
    engine::Transform& root = transform();

    engine::GameObject& cameraObject = engine::GameObject::Create("IntroCamera", root);
    cameraObject.transform().setLocalPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 5;
    camera.backgroundColor = {0.02f, 0.025f, 0.05f, 1};
    // Lets the colour values above 1 reach the bloom instead of being clipped.
    camera.allowHDR = true;
    // Colours above 1 below glow softly.
    auto& bloom = engine::AddImageEffect<engine::FastBloom>(cameraObject);
    // The background's brightest channel, 0.05, stays well below this and the title's 2.6 well
    // above, so the text glows while the screen stays dark.
    bloom.threshold = 0.6f;
    bloom.intensity = 0.8f;

    engine::GameObject& title = engine::GameObject::Create("Title", root);
    title.transform().setLocalPosition({0, 0.45f, 0});
    auto& text = title.AddComponent<engine::TextMesh>();
    title.AddComponent<localization::LocalizedRichText>().Id = "game_title";
    text.size = 0.9f;
    text.color = {0.8f, 1.6f, 2.6f, 1};

    engine::GameObject& line = engine::GameObject::Create("Underline", root);
    // 0.7 below the title, and slightly further from the camera at z = -10.
    line.transform().setLocalPosition({0, -0.25f, 0.1f});
    auto& bar = line.AddComponent<engine::MeshRenderer>();
    bar.setMesh(engine::meshes::Box({3.4f, 0.035f, 0.035f}));
    bar.setSharedMaterial(engine::materials::Unlit({0.35f, 0.9f, 1.6f, 1}));
}

bool IntroCard::Tapped() {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        // Only a touch that begins this frame counts, so a finger held since the previous scene
        // does not skip the card.
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began)
            return true;
    }
    return engine::Input::GetMouseButtonDown(0);
}

void IntroCard::Update() {
    if (left)
        return;
    // A tap skips the card, even while it is still coming in.
    if (Tapped()) {
        Leave();
        return;
    }
    // The card's time starts once the fade into it has uncovered it.
    if (Fader::ActiveCount() > 0)
        return;
    elapsed += engine::Time::deltaTime();
    if (elapsed >= duration)
        Leave();
}

void IntroCard::Leave() {
    // Set first, so later updates return early and the scene is not requested twice.
    left = true;
    engine::SceneManager::LoadScene("Loading");
}

}  // namespace tessvane::flow
