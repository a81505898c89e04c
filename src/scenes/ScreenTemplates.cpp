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
#include "src/flow/BestComparison.h"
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
#include "src/scenes/Logo.h"
#include "src/scenes/MenuSprites.h"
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

const Color kSecondary{0.3f, 0.4f, 0.74f, 1.0f};
const Color kIcon{0.93f, 0.97f, 1.0f, 1.0f};
const Color kVeil{0.02f, 0.03f, 0.09f, 0.72f};
const Color kDim{0.78f, 0.83f, 0.96f, 0.85f};
// Out of reach: a cold slate under the lock.
const Color kOutOfReach{0.42f, 0.47f, 0.6f, 1.0f};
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

// A panel plate that is only a picture.
ui::Image& Panel(GameObject& go, Vector2 size, Color color = kPanel) {
    return Picture(go, PanelSprite(size.x, size.y, kCorner), color);
}

// A small dark pill behind a line of text.
void Pill(GameObject& go, Vector2 size, float alpha = 0.45f) {
    Picture(go, RoundedRectSprite(size.x, size.y, size.y * 0.5f), Color{0.02f, 0.03f, 0.1f, alpha});
}

struct BuiltButton {
    GameObject* root;
    ui::Button* button;
    ui::Image* image;
};

BuiltButton PlateButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
                        Vector2 position, Color color) {
    DropShadow(parent, anchor, size, position);
    GameObject& go = Child(name, parent);
    Rect(go, anchor, anchor, size, position);
    ui::Image& image = Picture(go, ButtonSprite(size.x, size.y, kCorner), color);
    // The plate is what the finger hits.
    image.raycastTarget = true;
    auto& button = go.AddComponent<ui::Button>();
    return {&go, &button, &image};
}

// A square button that shows an icon instead of words; it clicks with the screens' sound
// unless its screen plays that itself.
BuiltButton IconButton(GameObject& parent, const std::string& name, Vector2 anchor, float size,
                       Vector2 position, const engine::ui::SpritePtr& icon, bool clicks = true,
                       Color plate = kSecondary) {
    BuiltButton b = PlateButton(parent, name, anchor, {size, size}, position, plate);
    GameObject& picture = Child("Icon", *b.root);
    // A little above the middle: the lip at the foot is part of the plate's depth.
    Rect(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {size * 0.58f, size * 0.58f}, {0, 2});
    Picture(picture, icon, kIcon);
    if (clicks)
        b.root->AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);
    return b;
}

// The level in a pill at the top, the upgrade's name, and the price of the next level in
// a dark strip at the foot, with the lock that shows while it is out of reach.
progression::UpgradeButtonWidget& UpgradeButton(GameObject& parent, const std::string& name,
                                                const std::string& titleKey, float x) {
    const Vector2 size{206, 180};
    BuiltButton b = PlateButton(parent, name, {0.5f, 0.5f}, size, {x, -40}, kPrimary);
    // Out of reach reads from the widget's colours and the lock, not from a faded plate.
    b.button->colors.disabledColor = Color::White();
    auto& widget = b.root->AddComponent<progression::UpgradeButtonWidget>();
    widget.upgradeButton = b.button;
    auto& animator = b.root->AddComponent<engine::Animator>();
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(UpgradeButtonController());
    widget.animator = &animator;
    widget.buttonImage = b.image;
    widget.upgradeSuccessfulSound = audio::Clip("UpgradeSuccess");
    widget.notEnoughToUpgradeSound = audio::Clip("UpgradeFail");
    widget.originalColor = kPrimary;
    widget.disabledColor = kOutOfReach;

    GameObject& badge = Child("LevelBadge", *b.root);
    Rect(badge, {0.5f, 1}, {0.5f, 1}, {104, 32}, {0, -28});
    Pill(badge, {104, 32}, 0.35f);
    widget.levelText = &Shadowed(Label(badge, "Level", "", 20));
    Shadowed(Translated(Line(*b.root, "Title", "", 32, true, 76, 44), titleKey));

    const Vector2 strip{176, 48};
    GameObject& priceStrip = Child("PriceStrip", *b.root);
    Rect(priceStrip, {0.5f, 0}, {0.5f, 0}, strip, {0, 40});
    Pill(priceStrip, strip, 0.5f);
    GameObject& lock = Child("Lock", priceStrip);
    Rect(lock, {0, 0.5f}, {0, 0.5f}, {28, 28}, {24, 1});
    Picture(lock, LockSprite(), Color{1.0f, 0.62f, 0.6f, 0});
    GameObject& price = Child("Price", priceStrip);
    Rect(price, {0, 0}, {1, 1}, {-84, 0}, {0, 0});
    widget.upgradeValueText = &TextOn(price, "", 28, true);
    GameObject& unit = Child("Unit", priceStrip);
    Rect(unit, {1, 0.5f}, {1, 0.5f}, {40, 40}, {-26, -1});
    Translated(TextOn(unit, "", 16, false), "points_short").color = kDim;
    return widget;
}

