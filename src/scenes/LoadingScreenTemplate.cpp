#include "src/scenes/LoadingScreenTemplate.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/flow/LoadGameScreen.h"
#include "src/quality/SafeAreaFixer.h"
#include "src/scenes/Logo.h"
#include "src/scenes/ProceduralSprites.h"
#include "src/scenes/ScreenAnimations.h"
#include "src/scenes/UiLayout.h"

namespace tessvane::scenes {

namespace {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using namespace ui_layout;

// The intro card's night, so the change from it is no change at all.
const Color kNight{0.02f, 0.025f, 0.05f, 1};
// Above the game's screens while "Main" builds itself underneath.
constexpr int kSortingOrder = 1000;

void Build(GameObject& root) {
    auto& screen = root.AddComponent<flow::LoadGameScreen>();

    GameObject& cameraObject = Child("LoadingCamera", root);
    cameraObject.transform().setLocalPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.backgroundColor = kNight;
    // Drawn first: once "Main" is there its camera draws over this one.
    camera.depth = -100;

    GameObject& canvasObject = Child("LoadingCanvas", root);
    canvasObject.AddComponent<ui::Canvas>().sortingOrder = kSortingOrder;
    canvasObject.AddComponent<ui::CanvasGroup>();
    auto& animator = canvasObject.AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(LoadingScreenController());
    screen.loadingAnimator = &animator;

    GameObject& backdrop = Child("Backdrop", canvasObject);
    FullScreen(backdrop);
    backdrop.AddComponent<ui::Image>().color = kNight;

    // The night covers the whole screen; what it shows stays clear of a notch.
    GameObject& safeArea = Child(kLoadingSafeAreaPath, canvasObject);
    FullScreen(safeArea);
    safeArea.AddComponent<quality::SafeAreaFixer>();

    GameObject& title = Child("Title", safeArea);
    Rect(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 100}, {0, 90});
    Logo(title, 72);

    const engine::Vector2 barSize{400, 16};
    GameObject& track = Child("BarTrack", safeArea);
    Rect(track, {0.5f, 0}, {0.5f, 0}, barSize, {0, 330});
    auto& trackImage = track.AddComponent<ui::Image>();
    trackImage.sprite = RoundedRectSprite(barSize.x, barSize.y, barSize.y / 2);
    trackImage.color = Color{1, 1, 1, 0.14f};
    trackImage.raycastTarget = false;
    GameObject& fill = Child("Bar", track);
    FullScreen(fill);
    auto& bar = fill.AddComponent<ui::Image>();
    bar.sprite = trackImage.sprite;
    bar.color = kAccent;
    bar.type = ui::ImageType::Filled;
    bar.fillMethod = ui::FillMethod::Horizontal;
    bar.fillOrigin = static_cast<int>(ui::OriginHorizontal::Left);
    bar.fillAmount = 0;
    bar.raycastTarget = false;
    screen.loadingBar = &bar;

    // Under the bar: the hint, as long as two lines.
    GameObject& hint = Child(kLoadingHintName, safeArea);
    Rect(hint, {0.5f, 0}, {0.5f, 0}, {440, 80}, {0, 260});
    auto& hintText = TextOn(hint, "", 24, false);
    hintText.color = Color{0.78f, 0.83f, 0.96f, 1};
    screen.loadingText = &hintText;
}

}  // namespace

const engine::Template& LoadingScreenTemplate() {
    static const engine::Template t{"LoadGameScreen", Build};
    return t;
}

}  // namespace tessvane::scenes
