#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class RewardedVideoOverlay;

// How a shown video ended, as the advertising network reports it.
enum class ShowResult { Failed, Skipped, Finished };

const char* ToString(ShowResult result);

// The advertising network's SDK for rewarded videos: whether the device can show them,
// initialisation with the network's game id, whether a placement has a video loaded, and
// showing one with a callback that receives how it ended. Everything runs on the main
// thread; the result callback arrives on it too, either inside Show (a show that fails at
// once) or from a later frame.
class RewardedVideoService {
  public:
    using ResultCallback = std::function<void(ShowResult)>;

    virtual ~RewardedVideoService() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId, ResultCallback onResult) = 0;

    // The current engine's SDK; a simulated network with default options unless one was set.
    static RewardedVideoService& Get();
    static std::shared_ptr<RewardedVideoService> Shared();
    static void Set(std::shared_ptr<RewardedVideoService> service);
};

// The words on the simulated video's screen; the game gives them in the player's language.
struct RewardedVideoTexts {
    std::string title = "Rewarded video";
    std::string caption = "Reward in";
    // Before the placement's name, in test mode.
    std::string testMode = "TEST AD";
};

// Who watches the simulated videos.
enum class AdViewer {
    Player,       // the countdown runs until it ends or the player presses close
    Finished,     // watched to the end
    Skipped,      // closed early, after `scriptedSkipSeconds`
    Failed,       // every show fails at once
    Unavailable,  // no placement ever loads
};

// "finished", "skipped", "failed" or "unavailable" (the command line's words).
std::optional<AdViewer> ParseAdViewer(std::string_view word);

// A local stand-in for the network: once initialised, every placement has a video after
// `loadDelaySeconds`, and again that long after each show ends. A show covers the screen
// with a countdown "video" on its own top canvas (RewardedVideoOverlay), driven by unscaled
// time since the game is usually slowed down when an ad plays. With no internet
// reachability, before initialisation, or for a placement that is not ready, a show fails
// at once.
//
// Time is the engine's unscaled clock, so headless runs, which step fixed frames, load and
// play the same way every time.
class SimulatedAdNetwork final : public RewardedVideoService {
  public:
    struct Options {
        bool supported = true;
        float loadDelaySeconds = 1.5f;
        float videoSeconds = 5.0f;
        AdViewer viewer = AdViewer::Player;
        float scriptedSkipSeconds = 1.0f;
        // Unscaled seconds; the engine's clock when empty.
        std::function<double()> clock;
        // Asked at each show; the English words when empty.
        std::function<RewardedVideoTexts()> texts;
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Options options);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    bool IsSupported() const override { return options_.supported; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId, ResultCallback onResult) override;

    const Options& options() const { return options_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    bool isShowing() const { return showing_; }
    // The overlay of the video on screen, or null.
    RewardedVideoOverlay* overlay() const;

  private:
    double Now() const;
    void Ended(const std::string& placementId);

    Options options_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    double initializedAt_ = 0;
    // When each placement that has been shown started loading again.
    std::map<std::string, double, std::less<>> reloadStartedAt_;
    bool showing_ = false;
    Ref<RewardedVideoOverlay> overlay_;
    // Lets an overlay outliving the network know it is gone.
    std::shared_ptr<SimulatedAdNetwork*> self_;
};

// For tests: readiness and outcomes set by the test. With `deliverAtOnce` false a show
// waits for Complete(), as a real video would.
class FakeRewardedVideoService final : public RewardedVideoService {
  public:
    bool IsSupported() const override { return supported; }
    void Initialize(const std::string& id, bool test) override;
    bool IsInitialized() const override { return initialized; }
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId, ResultCallback onResult) override;
    // Ends the pending show with `result`; false when none is pending.
    bool Complete(ShowResult result);
    bool HasPendingShow() const { return static_cast<bool>(pending_); }

    bool supported = true;
    bool initialized = false;
    int initializeCalls = 0;
    std::string gameId;
    bool testMode = false;
    std::set<std::string> readyPlacements;
    int readyChecks = 0;
    ShowResult outcome = ShowResult::Finished;
    bool deliverAtOnce = true;
    std::vector<std::string> shows;

  private:
    ResultCallback pending_;
};

}  // namespace engine