// The balance over the two upgrade buttons; shared by the game-over screen and the pop-up.
progression::UpgradesWidget& Upgrades(GameObject& parent, float y) {
    const Vector2 size{480, 330};
    GameObject& go = Child("Upgrades", parent);
    Rect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, y});
    // Shadow and plate inside, so they move and fade with the panel.
    DropShadow(go, {0.5f, 0.5f}, size, {0, 0}, 16);
    GameObject& plate = Child("Plate", go);
    FullScreen(plate);
    // Solid to taps: in the pop-up, a finger between the buttons must not reach the veil
    // that closes it.
    Panel(plate, size).raycastTarget = true;
    go.AddComponent<ui::CanvasGroup>();
    auto& assets = GameAssets::Get();
    auto& widget = go.AddComponent<progression::UpgradesWidget>();
    widget.playerParameters = &assets.PlayerParameters;
    widget.gameParameters = &assets.GameParameters;
    GameObject& balance = Child("BalancePill", go);
    Rect(balance, {0.5f, 1}, {0.5f, 1}, {300, 56}, {0, -52});
    Pill(balance, {300, 56});
    auto& balanceText = Shadowed(Label(balance, "Balance", "", 34));
    balanceText.bold = true;
    balanceText.color = kGold;
    widget.accumulatedScoreText = &balanceText;
    widget.shotPowerUpgradeButton = &UpgradeButton(go, "ShotPower", "power", -115);
    widget.shotSpeedUpgradeButton = &UpgradeButton(go, "ShotSpeed", "speed", 115);
    return widget;
}

// One figure of the stats panel in a half of it: what it is, the number, its unit.
ui::Text& Stat(GameObject& panel, const std::string& name, const std::string& titleKey,
               const std::string& unitKey, float anchorX) {
    GameObject& cell = Child(name, panel);
    Rect(cell, {anchorX, 0}, {anchorX + 0.5f, 1}, {-12, 0}, {0, 0});
    Translated(Line(cell, "Name", "", 18, true, 20, 26), titleKey).color = kDim;
    ui::Text& value = Shadowed(Line(cell, "Value", "", 34, true, 52, 40));
    Translated(Line(cell, "Unit", "", 15, false, 84, 22), unitKey).color = kDim;
    return value;
}

