#include "src/scenes/ScreenTemplates.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/SoundClips.h"
#include "src/flow/DeadMenuItem.h"
#include "src/flow/DeadMenuWidget.h"
#include "src/flow/Game.h"
#include "src/flow/GameOver.h"
#include "src/flow/HideAfterFirstRun.h"
#include "src/flow/Instructions.h"
#include "src/flow/MainMenu.h"
#include "src/flow/Popup.h"
#include "src/flow/ScoreWidget.h"
#include "src/localization/TranslatorProvider.h"
#include "src/progression/DataPersistence.h"
#include "src/progression/ScoreUtil.h"
#include "src/progression/StatsWidget.h"
#include "src/progression/UpgradeButtonWidget.h"
#include "src/progression/UpgradesWidget.h"
#include "src/quality/SafeAreaFixer.h"
#include "src/scenes/DeadMenuTemplates.h"
#include "src/scenes/GameAssets.h"
#include "src/scenes/PlayerTemplates.h"
#include "src/scenes/ProceduralSprites.h"
#include "src/scenes/QualityTemplates.h"
#include "src/scenes/ScreenAnimations.h"
#include "src/scenes/UiLayout.h"

namespace tessvane::scenes {

namespace {

// Laid out on the portrait reference canvas, 540 x 960, as one centred column per
// screen with 24-unit margins or more; y is up from the anchor.
using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using namespace ui_layout;

const Color kPlate{0.08f, 0.11f, 0.22f, 0.86f};
// Opaque: what it opens over must not show through its buttons.
const Color kPanel{0.08f, 0.11f, 0.22f, 1.0f};
const Color kVeil{0.02f, 0.03f, 0.09f, 0.72f};
const Color kDim{0.78f, 0.83f, 0.96f, 0.85f};
// Where the craft stands on the menu, as a share of the screen height from the bottom;
// the menu re-anchors the stats panel there once the craft is placed.
constexpr float kCraftViewportY = 0.21f;

// The best score under the title, read whenever the menu shows.
class BestScoreLabel final : public engine::Behaviour {
  public:
    engine::Ref<ui::Text> label;

    void OnEnable() override {
        const auto* persistence = progression::DataPersistence::Instance();
        const int best = persistence ? persistence->Data().HighScore : 0;
        if (label)
            label->text = localization::TranslatorProvider::TranslateByPosition(
                "best_score", {progression::ScoreUtil::FormatNumber(best)});
    }
};

// A screen's animator, on unscaled time, fading the screen's canvas group.
engine::Animator& ScreenAnimator(GameObject& root,
                                 const engine::AnimatorControllerPtr& controller) {
    root.AddComponent<ui::CanvasGroup>();
    auto& animator = root.AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(controller);
    return animator;
}

// A text filling its parent.
ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text,
                float fontSize, ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    GameObject& go = Child(name, parent);
    FullScreen(go);
    return TextOn(go, text, fontSize, false, alignment);
}

// A text filling its parent that shows the translation of `key`.
ui::Text& TranslatedLabel(GameObject& parent, const std::string& name, const std::string& key,
                          float fontSize) {
    return Translated(Label(parent, name, "", fontSize), key);
}

// A text in a strip `height` tall across its parent, centred `y` below the parent's top.
ui::Text& Line(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
               bool bold, float y, float height) {
    GameObject& go = Child(name, parent);
    Rect(go, {0, 1}, {1, 1}, {0, height}, {0, -y});
    return TextOn(go, text, fontSize, bold);
}

// A rounded plate that is only a picture: taps pass through it.
ui::Image& Plate(GameObject& go, Vector2 size, Color color) {
    auto& image = go.AddComponent<ui::Image>();
    image.color = color;
    image.sprite = RoundedRectSprite(size.x, size.y, kCorner);
    image.raycastTarget = false;
    return image;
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
    ui::Image& image = Plate(go, size, color);
    // The plate is what the finger hits.
    image.raycastTarget = true;
    auto& button = go.AddComponent<ui::Button>();
    return {&go, &button, &image};
}

// A square button that shows an icon instead of words; it clicks with the screens' sound
// unless its screen plays that itself.
BuiltButton IconButton(GameObject& parent, const std::string& name, Vector2 anchor, float size,
                       Vector2 position, const engine::ui::SpritePtr& icon, bool clicks = true) {
    BuiltButton b = PlateButton(parent, name, anchor, {size, size}, position, kPlate);
    GameObject& picture = Child("Icon", *b.root);
    Rect(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {size * 0.62f, size * 0.62f}, {0, 0});
    auto& image = picture.AddComponent<ui::Image>();
    image.sprite = icon;
    image.color = kAccent;
    image.raycastTarget = false;
    if (clicks)
        b.root->AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);
    return b;
}

