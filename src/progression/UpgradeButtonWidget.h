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

    // `upgradeCallback` buys at the price it is given and says whether it did.
    void SetUp(std::function<bool(int)> upgradeCallback,
               std::function<int()> calculateNextLevelValueFunction,
               std::function<int()> getCurrentLevelFunction);
    void SetButtonEffects(int nextLevelValue);
    bool CanAffordUpgrade(int nextLevelValue) const;
    // An out-of-reach (or negative) price is never affordable.
    static bool CanAfford(int balance, int price);

    // What a click does; public so the bot and tests can press without a pointer. The
    // success sound plays only for a purchase that happened.
    void Upgrade();

  private:
    void UpdateLevelText();
    void UpdateValueText(int nextLevelValue);

    std::function<bool(int)> onUpgrade = [](int) { return false; };
    std::function<int()> calculateNextLevelValue = [] { return 0; };
    std::function<int()> getCurrentLevel = [] { return 0; };
    engine::ScopedConnection clickHandler;
};

}  // namespace tessvane::progression