// The run's points and the best score side by side in a pill; a gold badge in the best's
// place when the run beat it.
flow::BestComparison& BestRow(GameObject& parent, Vector2 position) {
    const Vector2 size{420, 46};
    GameObject& row = Child("BestComparison", parent);
    Rect(row, {0.5f, 1}, {0.5f, 1}, size, position);
    Pill(row, size);
    auto& comparison = row.AddComponent<flow::BestComparison>();
    GameObject& left = Child("Run", row);
    Rect(left, {0, 0}, {0.5f, 1}, {-16, 0}, {0, 0});
    GameObject& caption = Child("Caption", left);
    Rect(caption, {0, 0}, {0.55f, 1}, {0, 0}, {0, 0});
    Translated(TextOn(caption, "", 20, false, ui::TextAnchor::MiddleRight), "run_score").color =
        kDim;
    GameObject& score = Child("Score", left);
    Rect(score, {0.55f, 0}, {1, 1}, {-8, 0}, {4, 0});
    comparison.scoreText = &TextOn(score, "", 24, true, ui::TextAnchor::MiddleLeft);
    GameObject& divider = Child("Divider", row);
    Rect(divider, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, 28}, {0, 0});
    Picture(divider, nullptr, Color{1, 1, 1, 0.2f});
    GameObject& best = Child("Best", row);
    Rect(best, {0.5f, 0}, {1, 1}, {-16, 0}, {0, 0});
    auto& bestText = TextOn(best, "", 22, true);
    bestText.color = kGold;
    comparison.bestText = &bestText;
    GameObject& badge = Child("NewBest", row);
    Rect(badge, {0.75f, 0.5f}, {0.75f, 0.5f}, {196, 38}, {-4, 0});
    Picture(badge, ButtonSprite(196, 38, 19), kPrimary);
    Shadowed(Translated(Label(badge, "Label", "", 20), "new_best")).bold = true;
    comparison.newBest = &badge;
    badge.SetActive(false);
    // Nothing to compare until a run's result arrives.
    row.SetActive(false);
    return comparison;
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
    Pill(background, size, 0.6f);
    GameObject& content = Child("Content", root);
    FullScreen(content);
    Shadowed(TranslatedLabel(content, "Label", key, 22)).color = kGold;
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
            GameObject& label = Child(kSlideLabelPath, root);
            Rect(label, {0, 0}, {1, 0}, {0, 64}, {0, 372});
            auto& text = Shadowed(Translated(TextOn(label, "", 40, true), "slide_to_start"));
            text.outlineDistance = {2, -2};
            instructions.instructionsLabel = &text;
            // Between the words and the craft: a finger sliding along a two-headed arrow.
            GameObject& hint = Child("Hint", root);
            Rect(hint, {0.5f, 0}, {0.5f, 0}, {240, 60}, {0, 300});
            GameObject& arrows = Child("Arrows", hint);
            Rect(arrows, {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 30}, {0, 0});
            Picture(arrows, SlideArrowsSprite(), Color{1, 1, 1, 0.35f});
            GameObject& finger = Child("Finger", hint);
            Rect(finger, {0.5f, 0.5f}, {0.5f, 0.5f}, {58, 58}, {0, -14});
            Picture(finger, FingerSprite(), Color{1, 1, 1, 0.92f});
            auto& pulse = root.AddComponent<engine::Animation>();
            pulse.clip = SlideHintClip();
            pulse.useUnscaledTime = true;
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
            Logo(title, 70);
            title.AddComponent<flow::HideAfterFirstRun>();
            GameObject& best = Child("Best", root);
            Rect(best, {0.5f, 1}, {0.5f, 1}, {260, 40}, {0, -246});
            Pill(best, {260, 40});
            auto& bestText = Label(best, "BestText", "", 24);
            bestText.color = kGold;
            best.AddComponent<BestScoreLabel>().label = &bestText;

            // The stats panel stands above the craft and its "Slide to Start"; Enter
            // anchors it to the craft, the offset keeps it there.
            const Vector2 statsSize{400, 110};
            GameObject& stats = Child("Stats", root);
            auto& statsRect =
                Rect(stats, {0.5f, kCraftViewportY}, {0.5f, kCraftViewportY}, statsSize, {0, 272});
            Panel(stats, statsSize, Color{kPanel.r, kPanel.g, kPanel.b, 0.85f});
            GameObject& divider = Child("Divider", stats);
            Rect(divider, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, 70}, {0, 0});
            auto& dividerImage = divider.AddComponent<ui::Image>();
            dividerImage.color = Color{1, 1, 1, 0.18f};
            dividerImage.raycastTarget = false;
            auto& statsWidget = stats.AddComponent<progression::StatsWidget>();
            statsWidget.playerParameters = &assets.PlayerParameters;
            statsWidget.shootingPowerText = &Stat(stats, "Power", "power", "stat_power_unit", 0);
            statsWidget.shootingSpeedText = &Stat(stats, "Speed", "speed", "stat_speed_unit", 0.5f);
            menu.stats = &statsRect;
            menu.statsWidget = &statsWidget;

            BuiltButton upgrades =
                PlateButton(root, "UpgradesButton", {0.5f, 0}, {280, 80}, {0, 88}, kPrimary);
            GameObject& upgradesLabel = Child("LabelArea", *upgrades.root);
            Rect(upgradesLabel, {0, 0}, {1, 1}, {0, -6}, {0, 3});
            Shadowed(TranslatedLabel(upgradesLabel, "Label", "upgrades", 32)).bold = true;
            menu.upgradesButton = upgrades.button;
            // Either side of it, the leaderboard and sharing.
            menu.leaderboardButton =
                IconButton(root, "LeaderboardButton", {0.5f, 0}, 80, {-196, 88}, PodiumSprite())
                    .button;
            menu.shareButton =
                IconButton(root, "ShareButton", {0.5f, 0}, 80, {196, 88}, ShareSprite()).button;

            GameObject& popupRoot = Child("UpgradesPopup", root);
            FullScreen(popupRoot);
            auto& popup = popupRoot.AddComponent<flow::Popup>();
            popup.group = &popupRoot.AddComponent<ui::CanvasGroup>();
            GameObject& veil = Child(kPopupVeilPath, popupRoot);
            FullScreen(veil);
            veil.AddComponent<ui::Image>().color =
                Color{kVeil.r, kVeil.g, kVeil.b, kPopupVeilAlpha};
            popup.greyVeil = &veil.AddComponent<ui::Button>();
            veil.AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);
            popup.upgradesWidget = &Upgrades(popupRoot, -20);
            GameObject& panel = popup.upgradesWidget->gameObject();
            // A round close button on the panel's top right corner.
            BuiltButton close = IconButton(panel, "CloseButton", {1, 1}, 56, {-14, -14},
                                           CrossSprite(), true, Color{0.86f, 0.3f, 0.34f, 1});
            popup.closeButton = close.button;
            auto& open = popupRoot.AddComponent<engine::Animation>();
            open.clip = PopupOpenClip();
            open.playAutomatically = false;
            open.useUnscaledTime = true;
            popup.openAnimation = &open;
            auto& shut = popupRoot.AddComponent<engine::Animation>();
            shut.clip = PopupCloseClip();
            shut.playAutomatically = false;
            shut.useUnscaledTime = true;
            popup.closeAnimation = &shut;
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
            Rect(title, {0.5f, 1}, {0.5f, 1}, {500, 80}, {0, -104});
            Logo(title, 60, "game_over", false);

            // The run's points, counting down into the balance below.
            GameObject& added = Child("AddedScore", root);
            Rect(added, {0.5f, 1}, {0.5f, 1}, {400, 70}, {0, -184});
            auto& addedText = Shadowed(TextOn(added, "", 54, true));
            addedText.color = kGold;
            over.addedScore = &addedText;

            over.bestComparison = &BestRow(root, {0, -256});
            over.upgradesWidget = &Upgrades(root, 10);

            // Once an upgrade is out of reach, a word on where more points come from.
            over.continueButtonContainer = &ContinueItem(root, {0, 258}, "earn_more");

            BuiltButton again =
                PlateButton(root, "PlayAgain", {0.5f, 0}, {300, 96}, {0, 124}, kPrimary);
            GameObject& againLabel = Child("LabelArea", *again.root);
            Rect(againLabel, {0, 0}, {1, 1}, {0, -6}, {0, 3});
            Shadowed(TranslatedLabel(againLabel, "Label", "play_again", 36)).bold = true;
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