// The level at the top, the upgrade's name, the price of the next level at the foot.
progression::UpgradeButtonWidget& UpgradeButton(GameObject& parent, const std::string& name,
                                                const std::string& titleKey, float x) {
    const Vector2 size{206, 170};
    BuiltButton b = PlateButton(parent, name, {0.5f, 0.5f}, size, {x, -36}, kAccent);
    auto& widget = b.root->AddComponent<progression::UpgradeButtonWidget>();
    widget.upgradeButton = b.button;
    auto& animator = b.root->AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(UpgradeButtonController());
    widget.animator = &animator;
    widget.buttonImage = b.image;
    widget.upgradeSuccessfulSound = audio::Clip("UpgradeSuccess");
    widget.notEnoughToUpgradeSound = audio::Clip("UpgradeFail");
    widget.originalColor = kAccent;
    // Out of reach: a muted slate that still carries white text.
    widget.disabledColor = Color{0.27f, 0.31f, 0.44f, 1.0f};
    widget.levelText = &Shadowed(Line(*b.root, "Level", "", 22, false, 30, 36));
    Shadowed(Translated(Line(*b.root, "Title", "", 30, true, 80, 44), titleKey));
    widget.upgradeValueText = &Shadowed(Line(*b.root, "Price", "", 28, true, 134, 40));
    return widget;
}

// The balance over the two upgrade buttons; shared by the game-over screen and the pop-up.
progression::UpgradesWidget& Upgrades(GameObject& parent, float y) {
    const Vector2 size{480, 310};
    GameObject& go = Child("Upgrades", parent);
    Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, y});
    // Solid to taps: in the pop-up, a finger between the buttons must not reach the veil
    // that closes it.
    Plate(go, size, kPanel).raycastTarget = true;
    auto& assets = GameAssets::Get();
    auto& widget = go.AddComponent<progression::UpgradesWidget>();
    widget.playerParameters = &assets.PlayerParameters;
    widget.gameParameters = &assets.GameParameters;
    widget.accumulatedScoreText = &Line(go, "Balance", "", 36, true, 52, 60);
    widget.shotPowerUpgradeButton = &UpgradeButton(go, "ShotPower", "power", -115);
    widget.shotSpeedUpgradeButton = &UpgradeButton(go, "ShotSpeed", "speed", 115);
    return widget;
}

// One figure of the stats panel: its name over its value, in a half of the panel.
ui::Text& Stat(GameObject& panel, const std::string& name, const std::string& titleKey,
               float anchorX) {
    GameObject& cell = Child(name, panel);
    Rect(cell, {anchorX, 0}, {anchorX + 0.5f, 1}, {0, 0}, {0, 0});
    Translated(Line(cell, "Name", "", 19, false, 24, 28), titleKey).color = kDim;
    return Line(cell, "Value", "", 32, true, 58, 40);
}

// A hint plate that pops in with the dead menu's "show" animation.
flow::DeadMenuItem& ContinueItem(GameObject& parent, Vector2 position, const std::string& key) {
    const Vector2 size{440, 52};
    GameObject& root = Child("ContinueItem", parent);
    Rect(root, {0.5f, 0}, {0.5f, 0}, size, position);
    auto& animator = root.AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(DeadMenuItemController());
    GameObject& background = Child("Background", root);
    FullScreen(background);
    Plate(background, size, kPlate);
    GameObject& content = Child("Content", root);
    FullScreen(content);
    Shadowed(TranslatedLabel(content, "Label", key, 24));
    auto& item = root.AddComponent<flow::DeadMenuItem>();
    item.background = &background;
    item.content = &content;
    item.animator = &animator;
    return item;
}

}  // namespace

const engine::Template& InstructionsTemplate() {
    static const engine::Template t{
        "Instructions", [](GameObject& root) {
            FullScreen(root);
            auto& instructions = root.AddComponent<flow::Instructions>();
            // Above the craft, never over it.
            GameObject& label = Child("Label", root);
            Rect(label, {0, 0}, {1, 0}, {0, 70}, {0, 330});
            auto& text = Shadowed(Translated(TextOn(label, "", 40, true), "slide_to_start"));
            instructions.instructionsLabel = &text;
        }};
    return t;
}

