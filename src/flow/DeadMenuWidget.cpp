/*
 * Runs the menu offered after a death: second chance, double score, or skip, against a countdown.
 * Show stores the skip action, brings the offers in as they become available and returns the
 * stream of choices; skipping and running out of time call the skip action instead. Using the
 * second chance or starting the video ends both video offers through EndVideoOffers. The countdown
 * pauses while a video plays, and Hide closes everything.
 */
#include "src/flow/DeadMenuWidget.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Rx.h"
#include "src/services/Metrics.h"

namespace tessvane::flow {

using engine::rx::Observable;
using engine::rx::Unit;
using services::Metrics;

void DeadMenuWidget::Awake() {
    // Runs the first time the menu becomes active.
    if (skipButton)
        skipButton->onClick.Add([this] { Reject(); });
    if (secondChanceButton)
        secondChanceButton->onClick.Add([this] { UseSecondChance(); });
    if (doubleScoreButton)
        doubleScoreButton->onClick.Add([this] { WatchDoubleScoreVideo(); });
    HideVideoOffers();
}

Observable<DeadMenuScreenAction> DeadMenuWidget::Show(
    std::function<void()> onSkipAction, services::RewardedVideo theDoubleScoreRewardedVideo,
    std::function<void(ShowItem)> doWhenSecondChanceAvailable) {
    gameObject().SetActive(true);
    onSkip = std::move(onSkipAction);
    // Must not be null, since its placement is read just below.
    doubleScoreRewardedVideo = std::move(theDoubleScoreRewardedVideo);
    // Subscriptions left from an earlier showing are dropped before new ones are added.
    offers.Clear();

    engine::Ref<DeadMenuItem> doubleItem = doubleScoreItem;
    // A video without a placement is no offer at all.
    if (!doubleScoreRewardedVideo->PlacementId().empty())
        offers.Add(doubleScoreRewardedVideo->IsReady()
                       .Take(1)
                       .SelectMany([doubleItem](const Unit&) {
                           return doubleItem ? doubleItem->Show() : engine::rx::Return(Unit{});
                       })
                       .Subscribe([] { Metrics::PresentDoubleScore(); }));

    // Opened before the callback gets its function, because the callback may call it at once and
    // would otherwise receive an empty sequence.
    videoOffersOpen = true;
    if (doWhenSecondChanceAvailable) {
        engine::Ref<DeadMenuWidget> self = this;
        engine::Ref<DeadMenuItem> secondItem = secondChanceItem;
        doWhenSecondChanceAvailable([self, secondItem]() -> Observable<Unit> {
            DeadMenuWidget* menu = self.get();
            // Asked for after this death's video offers were taken up or closed.
            if (!menu || !menu->videoOffersOpen)
                return engine::rx::Empty<Unit>();
            Observable<Unit> shown = secondItem ? secondItem->Show() : engine::rx::Return(Unit{});
            // If the video offers end while the item is still appearing, the sequence completes
            // without a value and the offer is not counted as presented.
            return shown.TakeUntil(menu->videoOffersEnded.AsObservable()).Do([](const Unit&) {
                Metrics::PresentSecondChance();
            });
        });
    }

    if (skipItem)
        offers.Add(skipItem->Show().Subscribe());

    if (timer) {
        timer->gameObject().SetActive(true);
        timer->StartCounting(timeOutSeconds, [this] { TimeUp(); });
    }
    return subject.AsObservable();
}

Observable<Unit> DeadMenuWidget::Hide() {
    EndVideoOffers();
    offers.Clear();
    gameObject().SetActive(false);
    return engine::rx::Return(Unit{});
}

void DeadMenuWidget::TimeUp() {
    if (timer)
        timer->Hide();
    if (onSkip)
        onSkip();
    Metrics::SecondChanceTimeUp();
}

void DeadMenuWidget::Reject() {
    // The count must not end a run that has already been ended.
    if (timer)
        timer->Hide();
    Metrics::SecondChanceRejected();
    if (onSkip)
        onSkip();
}

void DeadMenuWidget::UseSecondChance() {
    Metrics::UseSecondChance();
    // The offers are spent: a later death must not find them still on show.
    EndVideoOffers();
    offers.Clear();
    // The menu is closed before Continue is emitted, so subscribers that resume the run find it
    // already hidden.
    gameObject().SetActive(false);
    subject.OnNext(DeadMenuScreenAction::Continue);
}

void DeadMenuWidget::WatchDoubleScoreVideo() {
    if (!doubleScoreRewardedVideo || doubleScoreRewardedVideo->PlacementId().empty())
        return;
    Metrics::UseDoubleScore();
    // Saved before the video can start, because the start callback mutes the listener. Both ending
    // callbacks restore it outside the check on the menu, so the sound returns even if the menu is
    // gone.
    savedAudioVolumeBeforeAd.Save();
    engine::Ref<DeadMenuWidget> self = this;
    doubleScoreRewardedVideo->Show(
        [self] {
            if (DeadMenuWidget* menu = self.get()) {
                // One death, one reward: whatever becomes of this video.
                menu->EndVideoOffers();
                // The video is watched in real time; the offer's count waits for it.
                if (menu->timer)
                    menu->timer->SetPaused(true);
            }
            engine::AudioListener::SetVolume(0);
        },
        [self] {
            if (DeadMenuWidget* menu = self.get()) {
                // Emitted while the countdown is still paused, so the reward is handled before
                // time runs on.
                menu->subject.OnNext(DeadMenuScreenAction::DoubleScore);
                if (menu->timer)
                    menu->timer->SetPaused(false);
            }
            Metrics::ShowedAdToDuplicateScore();
            savedAudioVolumeBeforeAd.Restore();
        },
        [self] {
            // This ending emits no action: the menu stays open, the countdown resumes and the
            // player can still skip. Offers ended when the video started do not come back.
            if (DeadMenuWidget* menu = self.get(); menu && menu->timer)
                menu->timer->SetPaused(false);
            savedAudioVolumeBeforeAd.Restore();
        });
}

void DeadMenuWidget::EndVideoOffers() {
    // The flag goes down before the signal, so a second chance requested during the notification
    // is refused. The flag stops later requests, while the signal cuts off an appearance already
    // under way.
    videoOffersOpen = false;
    HideVideoOffers();
    videoOffersEnded.OnNext();
}

// The skip item is left alone, so the menu can still be dismissed once the video offers are gone.
void DeadMenuWidget::HideVideoOffers() {
    if (doubleScoreItem)
        doubleScoreItem->Hide();
    if (secondChanceItem)
        secondChanceItem->Hide();
}

}  // namespace tessvane::flow
