#pragma once

#include <memory>
#include <string_view>

#include "engine/platform/RewardedVideoService.h"
#include "src/services/AdsService.h"
#include "src/services/RewardedVideo.h"

namespace tessvane::services {

// The ad network's identifiers of this game.
struct AdsIds {
    static constexpr std::string_view GameId = "3604817";
};

// Owns the engine's one ad service and hands out the two rewards' videos on it. The
// service is made on first use, survives scene reloads and ends with the engine.
class AdsFactory {
  public:
    static constexpr std::string_view SecondChancePlacement = "rewardedVideoSecondChance";
    static constexpr std::string_view DoubleScorePlacement = "rewardedVideoDoubleScore";

    static RewardedVideo SecondChanceRewardedVideo();
    static RewardedVideo DoubleScoreRewardedVideo();

    // The shared service: a NetworkAdsService on the platform's ad SDK, in test mode in
    // development builds.
    static std::shared_ptr<services::AdsService> AdsService();
    // Replaces the shared service; null makes the next use build a new one.
    static void SetAdsService(std::shared_ptr<services::AdsService> service);
    // The simulated network's screen in the player's language.
    static engine::RewardedVideoTexts VideoTexts();
};

}  // namespace tessvane::services