const engine::Template& MainMenuScreenTemplate() {
    static const engine::Template t{
        "MainMenu", [](GameObject& root) {
            FullScreen(root);
            // Clear of a notch; its bottom edge stays at the screen's, where "Slide to Start"
            // keeps its place above the craft.
            root.AddComponent<quality::SafeAreaFixer>().ignoreSafeAreaBottom = true;
            auto& assets = GameAssets::Get();
            auto& menu = root.AddComponent<flow::MainMenu>();
            menu.animator = &ScreenAnimator(root, MenuScreenController());
            // The "Slide to Start" overlay goes in here, under the upgrades pop-up made last.
            GameObject& content = Child("Content", root);
            FullScreen(content);
            menu.content = &content.transform();
            menu.instructionsPrefab = InstructionsTemplate();
            menu.player = &assets.Player;
            menu.playerParameters = &assets.PlayerParameters;

            menu.buttonSound = audio::Clip(audio::kButtonClip);

            // The game's name greets the first menu of a launch only.
            GameObject& title = Child("Title", root);
            Rect(title, {0.5f, 1}, {0.5f, 1}, {500, 90}, {0, -140});
            Shadowed(Translated(TextOn(title, "", 68, true), "game_title")).outlineDistance = {2,
                                                                                               -2};
            title.AddComponent<flow::HideAfterFirstRun>();
            GameObject& rule = Child("Rule", root);
            Rect(rule, {0.5f, 1}, {0.5f, 1}, {96, 5}, {0, -196});
            Plate(rule, {96, 5}, kAccent);
            rule.AddComponent<flow::HideAfterFirstRun>();
            GameObject& best = Child("Best", root);
            Rect(best, {0.5f, 1}, {0.5f, 1}, {400, 40}, {0, -234});
            auto& bestText = TextOn(best, "", 26, false);
            bestText.color = kDim;
            best.AddComponent<BestScoreLabel>().label = &bestText;

            // The stats panel stands above the craft and its "Slide to Start"; Enter
            // anchors it to the craft, the offset keeps it there.
            const Vector2 statsSize{340, 86};
            GameObject& stats = Child("Stats", root);
            auto& statsRect =
                Rect(stats, {0.5f, kCraftViewportY}, {0.5f, kCraftViewportY}, statsSize, {0, 228});
            Plate(stats, statsSize, kPlate);
            GameObject& divider = Child("Divider", stats);
            Rect(divider, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, 52}, {0, 0});
            auto& dividerImage = divider.AddComponent<ui::Image>();
            dividerImage.color = Color{1, 1, 1, 0.18f};
            dividerImage.raycastTarget = false;
            auto& statsWidget = stats.AddComponent<progression::StatsWidget>();
            statsWidget.playerParameters = &assets.PlayerParameters;
            statsWidget.shootingPowerText = &Stat(stats, "Power", "power", 0);
            statsWidget.shootingSpeedText = &Stat(stats, "Speed", "speed", 0.5f);
            menu.stats = &statsRect;
            menu.statsWidget = &statsWidget;

            BuiltButton upgrades =
                PlateButton(root, "UpgradesButton", {0.5f, 0}, {280, 76}, {0, 88}, kAccent);
            Shadowed(TranslatedLabel(*upgrades.root, "Label", "upgrades", 30)).bold = true;
            menu.upgradesButton = upgrades.button;
            // Either side of it, the leaderboard and sharing.
            menu.leaderboardButton =
                IconButton(root, "LeaderboardButton", {0.5f, 0}, 76, {-194, 88}, PodiumSprite())
                    .button;
            menu.shareButton =
                IconButton(root, "ShareButton", {0.5f, 0}, 76, {194, 88}, ShareSprite()).button;

            GameObject& popupRoot = Child("UpgradesPopup", root);
            FullScreen(popupRoot);
            auto& popup = popupRoot.AddComponent<flow::Popup>();
            GameObject& veil = Child("GreyVeil", popupRoot);
            FullScreen(veil);
            veil.AddComponent<ui::Image>().color = kVeil;
            popup.greyVeil = &veil.AddComponent<ui::Button>();
            veil.AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);
            popup.upgradesWidget = &Upgrades(popupRoot, -20);
            menu.upgradesPopup = &popup;
        }};
    return t;
}

