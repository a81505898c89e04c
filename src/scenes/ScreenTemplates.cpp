#include "src/scenes/ScreenTemplates.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/Instructions.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Popup.h"
#include "src/flow/ScoreWidget.h"
#include "src/progression/StatsWidget.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/scenes/DeadMenuTemplates.h"
#include "src/scenes/GameAssets.h"

namespace tessvane::scenes {

namespace {

// Laid out on the portrait reference canvas, 540 x 960.
using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

const Color kPlate{0.12f, 0.14f, 0.22f, 0.92f};
const Color kAccent{0.98f, 0.72f, 0.18f, 1.0f};
const Color kVeil{0, 0, 0, 0.6f};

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

ui::RectTransform& FullScreen(GameObject& go) {
    return Rect(go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

GameObject& Child(const std::string& name, GameObject& parent) {
    return GameObject::Create(name, parent.transform());
}

ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text,
                float fontSize, ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    GameObject& go = Child(name, parent);
    FullScreen(go);
    auto& label = go.AddComponent<ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

struct BuiltButton {
    GameObject* root;
    ui::Button* button;
    ui::Image* image;
};

BuiltButton PlateButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
                        Vector2 position, Color color) {
    GameObject& go = Child(name, parent);
    Rect(go, anchor, anchor, size, position);
    auto& image = go.AddComponent<ui::Image>();
    image.color = color;
    auto& button = go.AddComponent<ui::Button>();
    return {&go, &button, &image};
}

// A button with its level above and its price below.
progression::UpgradeButtonWidget& UpgradeButton(GameObject& parent, const std::string& name,
                                                const std::string& title, float x) {
    BuiltButton b = PlateButton(parent, name, {0.5f, 0.5f}, {220, 150}, {x, -40}, kAccent);
    Label(*b.root, "Title", title, 24);
    auto& widget = b.root->AddComponent<progression::UpgradeButtonWidget>();
    widget.upgradeButton = b.button;
    widget.buttonImage = b.image;
    widget.originalColor = kAccent;
    GameObject& level = Child("Level", *b.root);
    Rect(level, {0, 1}, {1, 1}, {0, 40}, {0, -24});
    auto& levelText = level.AddComponent<ui::Text>();
    levelText.fontSize = 22;
    levelText.alignment = ui::TextAnchor::MiddleCenter;
    levelText.raycastTarget = false;
    widget.levelText = &levelText;
    GameObject& price = Child("Price", *b.root);
    Rect(price, {0, 0}, {1, 0}, {0, 40}, {0, 24});
    auto& priceText = price.AddComponent<ui::Text>();
    priceText.fontSize = 26;
    priceText.bold = true;
    priceText.alignment = ui::TextAnchor::MiddleCenter;
    priceText.raycastTarget = false;
    widget.upgradeValueText = &priceText;
    return widget;
}

// The balance over the two upgrade buttons; shared by the game-over screen and the pop-up.
progression::UpgradesWidget& Upgrades(GameObject& parent) {
    GameObject& go = Child("Upgrades", parent);
    Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 320}, {0, -60});
    auto& plate = go.AddComponent<ui::Image>();
    plate.color = kPlate;
    auto& assets = GameAssets::Get();
    auto& widget = go.AddComponent<progression::UpgradesWidget>();
    widget.playerParameters = &assets.PlayerParameters;
    widget.gameParameters = &assets.GameParameters;
    GameObject& balance = Child("Balance", go);
    Rect(balance, {0, 1}, {1, 1}, {0, 60}, {0, -40});
    auto& balanceText = balance.AddComponent<ui::Text>();
    balanceText.fontSize = 34;
    balanceText.bold = true;
    balanceText.alignment = ui::TextAnchor::MiddleCenter;
    balanceText.raycastTarget = false;
    widget.accumulatedScoreText = &balanceText;
    widget.shotPowerUpgradeButton = &UpgradeButton(go, "ShotPower", "Power", -120);
    widget.shotSpeedUpgradeButton = &UpgradeButton(go, "ShotSpeed", "Speed", 120);
    return widget;
}

}  // namespace

const engine::Template& InstructionsTemplate() {
    static const engine::Template t{"Instructions", [](GameObject& root) {
                                        FullScreen(root);
                                        auto& instructions =
                                            root.AddComponent<flow::Instructions>();
                                        GameObject& label = Child("Label", root);
                                        Rect(label, {0, 0}, {1, 0}, {0, 80}, {0, 200});
                                        auto& text = label.AddComponent<ui::Text>();
                                        text.text = "Slide to Start";
                                        text.fontSize = 40;
                                        text.bold = true;
                                        text.alignment = ui::TextAnchor::MiddleCenter;
                                        text.raycastTarget = false;
                                        instructions.instructionsLabel = &text;
                                    }};
    return t;
}

