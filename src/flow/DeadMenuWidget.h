#pragma once

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subjects.h"
#include "engine/rx/Unit.h"
#include "engine/ui/Button.h"
#include "src/audio/SoundManager.h"
#include "src/flow/DeadMenuItem.h"
#include "src/flow/DeadMenuScreenAction.h"
#include "src/flow/RadialTimer.h"
#include "src/services/RewardedVideo.h"

namespace tessvane::flow {

// The second-chance menu opened over the slowed-down game when the craft crashes.
//
//     auto actions = deadMenu.Show(
//         [this] { EndRun(); }, services::AdsFactory::DoubleScoreRewardedVideo(),
//         [this](DeadMenuWidget::ShowItem showSecondChance) {
//             // subscribe to showSecondChance() once that video is ready, if the run
//             // still has its second chance
//         });
//     actions.Subscribe([](DeadMenuWidget::DeadMenuScreenAction a) { ... });
//
// Every Show returns the same stream. Once the double-score video has started, the player
// has chosen this death's reward: neither video is offered again until the next Show. The menu's
// own countdown (`timer`, when set) calls TimeUp after `timeOutSeconds` of unscaled time.
class DeadMenuWidget final : public engine::Behaviour {
  public:
    using DeadMenuScreenAction = flow::DeadMenuScreenAction;
    using ShowItem = std::function<engine::rx::Observable<engine::rx::Unit>()>;

    engine::Ref<engine::ui::Button> skipButton;
    engine::Ref<engine::ui::Button> doubleScoreButton;
    engine::Ref<engine::ui::Button> secondChanceButton;
    engine::Ref<DeadMenuItem> skipItem;
    engine::Ref<DeadMenuItem> doubleScoreItem;
    engine::Ref<DeadMenuItem> secondChanceItem;
    engine::Ref<RadialTimer> timer;
    float timeOutSeconds = 5.0f;

    // Process-wide, apart from the run controller's own.
    static inline audio::SavedListenerVolume savedAudioVolumeBeforeAd;

    engine::rx::Observable<DeadMenuScreenAction> Show(
        std::function<void()> onSkipAction, services::RewardedVideo theDoubleScoreRewardedVideo,
        std::function<void(ShowItem)> doWhenSecondChanceAvailable);
    engine::rx::Observable<engine::rx::Unit> Hide();
    // The countdown's end: the same as skipping, reported as a time-out.
    void TimeUp();

    engine::rx::Observable<DeadMenuScreenAction> Actions() const { return subject.AsObservable(); }

    void Awake() override;
    void OnDestroy() override { offers.Dispose(); }

  private:
    void Reject();
    void UseSecondChance();
    void WatchDoubleScoreVideo();
    void HideVideoOffers();
    // No video offer of this death appears any more, not even one still on its way in.
    void EndVideoOffers();

    std::function<void()> onSkip;
    std::optional<services::RewardedVideo> doubleScoreRewardedVideo;
    engine::rx::Subject<DeadMenuScreenAction> subject;
    // What the current offers wait on; dropped when the menu closes.
    engine::rx::CompositeDisposable offers;
    bool videoOffersOpen = false;
    engine::rx::Subject<engine::rx::Unit> videoOffersEnded;
};

}  // namespace tessvane::flow
