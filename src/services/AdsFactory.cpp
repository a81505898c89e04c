/*
 * Gives the game its rewarded videos, tied to one ad service kept in the current engine's service
 * container. Both video makers go through AdsService(), which builds a NetworkAdsService when the
 * slot is empty and otherwise returns the one stored. SetAdsService writes the same slot, so a
 * replacement has to be in place before a video is made.
 */
#include "src/services/AdsFactory.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "src/common/ApplicationEnvironment.h"
#include "src/localization/TranslatorProvider.h"
#include "src/services/NetworkAdsService.h"

namespace tessvane::services {

namespace {
struct SharedAdsService {
    std::shared_ptr<services::AdsService> service;
};

// Returns a reference to the stored pointer itself, so assigning through it changes what later
// callers get.
std::shared_ptr<services::AdsService>& Shared() {
    return engine::Engine::CurrentServices().Get<SharedAdsService>().service;
}
}  // namespace

std::shared_ptr<services::AdsService> AdsFactory::AdsService() {
    auto& service = Shared();
    if (!service) {
        service = std::make_shared<NetworkAdsService>(
            std::string(AdsIds::GameId), common::ApplicationEnvironment::IsDevelopment());
    }
    return service;
}

void AdsFactory::SetAdsService(std::shared_ptr<services::AdsService> service) {
    Shared() = std::move(service);
}

RewardedVideo AdsFactory::SecondChanceRewardedVideo() {
    // The video keeps its own share of the service, so a later SetAdsService does not reach videos
    // already handed out.
    return RewardedVideo(std::string(SecondChancePlacement), AdsService());
}

RewardedVideo AdsFactory::DoubleScoreRewardedVideo() {
    return RewardedVideo(std::string(DoubleScorePlacement), AdsService());
}

engine::RewardedVideoTexts AdsFactory::VideoTexts() {
    engine::RewardedVideoTexts texts;
    texts.title = localization::TranslatorProvider::Translate("rewarded_video_title");
    texts.caption = localization::TranslatorProvider::Translate("rewarded_video_caption");
    texts.testMode = localization::TranslatorProvider::Translate("rewarded_video_test");
    return texts;
}

}  // namespace tessvane::services
