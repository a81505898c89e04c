#include "src/scenes/DeadMenuTemplates.h"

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

namespace tessvane::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

constexpr float kItemAppearSeconds = 0.25f;
// Long enough to read three offers, short enough not to stall the run.
constexpr float kOfferSeconds = 5.0f;

ui::RectTransform& Rect(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                        Vector2 position) {
    auto* rect = go.GetComponent<ui::RectTransform>();
    if (!rect)
        rect = &go.AddComponent<ui::RectTransform>();
    rect->setAnchors(anchorMin, anchorMax);
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(position);
    return *rect;
}

GameObject& Child(const std::string& name, GameObject& parent) {
    return GameObject::Create(name, parent.transform());
}

ui::Image& FullImage(GameObject& go, Color color) {
    Rect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& image = go.AddComponent<ui::Image>();
    image.color = color;
    return image;
}

ui::Text& Label(GameObject& parent, const std::string& text, float fontSize) {
    GameObject& go = Child("Label", parent);
    Rect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& label = go.AddComponent<ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = ui::TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

struct BuiltItem {
    flow::DeadMenuItem* item;
    ui::Button* button;
};

// An offer centred at `y` below the middle of the screen: a coloured plate that is the
// button, and its label.
BuiltItem Item(GameObject& menu, const std::string& name, float y, Vector2 size, Color plate,
               const std::string& text, float fontSize) {
    GameObject& root = Child(name, menu);
    Rect(root, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, y});
    auto& animator = root.AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(DeadMenuItemController());

    GameObject& background = Child("Background", root);
    FullImage(background, plate);
    auto& button = background.AddComponent<ui::Button>();

    GameObject& content = Child("Content", root);
    Rect(content, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label(content, text, fontSize);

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

    FullImage(Child("Backdrop", root), Color{0, 0, 0, 0.55f}).raycastTarget = true;

    // The countdown ring, above the offers and below the score label the run moves here.
    GameObject& timerGo = Child("RadialTimer", root);
    Rect(timerGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 150}, {0, 150});
    auto ring = [&](const char* name, Color color) -> ui::Image& {
        GameObject& go = Child(name, timerGo);
        ui::Image& image = FullImage(go, color);
        image.type = ui::ImageType::Filled;
        image.fillMethod = ui::FillMethod::Radial360;
        image.fillOrigin = static_cast<int>(ui::Origin360::Top);
        image.raycastTarget = false;
        return image;
    };
    auto& timer = timerGo.AddComponent<flow::RadialTimer>();
    timer.loadingBarBackground = &ring("RingBackground", Color{1, 1, 1, 0.25f});
    timer.loadingBar = &ring("Ring", Color{1.0f, 0.8f, 0.2f, 1});
    menu.timer = &timer;

    const BuiltItem second = Item(root, "SecondChanceItem", -20, {400, 96},
                                  Color{0.16f, 0.72f, 0.36f, 1}, "Continue", 34);
    const BuiltItem twice = Item(root, "DoubleScoreItem", -140, {400, 96},
                                 Color{0.95f, 0.6f, 0.1f, 1}, "Double score", 34);
    const BuiltItem skip =
        Item(root, "SkipItem", -270, {260, 70}, Color{0.3f, 0.3f, 0.35f, 0.9f}, "Skip", 28);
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
        c->AddEmptyState("Shown", 0);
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