const engine::Template& GameScreenTemplate() {
    static const engine::Template t{
        "Game", [](GameObject& root) {
            FullScreen(root);
            // As the menu: the second chance's "Slide to Start" stays above the craft.
            root.AddComponent<quality::SafeAreaFixer>().ignoreSafeAreaBottom = true;
            auto& assets = GameAssets::Get();
            auto& game = root.AddComponent<flow::Game>();
            game.animator = &ScreenAnimator(root, RunScreenController());
            game.playerRespawnFX = PlayerRespawnFxTemplate();
            game.Player = &assets.Player;
            game.GameParameters = &assets.GameParameters;
            game.shotsDestroyerCollider = assets.ShotsDestroyerCollider.Value;
            game.instructionsPrefab = InstructionsTemplate();
            game.qualityAutoConfigurerPrefab = QualityAutoConfigurerTemplate();

            GameObject& deadMenu = engine::Instantiate(DeadMenuTemplate(), &root.transform());
            game.deadMenu = deadMenu.GetComponent<flow::DeadMenuWidget>();
            // The score in the top-left corner, pivot at its top-left; made after the dead
            // menu so that it is drawn over it when it moves there.
            GameObject& scoreRoot = Child("Score", root);
            // Narrow, so that a left-aligned score still sits near the middle when the dead
            // menu centres the box; it never wraps, long scores run past it.
            auto& scoreRect = Rect(scoreRoot, {0, 1}, {0, 1}, {140, 70}, {24, -24});
            scoreRect.setPivot({0, 1});
            game.score = &scoreRoot.AddComponent<flow::ScoreWidget>();
            game.ScoreText = &Label(scoreRoot, "ScoreText", "0", 48, ui::TextAnchor::MiddleLeft);
            game.ScoreText->bold = true;
            game.ScoreText->wrap = false;
            game.ScoreText->outline = true;
            game.ScoreText->outlineColor = kTextShadow;
        }};
    return t;
}

const engine::Template& GameOverScreenTemplate() {
    static const engine::Template t{
        "GameOver", [](GameObject& root) {
            FullScreen(root);
            root.AddComponent<quality::SafeAreaFixer>();
            auto& over = root.AddComponent<flow::GameOver>();
            over.buttonSound = audio::Clip(audio::kButtonClip);
            root.AddComponent<ui::CanvasGroup>();
            auto& enter = root.AddComponent<engine::Animation>();
            enter.clip = GameOverEnterClip();
            enter.playAutomatically = false;
            enter.useUnscaledTime = true;
            over.gameOverEnterAnimation = &enter;
            GameObject& veil = Child("Veil", root);
            FullScreen(veil);
            auto& veilImage = veil.AddComponent<ui::Image>();
            veilImage.color = Color{kVeil.r, kVeil.g, kVeil.b, 0.45f};
            veilImage.raycastTarget = false;

            GameObject& title = Child("Title", root);
            Rect(title, {0.5f, 1}, {0.5f, 1}, {500, 90}, {0, -130});
            Shadowed(Translated(TextOn(title, "", 60, true), "game_over")).outlineDistance = {2,
                                                                                              -2};

            // The run's points, counting down into the balance below.
            GameObject& added = Child("AddedScore", root);
            Rect(added, {0.5f, 1}, {0.5f, 1}, {400, 76}, {0, -222});
            auto& addedText = Shadowed(TextOn(added, "", 54, true));
            addedText.color = kAccent;
            over.addedScore = &addedText;

            over.upgradesWidget = &Upgrades(root, 10);

            // Once an upgrade is out of reach, a word on where more points come from.
            over.continueButtonContainer = &ContinueItem(root, {0, 258}, "earn_more");

            BuiltButton again =
                PlateButton(root, "PlayAgain", {0.5f, 0}, {300, 96}, {0, 124}, kAccent);
            Shadowed(TranslatedLabel(*again.root, "Label", "play_again", 36)).bold = true;
            over.playAgainButton = again.button;
            over.shareButton =
                IconButton(root, "ShareButton", {0.5f, 0}, 80, {-206, 124}, ShareSprite()).button;
            // Rating plays the screen's button sound itself.
            over.appRatingButton =
                IconButton(root, "RateButton", {0.5f, 0}, 80, {206, 124}, StarSprite(), false)
                    .button;
        }};
    return t;
}

const engine::Template& DebugMenuTemplate() {
    // Developer tools have no screen yet.
    static const engine::Template t{"DebugMenu", [](GameObject&) {}};
    return t;
}

}  // namespace tessvane::scenes
