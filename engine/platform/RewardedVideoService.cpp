/*
 * Plays rewarded videos without a real network, and adds a scripted double for tests. In the
 * simulated network `Initialize` starts the load clock, `IsReady` compares it with the delay, and
 * `Show` checks the state and hands two callbacks to an overlay. Both lead back into `Ended`,
 * which restarts that placement's clock. One video at a time is kept by `showing_`, set in `Show`
 * and cleared in `Ended`.
 */
#include "engine/platform/RewardedVideoService.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/RewardedVideoOverlay.h"
#include "engine/platform/ServiceSlot.h"

namespace engine {

namespace {
using Slot = ServiceSlot<RewardedVideoService, SimulatedAdNetwork>;
}  // namespace

const char* ToString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "failed";
}

RewardedVideoService& RewardedVideoService::Get() {
    return Slot::Get();
}

std::shared_ptr<RewardedVideoService> RewardedVideoService::Shared() {
    return Slot::Shared();
}

void RewardedVideoService::Set(std::shared_ptr<RewardedVideoService> service) {
    Slot::Set(std::move(service));
}

// Words match exactly, in lower case. AdViewer::Player has no word here, so "player" gives nullopt
// like any unknown one.
std::optional<AdViewer> ParseAdViewer(std::string_view word) {
    if (word == "finished")
        return AdViewer::Finished;
    if (word == "skipped")
        return AdViewer::Skipped;
    if (word == "failed")
        return AdViewer::Failed;
    if (word == "unavailable")
        return AdViewer::Unavailable;
    return std::nullopt;
}

// ---- SimulatedAdNetwork ----

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Options{}) {}

SimulatedAdNetwork::SimulatedAdNetwork(Options options)
    : options_(std::move(options)), self_(std::make_shared<SimulatedAdNetwork*>(this)) {}

// A callback holding a lock on `self_` keeps the shared pointer alive, so it is nulled as well as
// released.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    *self_ = nullptr;
}

double SimulatedAdNetwork::Now() const {
    if (options_.clock)
        return options_.clock();
    return Engine::HasCurrent() ? static_cast<double>(Time::realtimeSinceStartup()) : 0.0;
}

void SimulatedAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    // The first successful call wins: later ids and modes are ignored and the load clock is not
    // restarted.
    if (initialized_)
        return;
    if (!options_.supported) {
        Log::Warning("Rewarded videos are not supported on this device");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    initializedAt_ = Now();
}

bool SimulatedAdNetwork::IsReady(const std::string& placementId) {
    if (!initialized_ || showing_ || options_.viewer == AdViewer::Unavailable)
        return false;
    // Initialised at 10 with a delay of 1.5, every placement is ready at 11.5. If a show of "a"
    // then ends at 20, "a" is ready again at 21.5, while a never shown "b" is ready at once.
    auto it = reloadStartedAt_.find(placementId);
    const double loadStart = it == reloadStartedAt_.end() ? initializedAt_ : it->second;
    // A hair of tolerance: frame deltas adding up to the delay count as reaching it.
    return Now() + 1e-5 >= loadStart + options_.loadDelaySeconds;
}

RewardedVideoOverlay* SimulatedAdNetwork::overlay() const {
    return overlay_.get();
}

void SimulatedAdNetwork::Show(const std::string& placementId, ResultCallback onResult) {
    auto fail = [&](const char* why) {
        Log::Warning(std::string("Rewarded video ") + placementId + " failed: " + why);
        if (onResult)
            onResult(ShowResult::Failed);
    };
    if (Application::internetReachability() == NetworkReachability::NotReachable)
        return fail("no internet");
    // This check and the next repeat parts of IsReady, so that the log names the real reason
    // rather than "not ready".
    if (!initialized_)
        return fail("not initialised");
    if (showing_)
        return fail("another video is showing");
    if (options_.viewer == AdViewer::Failed)
        return fail("scripted failure");
    if (!IsReady(placementId))
        return fail("not ready");
    // A clock given in the options can make a placement ready with no engine running, so this
    // needs its own check.
    if (!Engine::HasCurrent())
        return fail("nothing to show it on");

    showing_ = true;
    RewardedVideoOverlay::Settings settings;
    settings.placementId = placementId;
    settings.seconds = options_.videoSeconds;
    settings.testMode = testMode_;
    if (options_.texts)
        settings.texts = options_.texts();
    // Left empty for the other viewers that get this far, so the countdown runs to the end unless
    // close is pressed.
    if (options_.viewer == AdViewer::Skipped)
        settings.autoCloseAfter = options_.scriptedSkipSeconds;
    // The overlay may outlive this network (tests replace it): it checks `alive` first.
    std::weak_ptr<SimulatedAdNetwork*> alive = self_;
    // `Ended` runs before the caller's callback, so that callback may show another ready placement
    // at once. The result is delivered even if the network is gone; when the overlay is aborted,
    // the caller hears nothing.
    overlay_ = &RewardedVideoOverlay::Open(
        settings,
        [alive, placementId, onResult = std::move(onResult)](ShowResult result) {
            if (auto self = alive.lock(); self && *self)
                (*self)->Ended(placementId);
            if (onResult)
                onResult(result);
        },
        [alive, placementId] {
            if (auto self = alive.lock(); self && *self)
                (*self)->Ended(placementId);
        });
}

void SimulatedAdNetwork::Ended(const std::string& placementId) {
    showing_ = false;
    overlay_.Reset();
    reloadStartedAt_[placementId] = Now();
}

// ---- FakeRewardedVideoService ----

void FakeRewardedVideoService::Initialize(const std::string& id, bool test) {
    ++initializeCalls;
    initialized = true;
    gameId = id;
    testMode = test;
}

bool FakeRewardedVideoService::IsReady(const std::string& placementId) {
    ++readyChecks;
    return readyPlacements.count(placementId) > 0;
}

void FakeRewardedVideoService::Show(const std::string& placementId, ResultCallback onResult) {
    shows.push_back(placementId);
    if (deliverAtOnce) {
        if (onResult)
            onResult(outcome);
        return;
    }
    // A second show before Complete replaces the first callback, which is then never called.
    pending_ = std::move(onResult);
}

bool FakeRewardedVideoService::Complete(ShowResult result) {
    if (!pending_)
        return false;
    // Cleared before the call, so a callback that calls Show again keeps its new pending show.
    ResultCallback callback = std::move(pending_);
    pending_ = nullptr;
    callback(result);
    return true;
}

}  // namespace engine