const engine::Template& MainMenuScreenTemplate() {
    static const engine::Template t{
        "MainMenu", [](GameObject& root) {
            FullScreen(root);
            auto& assets = GameAssets::Get();
            auto& menu = root.AddComponent<flow::MainMenu>();
            menu.content = &root.transform();
            menu.instructionsPrefab = InstructionsTemplate();
            menu.player = &assets.Player;
            menu.playerParameters = &assets.PlayerParameters;

            // The stats panel stands beside the craft; Enter anchors it there.
            GameObject& stats = Child("Stats", root);
            auto& statsRect = Rect(stats, {0.5f, 0.5f}, {0.5f, 0.5f}, {160, 90}, {150, 0});
            stats.AddComponent<ui::Image>().color = kPlate;
            auto& statsWidget = stats.AddComponent<progression::StatsWidget>();
            statsWidget.playerParameters = &assets.PlayerParameters;
            GameObject& speed = Child("Speed", stats);
            Rect(speed, {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
            auto& speedText = speed.AddComponent<ui::Text>();
            speedText.fontSize = 22;
            speedText.alignment = ui::TextAnchor::MiddleCenter;
            speedText.raycastTarget = false;
            GameObject& power = Child("Power", stats);
            Rect(power, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
            auto& powerText = power.AddComponent<ui::Text>();
            powerText.fontSize = 22;
            powerText.alignment = ui::TextAnchor::MiddleCenter;
            powerText.raycastTarget = false;
            statsWidget.shootingSpeedText = &speedText;
            statsWidget.shootingPowerText = &powerText;
            menu.stats = &statsRect;
            menu.statsWidget = &statsWidget;

            BuiltButton upgrades =
                PlateButton(root, "UpgradesButton", {0.5f, 0}, {260, 80}, {0, 90}, kAccent);
            Label(*upgrades.root, "Label", "Upgrades", 30);
            menu.upgradesButton = upgrades.button;

            GameObject& popupRoot = Child("UpgradesPopup", root);
            FullScreen(popupRoot);
            auto& popup = popupRoot.AddComponent<flow::Popup>();
            GameObject& veil = Child("GreyVeil", popupRoot);
            FullScreen(veil);
            veil.AddComponent<ui::Image>().color = kVeil;
            popup.greyVeil = &veil.AddComponent<ui::Button>();
            popup.upgradesWidget = &Upgrades(popupRoot);
            menu.upgradesPopup = &popup;
        }};
    return t;
}

const engine::Template& GameScreenTemplate() {
    static const engine::Template t{
        "Game", [](GameObject& root) {
            FullScreen(root);
            auto& assets = GameAssets::Get();
            auto& game = root.AddComponent<flow::Game>();
            game.Player = &assets.Player;
            game.GameParameters = &assets.GameParameters;
            game.shotsDestroyerCollider = assets.ShotsDestroyerCollider.Value;
            game.instructionsPrefab = InstructionsTemplate();

            GameObject& deadMenu = engine::Instantiate(DeadMenuTemplate(), &root.transform());
            game.deadMenu = deadMenu.GetComponent<flow::DeadMenuWidget>();
            // The score in the top-left corner, pivot at its top-left; made after the dead
            // menu so that it is drawn over it when it moves there.
            GameObject& scoreRoot = Child("Score", root);
            auto& scoreRect = Rect(scoreRoot, {0, 1}, {0, 1}, {260, 70}, {24, -24});
            scoreRect.setPivot({0, 1});
            game.score = &scoreRoot.AddComponent<flow::ScoreWidget>();
            game.ScoreText = &Label(scoreRoot, "ScoreText", "0", 48, ui::TextAnchor::MiddleLeft);
            game.ScoreText->bold = true;
            game.ScoreText->outline = true;
        }};
    return t;
}

const engine::Template& GameOverScreenTemplate() {
    static const engine::Template t{"GameOver", [](GameObject& root) {
                                        FullScreen(root);
                                        auto& over = root.AddComponent<flow::GameOver>();
                                        Label(root, "Title", "Game Over", 56);
                                        GameObject& added = Child("AddedScore", root);
                                        Rect(added, {0.5f, 1}, {0.5f, 1}, {400, 80}, {0, -260});
                                        auto& addedText = added.AddComponent<ui::Text>();
                                        addedText.fontSize = 52;
                                        addedText.bold = true;
                                        addedText.color = kAccent;
                                        addedText.alignment = ui::TextAnchor::MiddleCenter;
                                        addedText.raycastTarget = false;
                                        over.addedScore = &addedText;
                                        over.upgradesWidget = &Upgrades(root);
                                        BuiltButton again =
                                            PlateButton(root, "PlayAgain", {0.5f, 0}, {320, 100},
                                                        {0, 120}, kAccent);
                                        Label(*again.root, "Label", "Play again", 36);
                                        over.playAgainButton = again.button;
                                    }};
    return t;
}

const engine::Template& DebugMenuTemplate() {
    // Developer tools have no screen yet.
    static const engine::Template t{"DebugMenu", [](GameObject&) {}};
    return t;
}

}  // namespace tessvane::scenes
