/*
 * Defines the templates for quality measurement and for the main menu's settings widget. Each
 * template pairs a name with a function that equips the root object it is given; the template
 * itself is made on the first call and shared afterwards. The settings widget is a gear with a row
 * of two icons, sound and graphics tier. RowIcon makes what the icons have in common, and
 * BuildSettingsWidget then adds the setting behind each one and connects the parts by plain
 * pointers within the same object tree.
 */
#include "src/scenes/QualityTemplates.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "src/audio/ButtonSound.h"
#include "src/audio/SoundClips.h"
#include "src/quality/FpsCounter.h"
#include "src/quality/ImageFader.h"
#include "src/quality/QualityAutoConfigurer.h"
#include "src/quality/QualityConfigurer.h"
#include "src/quality/QualitySetting.h"
#include "src/quality/SettingsWidget.h"
#include "src/quality/SoundSetting.h"
#include "src/quality/SpriteToggle.h"
#include "src/scenes/ProceduralSprites.h"
#include "src/scenes/ScreenAnimations.h"
#include "src/scenes/UiLayout.h"

namespace tessvane::scenes {

namespace {

using engine::GameObject;
namespace ui = engine::ui;
using namespace ui_layout;

// In canvas units: at two texels per unit this matches the icon sprites' 128 texels.
constexpr float kIcon = 64;
// From one icon's centre to the next, wide enough for their captions.
constexpr float kIconStep = 88;
const engine::Color kIconColour{0.93f, 0.95f, 1.0f, 1.0f};

// What RowIcon hands back for wiring. It owns nothing: image, button and fader sit on root, the
// caption on a child of it.
struct Icon {
    GameObject* root;
    ui::Image* image;
    ui::Button* button;
    quality::ImageFader* fader;
    ui::Text* caption;
};

// An icon button of the row, `index` places from its left end, with a caption under it.
Icon RowIcon(GameObject& row, const std::string& name, int index) {
    GameObject& go = Child(name, row);
    // The horizontal offset is 8 for index 0 and 96 for index 1.
    Rect(go, {0, 0.5f}, {0, 0.5f}, {kIcon, kIcon},
         {kIcon * 0.5f - 24 + kIconStep * static_cast<float>(index), 8});
    auto& image = go.AddComponent<ui::Image>();
    image.color = kIconColour;
    auto& button = go.AddComponent<ui::Button>();
    go.AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);
    GameObject& label = Child("Caption", go);
    // Captions are 96 wide on a step of 88, so neighbouring caption boxes overlap by 8 units.
    Rect(label, {0.5f, 0}, {0.5f, 0}, {kIconStep + 8, 26}, {0, -14});
    ui::Text& caption = Shadowed(TextOn(label, "", 18, false));
    auto& fader = go.AddComponent<quality::ImageFader>();
    // The one fader is given both image and caption, so the icon needs no second one for its
    // words.
    fader.image = &image;
    fader.caption = &caption;
    return {&go, &image, &button, &fader, &caption};
}

void BuildSettingsWidget(GameObject& root) {
    // Puts the centre 56 units in from the left and top, which leaves a margin of 24 around the
    // 64-unit square.
    Rect(root, {0, 1}, {0, 1}, {kIcon, kIcon}, {24 + kIcon * 0.5f, -24 - kIcon * 0.5f});
    auto& widget = root.AddComponent<quality::SettingsWidget>();
    // The controller's exit fade animates a canvas group's alpha, so the root needs this
    // component.
    root.AddComponent<ui::CanvasGroup>();
    auto& animator = root.AddComponent<engine::Animator>();
    // Keeps the fade independent of the game's time scale.
    animator.updateMode = engine::Animator::UpdateMode::UnscaledTime;
    animator.setController(SettingsWidgetController());
    widget.animator = &animator;

    GameObject& gear = Child("Gear", root);
    FullScreen(gear);
    auto& gearImage = gear.AddComponent<ui::Image>();
    gearImage.sprite = GearSprite();
    gearImage.color = kIconColour;
    widget.settingsButton = &gear.AddComponent<ui::Button>();
    gear.AddComponent<audio::ButtonSound>().clip = audio::Clip(audio::kButtonClip);

    // Its pivot is its left end, at OriginalPositionX from the gear's centre.
    GameObject& row = Child("Row", root);
    // The width counts two icons (176 units) and must grow with a third; the extra 40 in height
    // makes room for the captions.
    Rect(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {2 * kIconStep, kIcon + 40},
         {quality::SettingsWidget::OriginalPositionX, 0});
    row.GetComponent<ui::RectTransform>()->setPivot({0, 0.5f});
    widget.settingsContainer = &row;

    Icon sound = RowIcon(row, "Sound", 0);
    auto& toggle = sound.root->AddComponent<quality::SpriteToggle>();
    toggle.enabledSprite = SpeakerSprite(true);
    toggle.disabledSprite = SpeakerSprite(false);
    toggle.image = sound.image;
    auto& soundSetting = sound.root->AddComponent<quality::SoundSetting>();
    soundSetting.button = sound.button;
    // This caption has a fixed translation key. The quality caption gets none here and is handed
    // to its setting instead.
    Translated(*sound.caption, "settings_sound");
    widget.soundSetting = &soundSetting;

    Icon tier = RowIcon(row, "Quality", 1);
    auto& qualitySetting = tier.root->AddComponent<quality::QualitySetting>();
    qualitySetting.qualityImage = tier.image;
    // The position in the list is the tier: entry 0 has one solid bar, entry 2 has three.
    qualitySetting.orderedSprites = {QualityBarsSprite(0), QualityBarsSprite(1),
                                     QualityBarsSprite(2)};
    qualitySetting.button = tier.button;
    qualitySetting.qualityLabel = tier.caption;
    widget.qualitySetting = &qualitySetting;

    // An icon added to the row needs its fader listed here too, since this list is how the widget
    // learns of them.
    widget.settingsSprites = {sound.fader, tier.fader};
}

}  // namespace

const engine::Template& QualityConfigurerTemplate() {
    static const engine::Template t{"QualityConfigurer", [](GameObject& root) {
                                        root.AddComponent<quality::QualityConfigurer>();
                                    }};
    return t;
}

const engine::Template& QualityAutoConfigurerTemplate() {
    static const engine::Template t{
        "QualityAutoConfigurer", [](GameObject& root) {
            // The counter is added first because the configurer needs its address; both live on
            // the same root.
            auto& counter = root.AddComponent<quality::FpsCounter>();
            root.AddComponent<quality::QualityAutoConfigurer>().fpsCounter = &counter;
        }};
    return t;
}

const engine::Template& SettingsWidgetTemplate() {
    static const engine::Template t{"SettingsWidget", BuildSettingsWidget};
    return t;
}

}  // namespace tessvane::scenes
