#include "src/scenes/DeadMenuTemplates.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/SoundClips.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/flow/DeadMenuItem.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/RadialTimer.h"
#include "src/scenes/Logo.h"
#include "src/scenes/MenuSprites.h"
#include "src/scenes/ProceduralSprites.h"
#include "src/scenes/ScreenAnimations.h"
#include "src/scenes/UiLayout.h"

namespace tessvane::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using namespace ui_layout;

const Color kBackdrop{0.03f, 0.05f, 0.12f, 0.6f};
const Color kSecondary{1.0f, 0.55f, 0.2f, 1.0f};
const Color kQuiet{0.34f, 0.42f, 0.66f, 1.0f};
constexpr float kRingSize = 170;
constexpr float kRingThickness = 0.16f;

constexpr float kItemAppearSeconds = 0.25f;
// Long enough to read three offers, short enough not to stall the run.
constexpr float kOfferSeconds = 5.0f;

ui::Image& FullImage(GameObject& go, Color color) {
    FullScreen(go);
    auto& image = go.AddComponent<ui::Image>();
    image.color = color;
    return image;
}

ui::Text& Label(GameObject& parent, const std::string& key, float fontSize) {
    GameObject& go = Child("Label", parent);
    FullScreen(go);
    return Shadowed(Translated(TextOn(go, "", fontSize, true), key));
}

struct BuiltItem {
    flow::DeadMenuItem* item;
    ui::Button* button;
};

// An offer centred at `y` above the middle of the screen: a lit plate that is the button
// over its shadow, and its label.
BuiltItem Item(GameObject& menu, const std::string& name, float y, Vector2 size, Color plate,
               const std::string& key, float fontSize) {
    GameObject& root = Child(name, menu);
    Rect(root, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, y});
    auto& animator = root.AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(DeadMenuItemController());

    // The shadow is part of the background, so it comes and goes with the plate.
    GameObject& background = Child("Background", root);
    FullScreen(background);
    DropShadow(background, {0.5f, 0.5f}, size, {0, 0});
    GameObject& face = Child("Face", background);
    FullScreen(face);
    auto& image = face.AddComponent<ui::Image>();
    image.color = plate;
    image.sprite = ButtonSprite(size.x, size.y, kCorner);
    auto& button = face.AddComponent<ui::Button>();
    face.AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);

    // The words a little above the middle: the plate's lip takes its foot.
    GameObject& content = Child("Content", root);
    Rect(content, {0, 0}, {1, 1}, {0, -6}, {0, 3});
    Label(content, key, fontSize);

    auto& item = root.AddComponent<flow::DeadMenuItem>();
    item.background = &background;
    item.content = &content;
    item.animator = &animator;
    return {&item, &button};
}

void BuildDeadMenu(GameObject& root) {
    Rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& menu = root.AddComponent<flow::DeadMenuWidget>();
    menu.timeOutSeconds = kOfferSeconds;

    FullImage(Child("Backdrop", root), kBackdrop).raycastTarget = true;

    // One card over the upper two thirds, solid, so the cubes and their numbers behind
    // it never show through the offers; the run's score has the foot of the screen.
    const Vector2 cardSize{470, 640};
    const float cardY = 100;
    DropShadow(root, {0.5f, 0.5f}, cardSize, {0, cardY}, 20);
    GameObject& card = Child("Card", root);
    Rect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, cardSize, {0, cardY});
    Picture(card, PanelSprite(cardSize.x, cardSize.y, kCorner),
            Color{kPanel.r, kPanel.g, kPanel.b, 1});

    GameObject& headline = Child("Headline", root);
    Rect(headline, {0.5f, 0.5f}, {0.5f, 0.5f}, {430, 64}, {0, cardY + cardSize.y / 2 - 62});
    Logo(headline, 44, "dead_title", false);

    // The countdown ring under the headline, its seconds inside; a dim full ring is the
    // track the amber arc runs down.
    GameObject& timerGo = Child("RadialTimer", root);
    Rect(timerGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {kRingSize, kRingSize}, {0, 220});
    const engine::ui::SpritePtr ringSprite = RingSprite(kRingThickness);
    auto ring = [&](const char* name, Color color, ui::ImageType type) -> ui::Image& {
        GameObject& go = Child(name, timerGo);
        ui::Image& image = FullImage(go, color);
        image.sprite = ringSprite;
        image.type = type;
        image.fillMethod = ui::FillMethod::Radial360;
        image.fillOrigin = static_cast<int>(ui::Origin360::Top);
        image.raycastTarget = false;
        return image;
    };
    auto& timer = timerGo.AddComponent<flow::RadialTimer>();
    // Simple, not filled: the timer sets both rings' fill, the track must stay whole.
    timer.loadingBarBackground =
        &ring("RingBackground", Color{0, 0, 0.05f, 0.35f}, ui::ImageType::Simple);
    timer.loadingBar = &ring("Ring", kAccent, ui::ImageType::Filled);
    GameObject& seconds = Child("Seconds", timerGo);
    FullScreen(seconds);
    auto& secondsText = Shadowed(TextOn(seconds, "", 72, true));
    secondsText.outlineDistance = {2, -2};
    timer.secondsLabel = &secondsText;
    menu.timer = &timer;

    // Under the ring: the two offers as large plates, skip as a quiet one, all on the card.
    const BuiltItem second =
        Item(root, "SecondChanceItem", 40, {400, 92}, kPrimary, "continue", 34);
    const BuiltItem twice =
        Item(root, "DoubleScoreItem", -72, {400, 92}, kSecondary, "double_score", 34);
    const BuiltItem skip = Item(root, "SkipItem", -170, {220, 64}, kQuiet, "skip", 28);
    menu.secondChanceItem = second.item;
    menu.secondChanceButton = second.button;
    menu.doubleScoreItem = twice.item;
    menu.doubleScoreButton = twice.button;
    menu.skipItem = skip.item;
    menu.skipButton = skip.button;

    // Closed between deaths.
    root.SetActive(false);
}

}  // namespace

const engine::AnimatorControllerPtr& DeadMenuItemController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("DeadMenuItem");
        c->AddTrigger(flow::DeadMenuItem::SHOW_TRIGGER);
        c->AddEmptyState("Hidden", 0);
        c->AddEmptyState("Show", kItemAppearSeconds);
        c->AddState("Shown", OfferPopClip());
        c->SetDefaultState("Hidden");
        c->AddAnyStateTransition("Show").If(flow::DeadMenuItem::SHOW_TRIGGER);
        c->AddTransition("Show", "Shown").ExitTime(1);
        c->AddStateBehaviour<flow::ObservableStateMachineTrigger>("Show");
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}

const engine::Template& DeadMenuTemplate() {
    static const engine::Template t{"DeadMenu", BuildDeadMenu};
    return t;
}

}  // namespace tessvane::scenes
