#pragma once

#include <functional>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace tessvane::progression {

// One upgrade: its level, the price of the next level, lit when the balance covers it.
class UpgradeButtonWidget final : public engine::Behaviour {
  public:
    static constexpr std::string_view LvlId = "level_short";
    static int UpgradeAvailableTrigger();
    static int UpgradeUnavailableTrigger();

    engine::AudioClipPtr upgradeSuccessfulSound;
    engine::AudioClipPtr notEnoughToUpgradeSound;
    engine::Ref<engine::ui::Button> upgradeButton;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> upgradeValueText;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::ui::Image> buttonImage;
    engine::Color disabledColor{0.45f, 0.45f, 0.5f, 1.0f};
    engine::Color originalColor = engine::Color::White();

    void Start() override;

    void SetUp(std::function<void(int)> upgradeCallback,
               std::function<int()> calculateNextLevelValueFunction,
               std::function<int()> getCurrentLevelFunction);
    void SetButtonEffects(int nextLevelValue);
    bool CanAffordUpgrade(int nextLevelValue) const;

    // What a click does; public so the bot and tests can press without a pointer.
    void Upgrade();

  private:
    void UpdateLevelText();
    void UpdateValueText(int nextLevelValue);

    std::function<void(int)> onUpgrade = [](int) {};
    std::function<int()> calculateNextLevelValue = [] { return 0; };
    std::function<int()> getCurrentLevel = [] { return 0; };
    engine::ScopedConnection clickHandler;
};

}  // namespace tessvane::progression
